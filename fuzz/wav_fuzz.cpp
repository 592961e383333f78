// Sounds: WAV (every sample format it takes) decoding and the conversion to the mixer's format. The
// decoder is chosen by the first bytes; the seeds of this target are wav files.
#include <span>

#include "FuzzSupport.h"
#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    engine::AudioClip::LoadMemory(std::span<const uint8_t>(data, size), "fuzz.wav");
    return 0;
}
