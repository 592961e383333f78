#pragma once
// One balloon of a cluster: a tap pops it with the cluster's pop sound and a tinted burst, and tells
// the cluster, which turns (or, after its last balloon, lets the picture fall).
#include <cstdint>
#include <memory>

#include "balloons/core/PointerClickHandler.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class MultiBalloonInitializer;

class MultiBalloonTapHandler : public PointerClickHandler {
public:
    TOBBI_COMPONENT(MultiBalloonTapHandler)

    // The side from which the balloon's string reaches the picture.
    enum class BalloonStringType : int32_t { left = 0, center = 1, right = 2 };

    bool canClick = true;
    engine::Color popEffectColor{1, 1, 1, 1};
    engine::Ref<engine::SceneObject> popEffectSpawnPos;
    engine::Ref<MultiBalloonInitializer> multiBalloonInitialiser;
    BalloonStringType balloonStringType = BalloonStringType::center;

    void Fields(engine::FieldVisitor& v) override;

    void OnEnable() override;
    void OnDisable() override;
    using PointerClickHandler::OnPointerClick;
    // The tap: the first one hides the tutorial finger, plays the pop and bursts the balloon.
    virtual void OnPointerClick(engine::SceneObject* selected, engine::Vec3 position);

    // Burst, the cluster's reaction and removal; a balloon bursts once, however many paths ask.
    void PlayPopEffect();
    void PlayPopSound();
    void AttachmentLogic();
    void DestroyBalloon();
    void SetPopEffectColor(engine::Color color) { popEffectColor = color; }
    void SetPopEffectSpawnPos(engine::SceneObject* where) { popEffectSpawnPos = where; }
    bool HasPopped() const { return _popped; }

private:
    int _clickToken = 0;
    bool _popped = false;
};
