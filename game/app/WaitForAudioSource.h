#pragma once
// A wait a routine can co_await: it ends on the first frame on which the source is not playing
// (or is gone).
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"

class WaitForAudioSource {
public:
    explicit WaitForAudioSource(engine::AudioSource* audioSource) : _mAudioSource(audioSource) {}

    bool keepWaiting() const { return _mAudioSource && _mAudioSource->isPlaying(); }
    bool IsDone() const { return !keepWaiting(); }

private:
    engine::Ref<engine::AudioSource> _mAudioSource;
};
