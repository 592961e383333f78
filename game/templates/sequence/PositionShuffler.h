#pragma once
// Shuffles where things stand each time it is enabled: the places of a list of objects among
// themselves, and the order of a parent's children.
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace VantroBase::Core::Scripts {

class PositionShuffler : public engine::Component {
public:
    TOBBI_COMPONENT(PositionShuffler)
    std::vector<engine::Ref<engine::SceneObject>> transforms;
    bool shuffleAtAwake = true;
    bool shuffleChildren = false;
    engine::Ref<engine::SceneObject> parentOfChildrenToShuffle;

    void Fields(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void Shuffle();
    void Shuffle_Children();
};

}  // namespace VantroBase::Core::Scripts
