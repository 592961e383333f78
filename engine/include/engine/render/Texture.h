#pragma once
// An RGBA8 picture in CPU memory. The CPU pixels are the source of truth: painting code writes
// them and marks what it changed, and the renderer uploads only the changed rectangle before it
// next draws the texture. Alpha is straight (not premultiplied) everywhere in the engine.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// One pixel as stored: red, green, blue, alpha, one byte each, in this order in memory.
struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};

Rgba8 ToRgba8(Color c);
Color ToColor(Rgba8 p);

// A rectangle of whole pixels; x, y is the top-left corner.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool Empty() const { return w <= 0 || h <= 0; }
    constexpr bool operator==(const PixelRect&) const = default;
    // The smallest rectangle holding both; an empty side is ignored.
    static PixelRect Union(PixelRect a, PixelRect b);
    static PixelRect Intersect(PixelRect a, PixelRect b);
};

enum class FilterMode { Linear, Nearest };

struct GpuTexture;  // the renderer's copy; defined by the backend

class Texture {
public:
    // Larger sides are refused: they would only come from broken input.
    static constexpr int kMaxSide = 8192;

    // A texture of the given size filled with `fill`. A bad size logs an error and gives 0x0.
    Texture(int width, int height, Rgba8 fill = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> Create(int width, int height, Rgba8 fill = {});
    // `rgba` must hold width * height * 4 bytes; otherwise nullptr and an error line.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
    // PNG. Failure gives nullptr and one error line.
    static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& path);
    static std::shared_ptr<Texture> LoadPngMemory(std::span<const uint8_t> bytes, std::string name = "memory");

    // Written to a temporary file beside `path`, then renamed, so a crash never leaves half a file.
    bool SavePng(const std::filesystem::path& path) const;
    std::vector<uint8_t> EncodePng() const;  // empty on failure

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool InBounds(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Outside the texture: GetPixel gives transparent black, SetPixel does nothing and says false.
    Rgba8 GetPixel(int x, int y) const;
    bool SetPixel(int x, int y, Rgba8 p);  // marks the pixel dirty
    void Fill(Rgba8 p);                    // marks everything dirty

    // Raw rows, top row first, width * 4 bytes each. Whoever writes here calls MarkDirty.
    std::span<uint8_t> Pixels() { return pixels_; }
    std::span<const uint8_t> Pixels() const { return pixels_; }

    void MarkDirty(PixelRect rect);  // clipped to the texture
    void MarkAllDirty();
    PixelRect DirtyRect() const { return dirty_; }

    FilterMode Filter() const { return filter_; }
    void SetFilter(FilterMode f) { filter_ = f; }

private:
    friend class Renderer;  // keeps the GPU copy and clears the dirty rectangle after an upload

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    FilterMode filter_ = FilterMode::Linear;
    std::string name_;
    // Upload state, not picture state: a renderer drawing a const texture still brings its GPU
    // copy up to date. The handle is never shared; it is a shared_ptr only so that its deleter
    // can live in the backend.
    mutable PixelRect dirty_;
    mutable std::shared_ptr<GpuTexture> gpu_;
};

}  // namespace engine
