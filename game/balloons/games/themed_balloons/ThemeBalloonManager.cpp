/*
 * Places the theme's character at the left edge of the screen, plays its animations and fades a
 * spotlight between a focused and an unfocused look. A focus call starts CoLight, which waits out
 * the delay and then starts four Ramp routines side by side: two radii and the intensity of the
 * main light, and the intensity of the supporter light. Each Ramp writes one value of one light
 * per frame until it reaches its target. The component also registers itself as the shared
 * Instance and starts the game music on creation.
 */
#include "balloons/games/themed_balloons/ThemeBalloonManager.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "screens/ScreenBoundsManager.h"

namespace {
constexpr float SUPPORTER_FOCUS_INTENSITY = 0.3f;

// Returns a reference, so one Ramp can read and write whichever value it was given. The number
// comes from LightValue, whose order must stay in step with this choice: 0 is the inner radius, 1
// the outer, anything else the intensity.
float& ValueOf(engine::Light2D& light, int which) {
    return which == 0 ? light.innerRadius : which == 1 ? light.outerRadius : light.intensity;
}
}  // namespace

void ThemeBalloonManager::lightData::Fields(engine::FieldVisitor& v) {
    v("innerRaius", innerRaius);
    v("outerRaius", outerRaius);
    v("intensity", intensity);
}

void ThemeBalloonManager::Fields(engine::FieldVisitor& v) {
    v("characterAnimator", characterAnimator);
    v("characterIdleAnimConstant", characterIdleAnimConstant);
    v("characterHappyAnimConstant", characterHappyAnimConstant);
    v("characterSadAnimConstant", characterSadAnimConstant);
    v("correctSoundArray", correctSoundArray);
    v("wrongSoundArray", wrongSoundArray);
    v("newBalloonSpawnSoundArray", newBalloonSpawnSoundArray);
    v("spotLight", spotLight);
    v("spotLight_supporter", spotLight_supporter);
    v("focusLightData", focusLightData);
    v("notFocusLightData", notFocusLightData);
    v("focusingAnimTime", focusingAnimTime);
    v("notFocusingAnimTime", notFocusingAnimTime);
    v("characterEdgeInset", characterEdgeInset);
}

void ThemeBalloonManager::OnCreate() {
    if (!Instance) Instance = this;
    BalloonGameManager::PlayGameMusic();
}

void ThemeBalloonManager::OnDestroy() {
    // Only the registered manager clears the shared reference; a later duplicate leaves it as it
    // is.
    if (Instance == this) Instance.reset();
}

void ThemeBalloonManager::OnStart() {
    if (engine::Animator* character = characterAnimator.get()) {
        engine::Transform& t = character->transform();
        const engine::Vec3 p = t.position();
        // Measures from the screen's half width, so the character keeps the same distance from the
        // edge on wide and narrow screens. With a half width of 9 and an inset of 2 it stands at x
        // = -7; height and depth are kept.
        t.SetPosition({-(ScreenBoundsManager::GetScreenHalfWidth() - characterEdgeInset), p.y, p.z});
    }
}

void ThemeBalloonManager::PlayCharacterAnim(const std::string& state) {
    if (engine::Animator* character = characterAnimator.get()) character->Play(state);
}

// --- the spotlight ---------------------------------------------------------------------------------

void ThemeBalloonManager::Play_LightFocus(float delay) { StartRoutine(CoLight(true, delay)); }
void ThemeBalloonManager::Play_LightNotFocus(float delay) { StartRoutine(CoLight(false, delay)); }

engine::Routine ThemeBalloonManager::CoLight(bool focus, float delay) {
    co_await engine::Seconds(delay);
    engine::log::Info(focus ? "Play Focus" : "Play Not Focus");
    // The delay has been spent above, so the ramps get 0 and run together over the same time. The
    // supporter light has no entry in the light data: it goes to its fixed focus intensity, or to
    // 0 when focus ends.
    const lightData& to = focus ? focusLightData : notFocusLightData;
    const float time = focus ? focusingAnimTime : notFocusingAnimTime;
    DecreaseOuterRadius(to.outerRaius, time, 0);
    DecreaseInnerRadius(to.innerRaius, time, 0);
    DecreaseIntensity(spotLight, to.intensity, time, 0);
    IncreaseIntensity(spotLight_supporter, focus ? SUPPORTER_FOCUS_INTENSITY : 0, time, 0);
}

void ThemeBalloonManager::IncreaseOuterRadius(float finalValue, float duration, float delay) {
    StartRoutine(Ramp(spotLight, LightValue::Outer, finalValue, duration, delay));
}
void ThemeBalloonManager::IncreaseInnerRadius(float finalValue, float duration, float delay) {
    StartRoutine(Ramp(spotLight, LightValue::Inner, finalValue, duration, delay));
}
// Only the target decides the direction of a ramp, so the Decrease methods simply forward to their
// Increase twins. Either can raise or lower the value.
void ThemeBalloonManager::DecreaseOuterRadius(float finalValue, float duration, float delay) {
    IncreaseOuterRadius(finalValue, duration, delay);
}
void ThemeBalloonManager::DecreaseInnerRadius(float finalValue, float duration, float delay) {
    IncreaseInnerRadius(finalValue, duration, delay);
}
void ThemeBalloonManager::IncreaseIntensity(engine::Ref<engine::Light2D> light, float finalValue, float duration,
                                            float delay) {
    StartRoutine(Ramp(std::move(light), LightValue::Intensity, finalValue, duration, delay));
}
void ThemeBalloonManager::DecreaseIntensity(engine::Ref<engine::Light2D> light, float finalValue, float duration,
                                            float delay) {
    IncreaseIntensity(std::move(light), finalValue, duration, delay);
}

engine::Routine ThemeBalloonManager::Ramp(engine::Ref<engine::Light2D> light, LightValue value, float finalValue,
                                          float duration, float delay) {
    co_await engine::Seconds(delay);
    if (!light) co_return;  // a template without this light skips the ramp
    const int which = static_cast<int>(value);
    // The start value is read after the delay, so the ramp sets out from what the light shows at
    // that moment and does not jump.
    const float start = ValueOf(*light, which);
    float elapsed = 0;
    // Moves in a straight line by elapsed time. From 2 to 6 over 0.5 seconds, 0.125 seconds in
    // gives a quarter of the way, which is 3. The light is checked again each frame because it may
    // go while the routine waits.
    while (light && elapsed < duration) {
        ValueOf(*light, which) = start + std::clamp(elapsed / duration, 0.0f, 1.0f) * (finalValue - start);
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    // The last frame rarely lands exactly on the duration, so the target is set outright. A
    // duration of 0 skips the loop and arrives here at once.
    if (light) ValueOf(*light, which) = finalValue;
}

TOBBI_REGISTER_COMPONENT(ThemeBalloonManager);
TOBBI_STATIC_RESET(ThemeBalloonManager, [] { ThemeBalloonManager::Instance.reset(); });
