/*
 * Reads the current engine's clock through free functions; with no engine current, reads and
 * SetTimeScale go to one shared fallback TimeState instead of failing.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine::Time {
namespace {
TimeState& T() {
    static TimeState none;
    return Engine::HasCurrent() ? Engine::Current().time() : none;
}
}  // namespace
float deltaTime() { return T().deltaTime; }
float unscaledDeltaTime() { return T().unscaledDeltaTime; }
float fixedDeltaTime() { return T().fixedDeltaTime; }
double time() { return T().time; }
double unscaledTime() { return T().unscaledTime; }
double realtimeSinceStartup() { return T().realtime; }
int frameCount() { return T().frameCount; }
float timeScale() { return T().timeScale; }
// A negative scale is stored as 0, so -2 gives 0.
void SetTimeScale(float scale) { T().timeScale = scale < 0 ? 0 : scale; }
}  // namespace engine::Time
