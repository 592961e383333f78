/*
 * Handles the two halves of a splash on a picture. SpawnFakeSplash shows a short-lived decorative
 * object at a world point, while OnDownMethod schedules a blot of paint at a screen point; neither
 * starts the other, they only share targetBrushSize and splashFadeDelay. CoStart prepares the
 * paint layer and raises Loaded once it is ready. A blot passes through SplashPaintMethod, which
 * waits, sets the brush colour and calls DrawPoint.
 */
#include "coloring/TapColoring.h"

#include <algorithm>

#include "balloons/water/WaterSplashes.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/StaticState.h"

void TapColoring::Fields(engine::FieldVisitor& v) {
    v("splashPrefab", splashPrefab);
    v("fakeSplashParent", fakeSplashParent);
    v("paintManager", paintManager);
    v("targetBrushSize", targetBrushSize);
    v("FillDuration", FillDuration);
    v("splashFadeDelay", splashFadeDelay);
    v("splashFadeTime", splashFadeTime);
}

void TapColoring::RuntimeState(engine::StateWriter& w) const {
    w.Flag("Loaded", Loaded);
    w.Count("blots", _blots);
    w.Count("splashes", _splashes);
}

void TapColoring::OnCreate() {
    if (!instance) instance = this;
    _mainCamera = engine::Camera::main();
    _spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

void TapColoring::OnDestroy() {
    if (instance == this) instance.reset();
}

void TapColoring::OnStart() { StartRoutine(CoStart()); }

engine::Routine TapColoring::CoStart() {
    // Loaded stays false on both early exits below: when there is no layer and when its Init
    // fails.
    Loaded = false;
    if (_spriteRenderer) _sprite = _spriteRenderer->sprite;
    engine::PaintLayer* layer = paintManager.get();
    if (!layer) {
        engine::log::Error("TapColoring: " + gameObject().Path() + " has no paint layer; nothing will be painted");
        co_return;
    }
    // Only told blots reach the picture, never a finger dragged over it.
    layer->inputEnabled = false;
    if (!layer->IsReady() && !layer->Init()) co_return;  // the layer has said why
    // Named, not a temporary of the co_await: the compiler would destroy a temporary's copy twice.
    engine::Until ready([layer = paintManager] { return !layer || layer->IsReady(); });
    // A layer that goes away during the wait ends it too, so Loaded alone does not prove that a
    // layer exists; DrawPoint checks for itself.
    co_await ready;
    Loaded = true;
}

void TapColoring::OnDownMethod(engine::Vec2 screenPos, engine::Color color) {
    StartRoutine(SplashPaintMethod(screenPos, color));
}

engine::Routine TapColoring::SplashPaintMethod(engine::Vec2 screenPos, engine::Color color) {
    co_await engine::Seconds(splashFadeDelay);
    // Looked up after the delay, because the layer may have gone in the meantime.
    engine::PaintLayer* layer = paintManager.get();
    if (!layer) co_return;
    // The brush belongs to the layer and is shared by all pending blots. Setting the colour here,
    // right before painting, keeps a later tap from changing the colour of an earlier one that is
    // still waiting.
    layer->brush.color = color;
    DrawPoint(screenPos, targetBrushSize, false);
}

void TapColoring::DrawPoint(engine::Vec2 screenPosition, float bSize, bool) {
    engine::PaintLayer* layer = paintManager.get();
    // A blot that comes due before the layer is ready is dropped rather than kept for later, and
    // is not counted.
    if (!layer || !layer->IsReady()) return;
    layer->brush.size = bSize;
    layer->PaintAtScreen(screenPosition);
    ++_blots;
}

void TapColoring::SpawnFakeSplash(engine::Vec2 pos, engine::Color color) {
    if (!splashPrefab) {
        engine::log::Error("TapColoring: " + gameObject().Path() + " has no splash to show");
        return;
    }
    engine::SceneObject* parent = fakeSplashParent.get();
    engine::SceneObject* splash = engine::Instantiate(*splashPrefab, {pos.x, pos.y, 0}, {0, 0, 0},
                                                      parent ? &parent->transform() : nullptr);
    if (!splash) return;
    ++_splashes;
    const float scale = targetBrushSize;
    // A positive FillDuration grows the splash from nothing to targetBrushSize; otherwise, as with
    // the default 0, it appears at full size at once.
    if (FillDuration > 0) {
        splash->transform().SetLocalScale({0, 0, 0});
        engine::DoScale(splash->transform(), scale, FillDuration);
    } else {
        splash->transform().SetLocalScale({scale, scale, scale});
    }
    auto* sprite = splash->GetComponent<engine::SpriteRenderer>();
    if (!sprite) {
        // With no sprite to fade, the splash is still removed after delay plus fade time, 1 + 0.5
        // = 1.5 seconds by default.
        engine().Destroy(splash, splashFadeDelay + splashFadeTime);
        return;
    }
    sprite->color = color;
    StartRoutine(WaterSplashes::FadeAndRemove(sprite, splashFadeDelay, splashFadeTime));
}

void TapColoring::ScaleAccordingToScreenRes() {
    const engine::Camera* camera = _mainCamera ? _mainCamera.get() : engine::Camera::main();
    if (!camera || !_spriteRenderer) return;
    // The world point of the screen's far corner serves as half the view's size, which is why it
    // is doubled below; this relies on the camera being centred on the world origin.
    const engine::Vec3 w = camera->ScreenToWorldPoint(
        {static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height), 0});
    const engine::Vec3 b = _spriteRenderer->bounds().size();
    if (b.x <= 0 || b.y <= 0) return;
    // The larger ratio is taken, so the direction that needs more growth decides: a corner at (5,
    // 3) with bounds 5 by 4 gives max(10 / 5, 6 / 4) = 2.
    const float s = std::max(2 * w.x / b.x, 2 * w.y / b.y);
    transform().SetLocalScale({s, s, s});
}

TOBBI_REGISTER_COMPONENT(TapColoring);
TOBBI_STATIC_RESET(TapColoring, [] { TapColoring::instance.reset(); });
