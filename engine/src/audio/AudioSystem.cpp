#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <utility>

#include "engine/audio/AudioSource.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine), device_(engine.config().headless ? AudioOutput::Headless : AudioOutput::Device) {}

AudioSystem::~AudioSystem() {
    // Sources normally go with their scenes first; any left over must not reach back into us.
    for (AudioSource* s : live_) s->system_ = nullptr;
}

int AudioSystem::Register(AudioSource& source) {
    const int id = nextSourceId_++;
    sources_[id] = SourceEntry{source.gameObject().Path(), &source};
    live_.push_back(&source);
    return id;
}

void AudioSystem::Unregister(int sourceId, std::string finalPath) {
    auto it = sources_.find(sourceId);
    if (it == sources_.end() || !it->second.source) return;
    std::erase(live_, it->second.source);
    it->second.source = nullptr;
    if (!finalPath.empty()) it->second.path = std::move(finalPath);
    dead_.push_back(sourceId);
    if (dead_.size() > kRememberedDeadSources) {
        sources_.erase(dead_.front());
        dead_.pop_front();
    }
}

std::string AudioSystem::SourceName(int sourceId) const {
    auto it = sources_.find(sourceId);
    if (it == sources_.end()) return {};
    // A live object may have been renamed or moved since it registered.
    return it->second.source ? it->second.source->gameObject().Path() : it->second.path;
}

void AudioSystem::PauseAll(bool paused) {
    if (paused == allPaused_) return;
    allPaused_ = paused;
    for (AudioSource* s : live_) s->Hold(paused);
}

void AudioSystem::OnFrameEnd() {
    for (AudioSource* s : live_) s->Sync();
    const TimeState& t = engine_.time();
    // The clock in double from the second frame on, so long runs do not drift by float rounding.
    const double dt =
        lastUnscaledTime_ < 0 ? static_cast<double>(t.unscaledDeltaTime) : t.unscaledTime - lastUnscaledTime_;
    lastUnscaledTime_ = t.unscaledTime;
    device_.Advance(dt);  // does nothing while a sound card pulls from the mixer
}

}  // namespace engine
