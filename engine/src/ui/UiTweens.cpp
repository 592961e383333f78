/*
 * Builds tweens that move, resize, fade or recolour UI components. Each public function supplies
 * an end value and, where needed, a getter and setter, then goes through OnComponent, FadeVisual
 * or ColorVisual. These keep a Ref to the component that is tested at every read and write, and
 * name its game object as the tween's target.
 */
#include "engine/ui/UiTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// A tween on one field of a component: it stops touching the component once that is gone.
template <class T, class C, class Get, class Set>
Tween OnComponent(C& component, Get get, Set set, T endValue, float duration) {
    // The lambdas run long after this call returns, so they copy a Ref; capturing the C& itself
    // would leave them with a dangling reference once the component is destroyed.
    Ref<C> ref(&component);
    // With the component gone the getter still has to return something, so it gives a
    // value-initialised T, such as 0 for a float.
    return To(std::function<T()>([ref, get] { return ref ? get(*ref) : T{}; }),
              std::function<void(T)>([ref, set](T v) {
                  if (ref) set(*ref, v);
              }),
              endValue, duration)
        .SetTarget(&component.gameObject());
}

// Does not use OnComponent, because DoFadeColor reads and writes a whole colour while its end
// value is a single alpha.
Tween FadeVisual(UiVisual& visual, float endAlpha, float duration) {
    Ref<UiVisual> ref(&visual);
    return DoFadeColor([ref] { return ref ? ref->color : Color{}; },
                       [ref](Color c) {
                           if (ref) ref->color = c;
                       },
                       endAlpha, duration)
        .SetTarget(&visual.gameObject());
}

Tween ColorVisual(UiVisual& visual, Color endValue, float duration) {
    return OnComponent<Color>(
        visual, [](UiVisual& v) { return v.color; }, [](UiVisual& v, Color c) { v.color = c; }, endValue, duration);
}

}  // namespace

Tween DoAnchorPos(RectTransform& rect, Vec2 endValue, float duration) {
    return OnComponent<Vec2>(
        rect, [](RectTransform& r) { return r.anchoredPosition; },
        [](RectTransform& r, Vec2 p) { r.SetAnchoredPosition(p); }, endValue, duration);
}

// Tweens x alone as a float, so the caller need not know or supply a y.
Tween DoAnchorPosX(RectTransform& rect, float endValue, float duration) {
    return OnComponent<float>(
        rect, [](RectTransform& r) { return r.anchoredPosition.x; },
        [](RectTransform& r, float x) { r.SetAnchoredPositionX(x); }, endValue, duration);
}

Tween DoAnchorPosY(RectTransform& rect, float endValue, float duration) {
    return OnComponent<float>(
        rect, [](RectTransform& r) { return r.anchoredPosition.y; },
        [](RectTransform& r, float y) { r.SetAnchoredPositionY(y); }, endValue, duration);
}

Tween DoSizeDelta(RectTransform& rect, Vec2 endValue, float duration) {
    return OnComponent<Vec2>(
        rect, [](RectTransform& r) { return r.sizeDelta; }, [](RectTransform& r, Vec2 s) { r.SetSizeDelta(s); },
        endValue, duration);
}

Tween DoFade(CanvasGroup& group, float endAlpha, float duration) {
    return OnComponent<float>(
        group, [](CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float a) { g.alpha = a; }, endAlpha,
        duration);
}

// Image and Text both convert to UiVisual, whose color field the shared helpers animate.
Tween DoFade(Image& image, float endAlpha, float duration) { return FadeVisual(image, endAlpha, duration); }
Tween DoFade(Text& text, float endAlpha, float duration) { return FadeVisual(text, endAlpha, duration); }
Tween DoColor(Image& image, Color endValue, float duration) { return ColorVisual(image, endValue, duration); }
Tween DoColor(Text& text, Color endValue, float duration) { return ColorVisual(text, endValue, duration); }

}  // namespace engine
