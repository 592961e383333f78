#pragma once
// Frame and game clocks. Game time runs with the time scale; real time does not.

namespace engine {

struct TimeState {
    double time = 0;          // game time in seconds, scaled
    double unscaledTime = 0;  // sum of unscaled frame times
    double realtime = 0;      // real (wall or virtual) seconds since the engine started
    double fixedTime = 0;     // game time of the current/last physics step
    float deltaTime = 0;      // this frame's scaled duration (fixedDeltaTime inside a physics step)
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;  // longer frames are cut, so a stall never floods physics
    int frameCount = 0;
    bool inFixedStep = false;
};

// Read access for components: the current engine's clock.
namespace Time {
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
double time();
double unscaledTime();
double realtimeSinceStartup();
int frameCount();
float timeScale();
void SetTimeScale(float scale);
}  // namespace Time

}  // namespace engine
