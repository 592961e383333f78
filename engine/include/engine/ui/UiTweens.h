#pragma once
// Tweens for UI values. Each takes the object as its target, so KillTweensOf(object) stops it and
// the object's destruction ends it.
#include "engine/anim/Tween.h"

namespace engine {

class CanvasGroup;
class Image;
class RectTransform;
class Text;
class UiVisual;

Tween DoAnchorPos(RectTransform& rect, Vec2 endValue, float duration);
Tween DoAnchorPosX(RectTransform& rect, float endValue, float duration);
Tween DoAnchorPosY(RectTransform& rect, float endValue, float duration);
Tween DoSizeDelta(RectTransform& rect, Vec2 endValue, float duration);

Tween DoFade(CanvasGroup& group, float endAlpha, float duration);
Tween DoFade(Image& image, float endAlpha, float duration);
Tween DoFade(Text& text, float endAlpha, float duration);
Tween DoColor(Image& image, Color endValue, float duration);
Tween DoColor(Text& text, Color endValue, float duration);

}  // namespace engine
