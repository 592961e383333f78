#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioMixer.h"

// One device buffer's worth of mixing with a handful, a busy scene's worth and a full house of voices.
static void BM_MixBuffer(benchmark::State& state) {
    std::vector<float> samples(48000 * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.01f);
    auto clip = engine::AudioClip::FromSamples("tone", std::move(samples));
    engine::AudioMixer mixer;
    for (int v = 0; v < state.range(0); ++v) mixer.Play(clip, 0.1f, 1.0f + 0.05f * static_cast<float>(v), true, v);
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        mixer.Mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(16)->Arg(64);

