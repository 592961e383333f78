#pragma once
// The engine's audio module: one output and its mixer, the virtual clock that drives a headless
// mixer, and the names of the sources behind the start timeline. Reach it with
// `engine.Module<AudioSystem>()`; audio sources create it on their first sound.
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioSource;

class AudioSystem final : public EngineModule {
public:
    // Destroyed sources keep their names this long, so old timeline entries can still be named.
    static constexpr std::size_t kRememberedDeadSources = AudioMixer::kStartHistory;

    // A headless engine mixes on its virtual clock; otherwise the sound card (or silence) plays.
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioMixer& Mixer() { return device_.Mixer(); }
    const AudioMixer& Mixer() const { return device_.Mixer(); }
    AudioDevice& Device() { return device_; }

    // Starts since the last call, oldest first (the automation driver's `sounds`).
    std::vector<AudioStart> TakeStarts() { return device_.Mixer().TakeStarts(); }
    // The path of the source's object ("" for 0 or an id never handed out). A destroyed source is
    // named by where its object was when it went.
    std::string SourceName(int sourceId) const;

    void SetMasterVolume(float volume) { device_.Mixer().SetMasterVolume(volume); }
    // Holds every source's voices (the app lost focus) without changing what they report: a held
    // source still counts as playing, so nothing waiting on it ends early.
    void PauseAll(bool paused);
    bool AllPaused() const { return allPaused_; }

    // Pushes settings written straight into source fields (animation bindings) to their voices,
    // then moves a headless mixer on by this frame's unscaled time.
    void OnFrameEnd() override;

private:
    friend class AudioSource;
    int Register(AudioSource& source);
    // `finalPath` empty: keep the path recorded at registration.
    void Unregister(int sourceId, std::string finalPath);

    struct SourceEntry {
        std::string path;              // at registration, then at destruction
        AudioSource* source = nullptr; // null once destroyed
    };

    Engine& engine_;
    AudioDevice device_;
    std::map<int, SourceEntry> sources_;
    std::vector<AudioSource*> live_;
    std::deque<int> dead_;  // oldest first, for forgetting names
    int nextSourceId_ = 1;
    double lastUnscaledTime_ = -1;  // below zero until the first frame end
    bool allPaused_ = false;
};

}  // namespace engine
