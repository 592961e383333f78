#pragma once
// Pictures and timing helpers the drawing benchmarks share.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "engine/backend/Renderer.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace bench {

// The GL driver draws when it gets round to it; reading one pixel back makes the timing include
// the drawing itself.
inline void Finish(engine::Renderer& renderer) {
    SDL_Rect one{0, 0, 1, 1};
    uint32_t pixel = 0;
    SDL_RenderReadPixels(SDL_GetRenderer(renderer.Window()), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
}

// A round, soft-edged picture like the balloons the game draws most.
inline std::shared_ptr<engine::Texture> Disc(int side, engine::Rgba8 colour) {
    auto t = engine::Texture::Create(side, side);
    const float r = side * 0.5f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float a = engine::Clamp01(r - engine::Vec2::Distance({x + 0.5f, y + 0.5f}, {r, r}));
            t->SetPixel(x, y, {colour.r, colour.g, colour.b, static_cast<uint8_t>(a * 255)});
        }
    return t;
}

}  // namespace bench
