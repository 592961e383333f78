#pragma once
// Lays out an endless scrolling list each time its object is enabled. The list is any component
// that declares an "Init" method (the operation that places the list's entries).
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class TriggerInfiniteScroll final : public engine::Component {
public:
    TOBBI_COMPONENT(TriggerInfiniteScroll)
    engine::Ref<engine::Component> infiniteScroll;

    void Fields(engine::FieldVisitor& v) override;
    void OnEnable() override;
};
