#pragma once
// The selection view's entry: the scroll view slides up from below the screen, the category icons
// pop in one after another and shake, and on the very first launch the grid scrolls to its end and
// back once so the child sees every game.
#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class PirrowSelectionScreenAnimController : public engine::Component {
public:
    TOBBI_COMPONENT(PirrowSelectionScreenAnimController)

    std::shared_ptr<engine::AudioClip> iconEnterSound_Pop;
    std::shared_ptr<engine::AudioClip> iconEnterSound_Shake;
    engine::Ref<engine::SceneObject> midContentParent;  // the scrolled grid content; its children are the icons
    engine::Ref<engine::SceneObject> scrollViewGameobject;
    float notificationAnimDuration = 0.8f;
    float bottomContentPanelAnimDuration = 0.8f;  // before the icons pop in
    float midContentParentAnimDuration = 0.8f;    // twice one icon's pop-in
    float midContentChildAnimGap = 0.05f;
    float midContentChildEndScale = 1;
    float endScrollVal = 0;
    float startScrollVal = 0;
    float scrollSpeed = 0.5f;  // thousands of layout units per second
    engine::Ref<engine::SceneObject> midViewPortParent;  // the scroll view's visible window

    static constexpr const char* FIRST_TIME_KEY = "FirstTimeShowAllGame";
    static constexpr float SCROLL_VIEW_HIDDEN_Y = -2000;
    static constexpr float SCROLL_VIEW_ENTER_TIME = 1.2f;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;

    void PerformAnim(float speedMultiplier);
    // Divides the three durations by `multiplierVal`; they keep the result.
    void SpeedMultiplierMethod(float multiplierVal);
    void StartBalloonMoveUpAnim();
    void StartMidContentChildAnim();
    void ShakeTween();
    void DisableHomeScreen();

    engine::Routine CoStartBalloonMoveUpAnim();
    engine::Routine CoStartMidContentChildAnim();
    // The first-time demonstration.
    engine::Routine ScrollContent();

    bool IsScrollingContent() const { return _scrollingContent; }
    // "settled": the entry is over and the grid takes touches (after the first launch's tour).
    void RuntimeState(engine::StateWriter& w) const override;

private:
    // After the entry: the first launch shows every game, later ones just give the touch back.
    void DemonstrateOnceOrFreeTouch();
    void PlayThroughSoundManager(const std::shared_ptr<engine::AudioClip>& clip);

    bool _scrollingContent = false;
    bool settled_ = false;
};
