/*
 * Runs the home view's exit as two routines started together, one zooming and one fading, and
 * signals the selection view when the fade starts. OnStart must run before PerformAnim, because it
 * works out the fade timing and fills the two lists that FadeOutAnim walks. The signal goes
 * through SetInit to HomeSelectionToggleController, whose CoPerfoemAnim is waiting for that flag.
 */
#include "screens/HomeScreenAnimController.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/anim/Tween.h"
#include "engine/ui/UiTweens.h"
#include "screens/HomeSelectionToggleController.h"

using namespace engine;

void HomeScreenAnimController::Fields(FieldVisitor& v) {
    v("zoomTransform", zoomTransform);
    v("mainParent", mainParent);
    v("zoomTime", zoomTime);
    v("endZoomVal", endZoomVal);
    v("fadeOutStartPercentage", fadeOutStartPercentage);
    v("endFadeVal", endFadeVal);
    v.Method("PerformAnim", [this] { PerformAnim(); });
    v.Method("SetInit", [this](bool value) { SetInit(value); });
}

void HomeScreenAnimController::OnStart() {
    // With the defaults, 1 * 0.7 gives a delay of 0.7 s and leaves 0.3 s for the fade. A later
    // change to zoomTime alters the zoom but not these two values.
    fadeOutStartDelay = zoomTime * fadeOutStartPercentage;
    fadeTime = zoomTime - fadeOutStartDelay;
    allSr.clear();
    allCanvasGroup.clear();
    if (!mainParent) return;
    // Hidden parts stay hidden: only what is active now takes part in the fade.
    std::vector<SpriteRenderer*> renderers;
    mainParent->GetComponentsInChildren(renderers, false);
    for (SpriteRenderer* r : renderers) allSr.emplace_back(r);
    std::vector<CanvasGroup*> groups;
    mainParent->GetComponentsInChildren(groups, false);
    for (CanvasGroup* g : groups) allCanvasGroup.emplace_back(g);
}

void HomeScreenAnimController::PerformAnim() {
    StartRoutine(ZoomInAnim());
    StartRoutine(FadeOutAnim());
}

void HomeScreenAnimController::SetInit(bool val) {
    if (HomeSelectionToggleController::instance) HomeSelectionToggleController::instance->SetInitSelectionScreen(val);
}

Routine HomeScreenAnimController::ZoomInAnim() {
    co_await Seconds{0};
    if (zoomTransform) DoScale(zoomTransform->transform(), endZoomVal, zoomTime);
}

Routine HomeScreenAnimController::FadeOutAnim() {
    co_await Seconds{fadeOutStartDelay};
    for (const Ref<SpriteRenderer>& r : allSr) {
        if (!r) continue;
        // The tween runs on after this routine has ended, so both lambdas hold their own copy of
        // the Ref and test it at each use.
        DoFade([r] { return r ? r->GetAlpha() : 0.0f; }, [r](float a) { if (r) r->SetAlpha(a); }, endFadeVal, fadeTime)
            .SetTarget(&r->gameObject());
    }
    for (const Ref<CanvasGroup>& g : allCanvasGroup)
        if (g) DoFade(*g, endFadeVal, fadeTime);
    // The selection view comes in while the home view is still fading.
    SetInit(true);
}

TOBBI_REGISTER_COMPONENT(HomeScreenAnimController);
