/*
 * Brings in the selection view and decides when its grid may be touched. PerformAnim scales the
 * durations and starts the slide, while the icons' pop-in is a separate routine started by
 * StartMidContentChildAnim. Both paths end in DemonstrateOnceOrFreeTouch, which either starts the
 * one-time scroll through the grid or lifts the touch block. _scrollingContent keeps the second
 * path from lifting the block during that scroll, and settled_ records that the grid has been
 * handed over.
 */
#include "screens/PirrowSelectionScreenAnimController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/PluginManager.h"
#include "app/SoundManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Services.h"
#include "engine/anim/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "screens/HomeSelectionToggleController.h"

using namespace engine;

namespace {
void BlockTouch(bool value) {
    if (PluginManager::Instance) PluginManager::Instance->BlockTouch(value);
}

// Gives null both for a missing object and for one without a RectTransform, so callers need a
// single test.
RectTransform* RectOf(const Ref<SceneObject>& o) { return o ? RectTransform::Of(*o) : nullptr; }
}  // namespace

void PirrowSelectionScreenAnimController::Fields(FieldVisitor& v) {
    v("iconEnterSound_Pop", iconEnterSound_Pop);
    v("iconEnterSound_Shake", iconEnterSound_Shake);
    v("midContentParent", midContentParent);
    v("scrollViewGameobject", scrollViewGameobject);
    v("notificationAnimDuration", notificationAnimDuration);
    v("bottomContentPanelAnimDuration", bottomContentPanelAnimDuration);
    v("midContentParentAnimDuration", midContentParentAnimDuration);
    v("midContentChildAnimGap", midContentChildAnimGap);
    v("midContentChildEndScale", midContentChildEndScale);
    v("scrollSpeed", scrollSpeed);
    v("midViewPortParent", midViewPortParent);
    v.Method("PerformAnim", [this](float delay) { PerformAnim(delay); });
    v.Method("SpeedMultiplierMethod", [this](float multiplier) { SpeedMultiplierMethod(multiplier); });
    v.Method("StartBalloonMoveUpAnim", [this] { StartBalloonMoveUpAnim(); });
    v.Method("StartMidContentChildAnim", [this] { StartMidContentChildAnim(); });
    v.Method("ShakeTween", [this] { ShakeTween(); });
    v.Method("DisableHomeScreen", [this] { DisableHomeScreen(); });
}

void PirrowSelectionScreenAnimController::OnStart() {
    // Out of sight below the screen until the entry slides it up.
    if (RectTransform* rect = RectOf(scrollViewGameobject)) rect->SetAnchoredPositionY(SCROLL_VIEW_HIDDEN_Y);
}

// The scaled durations affect the icons' pop-in, not the slide started here. The multiplier must
// therefore be applied before StartMidContentChildAnim reads them.
void PirrowSelectionScreenAnimController::PerformAnim(float speedMultiplier) {
    SpeedMultiplierMethod(speedMultiplier);
    StartRoutine(CoStartBalloonMoveUpAnim());
}

void PirrowSelectionScreenAnimController::SpeedMultiplierMethod(float multiplierVal) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // Dividing by any of them would spoil the durations for good. A multiplier of 1.5 turns 0.8 s
    // into about 0.53 s, and a further call divides that result again.
    if (!(multiplierVal > 0)) {
        log::Error("PirrowSelectionScreenAnimController: speed multiplier " + std::to_string(multiplierVal) +
                   " ignored; it must be above zero");
        return;
    }
    notificationAnimDuration /= multiplierVal;
    bottomContentPanelAnimDuration /= multiplierVal;
    midContentParentAnimDuration /= multiplierVal;
}

void PirrowSelectionScreenAnimController::StartBalloonMoveUpAnim() { StartRoutine(CoStartBalloonMoveUpAnim()); }

Routine PirrowSelectionScreenAnimController::CoStartBalloonMoveUpAnim() {
    co_await Seconds{0};
    // The slide keeps its pace whatever the speed multiplier.
    if (RectTransform* rect = RectOf(scrollViewGameobject)) DoAnchorPosY(*rect, 0, SCROLL_VIEW_ENTER_TIME);
    // Waits out the slide, so touch is not given back while the grid is still moving.
    co_await Seconds{SCROLL_VIEW_ENTER_TIME};
    DemonstrateOnceOrFreeTouch();
}

// Reached from the end of the slide and from ShakeTween, in either order. On a first launch the
// earlier call starts the scroll and sets the key. The later one then finds the key and leaves the
// touch blocked while _scrollingContent is up. The key is written when the scroll is started, so
// one cut short is not shown again on the next launch.
void PirrowSelectionScreenAnimController::DemonstrateOnceOrFreeTouch() {
    Prefs& prefs = Platform().prefs();
    if (prefs.HasKey(FIRST_TIME_KEY)) {
        // A demonstration still scrolling gives the touch back itself when it is over.
        if (!_scrollingContent) {
            BlockTouch(false);
            settled_ = true;
        }
        return;
    }
    StartRoutine(ScrollContent());
    prefs.SetInt(FIRST_TIME_KEY, 1);
}

Routine PirrowSelectionScreenAnimController::ScrollContent() {
    _scrollingContent = true;
    BlockTouch(true);
    RectTransform* content = RectOf(midContentParent);
    if (content) startScrollVal = content->anchoredPosition.y;
    co_await Seconds{0.5f};
    // The rect is looked up again after each wait, because the object may have been destroyed
    // meanwhile and the old pointer would dangle. Each early exit has to clear the flag, lift the
    // touch block and mark the grid settled, or the grid would stay blocked.
    content = RectOf(midContentParent);
    RectTransform* window = RectOf(midViewPortParent);
    if (!content || !window) {
        _scrollingContent = false;
        BlockTouch(false);
        settled_ = true;
        co_return;
    }
    // The distance is the part of the content that does not fit the window. Content 3000 high in a
    // window of 1000, starting at 0, scrolls to 2000, and at speed 0.5 that takes 2000 / 1000 /
    // 0.5 = 4 s.
    endScrollVal = std::fabs(content->size().y - window->size().y) + startScrollVal;
    // A zero speed or a grid hanging below its start would make no sense of the time: no scroll then.
    float timeToScroll = scrollSpeed > 0 ? endScrollVal / 1000.0f / scrollSpeed : 0.0f;
    if (!(timeToScroll > 0)) timeToScroll = 0;
    DoAnchorPosY(*content, endScrollVal, timeToScroll);
    // The extra half second holds the far end in view before the grid scrolls back.
    co_await Seconds{timeToScroll + 0.5f};
    content = RectOf(midContentParent);
    if (!content) {
        _scrollingContent = false;
        BlockTouch(false);
        settled_ = true;
        co_return;
    }
    // The callbacks hold a Ref instead of a bare this, as the tween may outlast the component. On
    // completion the touch block is lifted even if the component has gone, because the block is
    // kept by PluginManager.
    Ref<PirrowSelectionScreenAnimController> self(this);
    DoAnchorPosY(*content, startScrollVal, timeToScroll)
        .OnComplete([self] {
            BlockTouch(false);
            if (self) self->settled_ = true;
        })
        .OnKill([self] {
            if (self) self->_scrollingContent = false;
        });
}

void PirrowSelectionScreenAnimController::RuntimeState(StateWriter& w) const { w.Flag("settled", settled_); }

void PirrowSelectionScreenAnimController::StartMidContentChildAnim() { StartRoutine(CoStartMidContentChildAnim()); }

Routine PirrowSelectionScreenAnimController::CoStartMidContentChildAnim() {
    if (!midContentParent) co_return;
    // The grid's tiles may be made while the icons wait to pop in (they come with the catalogue), so
    // new ones join the queue, shrunk like the rest, until the last icon has popped in.
    std::vector<Ref<SceneObject>> icons;
    // Icons already in the list are skipped, as shrinking one again would make a tile vanish after
    // it had popped in. New ones go to the back, so earlier positions do not shift.
    const auto gather = [this, &icons] {
        if (!midContentParent) return;
        for (const auto& child : midContentParent->children()) {
            const auto same = [&child](const Ref<SceneObject>& o) { return o.get() == child.get(); };
            if (std::any_of(icons.begin(), icons.end(), same)) continue;
            child->transform().SetLocalScale({0, 0, 0});
            icons.emplace_back(child.get());
        }
    };
    gather();
    // Polls frame by frame instead of waiting once, so a tile made during the delay is shrunk by
    // the next gather and does not stand at full size among hidden ones.
    const double popInAt = Time::time() + bottomContentPanelAnimDuration;
    while (Time::time() < popInAt) {
        co_await NextFrame{};
        gather();
    }
    PlayThroughSoundManager(iconEnterSound_Pop);
    // Loops by index and reads the size afresh each time, because gather can grow the vector
    // inside the loop and would invalidate iterators.
    for (size_t i = 0; i < icons.size(); ++i) {
        // An icon destroyed while queued is skipped but still uses up its gap. With the default
        // 0.8, each pop-in lasts 0.4 s and the next starts 0.05 s later, so several icons grow at
        // once.
        if (icons[i])
            DoScale(icons[i]->transform(), midContentChildEndScale, midContentParentAnimDuration * 0.5f)
                .SetEase(Ease::OutBack);
        co_await Seconds{midContentChildAnimGap};
        // The grid shakes once ten icons are in; the rest go on popping in meanwhile.
        if (i == 9) {
            // Index 9 is the tenth icon, reached about half a second after the pop sound with the
            // default gap. A grid with fewer than ten icons does not get here, and its touch is
            // freed by the end of the slide alone.
            PlayThroughSoundManager(iconEnterSound_Shake);
            ShakeTween();
        }
        // Gathering after the gap lets a tile that arrived during the last icon's wait still
        // extend the loop.
        gather();
    }
}

// Shakes all current children, including those still waiting at zero scale, and then takes the
// same touch step as the end of the slide.
void PirrowSelectionScreenAnimController::ShakeTween() {
    if (midContentParent)
        for (const auto& child : midContentParent->children())
            DoShakeRotation(child->transform(), 1.5f, {0, 0, 10}, 5, 20, true);
    DemonstrateOnceOrFreeTouch();
}

// Ends the second wait in HomeSelectionToggleController::CoPerfoemAnim, which then hides the home
// view.
void PirrowSelectionScreenAnimController::DisableHomeScreen() {
    if (HomeSelectionToggleController::instance) HomeSelectionToggleController::instance->SetDisableHomeScreen(true);
}

// A missing clip or sound manager just means silence, and the animation goes on.
void PirrowSelectionScreenAnimController::PlayThroughSoundManager(const std::shared_ptr<AudioClip>& clip) {
    if (SoundManager::Instance && clip) SoundManager::Instance->PlaySound(clip, false);
}

TOBBI_REGISTER_COMPONENT(PirrowSelectionScreenAnimController);
