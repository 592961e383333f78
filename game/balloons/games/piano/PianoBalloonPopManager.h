#pragma once
// The toy piano's manager: it places the balloons the keys release and runs the tutorial finger,
// which points at the keys until the first press, then rides the first balloon until a pop.
#include <memory>

#include "balloons/core/BalloonDataSO.h"
#include "balloons/core/FingerTapScript.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

class PianoBalloonPopManager : public engine::Component {
    static constexpr float SCALE_IN_DURATION = 0.3f;
public:
    TOBBI_COMPONENT(PianoBalloonPopManager)

    // The first manager created while no live one is registered; cleared when its object goes.
    static inline engine::Ref<PianoBalloonPopManager> Instance;

    std::shared_ptr<BalloonDataSO> balloonDataSO;
    engine::Ref<engine::SceneObject> balloonParent;
    float balloonDestroyTime = 10;
    engine::Ref<FingerTapScript> fingerTapScript;
    bool isTutoPlaying = false;
    bool isBalloonTutoDone = false;
    bool isKeyTutoHideDone = false;
    bool isDoSortOrderThing = false;
    int currentSortOrder = 2;
    int sortOrderIncreaseFactor = 2;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    engine::SceneObject* GenerateBalloon(engine::Vec3 position, engine::Color popEffectColor,
                                         const std::shared_ptr<engine::Sprite>& sprite, float popEffectScale) {
        return SetBalloonData(position, popEffectColor, sprite, popEffectScale);
    }
    // Places one balloon at (x, y, 0) under the parent; null (after one error line) when the data set
    // cannot make one.
    engine::SceneObject* SetBalloonData(engine::Vec3 position, engine::Color popEffectColor,
                                        const std::shared_ptr<engine::Sprite>& sprite, float popEffectScale);
    void ShowTutoMethod();
    void HideTutoMethod();
    void SetIsKeyTutoHideDone(bool value) { isKeyTutoHideDone = value; }
    bool GetIsKeyTutoHideDone() const { return isKeyTutoHideDone; }

private:
    bool _reported = false;
    int _released = 0;
};
