#pragma once
// What the safe-area panels share: when created each takes its own UI rectangle and refreshes, and
// refreshes again every frame; a refresh applies the screen's safe area only when it differs from
// the last one applied (the last starts all zero, so the first refresh always applies).
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

class SafeAreaBase : public engine::Component {
public:
    engine::Ref<engine::RectTransform> _panel;
    engine::Rect _lastSafeArea{};

    void OnCreate() override;
    void OnUpdate() override { Refresh(); }
    void RuntimeState(engine::StateWriter& w) const override;

protected:
    void BaseFields(engine::FieldVisitor& v);
    // Reads the safe area and applies it on a change; true when it applied.
    bool Refresh();
    virtual void Apply(const engine::Rect& safe) = 0;
    // Anchors on the safe area along the chosen axes; the other axis keeps its anchors.
    void FitAnchors(const engine::Rect& safe, bool width, bool height);
    // The diagnostic line most panels write after applying.
    void LogApplied(const engine::Rect& safe) const;
    // False stops the cycle before it starts (a panel without the rectangle it needs).
    virtual bool TakePanel();
};
