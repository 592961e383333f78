#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/backend/Host.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

namespace engine {
namespace {

constexpr int kBufferFrames = 1024;
bool g_cardAllowed = true;

// The sound libraries under SDL write their own complaints straight to standard error while SDL
// looks for a card (a screenful of "ALSA lib ..." on a machine without one). This keeps them
// while it lasts; the caller decides what the user sees of them.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = file_ ? ::dup(STDERR_FILENO) : -1;
        if (saved_ >= 0 && ::dup2(::fileno(file_), STDERR_FILENO) < 0) {
            ::close(saved_);
            saved_ = -1;
        }
    }
    ~StderrCapture() { Release(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Gives standard error back and returns what was written meanwhile.
    std::string Release() {
        std::string text;
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
            std::rewind(file_);
            char buf[4096];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;) text.append(buf, n);
        }
        if (file_) std::fclose(file_);
        file_ = nullptr;
        return text;
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

void FillFromMixer(void* user, Uint8* stream, int bytes) {
    // SDL hands us a buffer in the float format we asked for.
    auto* mixer = static_cast<AudioMixer*>(user);
    mixer->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * 2));
}

// Drivers that accept a device but play into nothing: treat them as having no card, so the
// virtual clock (not a timer thread) decides what is heard.
bool IsSilentDriver(const char* driver) {
    const std::string_view name = driver != nullptr ? driver : "";
    return name == "dummy" || name == "disk";
}

// Opens the default output, or returns 0 with the reason.
SDL_AudioDeviceID OpenDevice(AudioMixer& mixer, std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return 0;
    }
    if (IsSilentDriver(SDL_GetCurrentAudioDriver())) {
        why = std::string("audio driver '") + SDL_GetCurrentAudioDriver() + "'";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &FillFromMixer;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the card wants behind our callback.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    SDL_PauseAudioDevice(device, 0);
    return device;
}

}  // namespace

void SetSoundCardAllowed(bool allowed) { g_cardAllowed = allowed; }
TOBBI_STATIC_RESET(SoundCardAllowed, [] { g_cardAllowed = true; });

AudioDevice::AudioDevice(AudioOutput output) {
    if (output != AudioOutput::Device) return;
    if (!g_cardAllowed) {
        log::Info("Sound is off: no sound device is opened");
        return;
    }
    std::string why;
    StderrCapture capture;
    device_ = OpenDevice(mixer_, why);
    // What the sound libraries said is detail for --verbose; the one line that matters is ours.
    std::istringstream said(capture.Release());
    for (std::string line; std::getline(said, line);)
        if (!line.empty()) log::Info("Sound: " + line);
    if (device_ == 0) log::Warning("No sound device (" + why + "): the game runs silent");
}

AudioDevice::~AudioDevice() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for a running callback, so the mixer is free after
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Advance(double seconds) {
    if (HasDevice() || !std::isfinite(seconds) || seconds <= 0) return;
    clock_ += seconds;
    // A hair of tolerance so sixty steps of 1/60 s land on exactly one second's frames.
    const auto target = static_cast<std::int64_t>(std::floor(clock_ * AudioMixer::kSampleRate + 1e-6));
    std::int64_t frames = target - clockFrames_;
    clockFrames_ = target;

    scratch_.resize(static_cast<std::size_t>(kBufferFrames) * 2);
    while (frames > 0) {
        const int chunk = static_cast<int>(std::min<std::int64_t>(frames, kBufferFrames));
        mixer_.Mix(scratch_.data(), chunk);
        const std::size_t room = kRecordCapFrames * 2 - std::min(recorded_.size(), kRecordCapFrames * 2);
        const std::size_t keep = recording_ ? std::min(room, static_cast<std::size_t>(chunk) * 2) : 0;
        recorded_.insert(recorded_.end(), scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(keep));
        frames -= chunk;
    }
}

}  // namespace engine
