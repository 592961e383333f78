#pragma once
// An RGBA8 picture in CPU memory. The CPU pixels are the source of truth: painting code writes
// them and marks what it changed, and the renderer uploads only the changed rectangle before it
// next draws the texture. Alpha is straight (not premultiplied) everywhere in the engine.
//
// A picture read from a file can be read again, so once the renderer has uploaded it, it keeps no
// CPU copy unless something paints or reads it: writing (SetPixel, Fill, the mutable Pixels(),
// MarkDirty) marks it kept by itself, and code that reads a picture's pixels calls KeepPixels()
// when it takes the picture. A read after the copy was let go decodes the file again (and keeps
// it from then on). Textures made in memory always keep their pixels: nothing could restore them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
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
    // PNG whose pixels are decoded when first needed (drawn or read): loading reads only the
    // header, so pictures of what is not shown yet cost neither time nor memory. A file whose
    // header is bad gives nullptr and an error line at once; one whose pixels turn out broken
    // when they are decoded gives a transparent picture and an error line then.
    static std::shared_ptr<Texture> LoadPngDeferred(const std::filesystem::path& path);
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

    // Raw rows, top row first, width * 4 bytes each. Whoever writes here calls MarkDirty. Taking
    // the writable rows marks the picture kept: what is written there exists nowhere else.
    std::span<uint8_t> Pixels() {
        Touch(true);
        return pixels_;
    }
    std::span<const uint8_t> Pixels() const {
        Touch(false);
        return pixels_;
    }

    void MarkDirty(PixelRect rect);  // clipped to the texture
    void MarkAllDirty();
    PixelRect DirtyRect() const { return dirty_; }

    // Kept for painting: the CPU copy stays after uploads. Call it when a painter or reader takes
    // the picture, so that its later reads need no second decode. Never undone.
    void KeepPixels() const { keep_ = true; }
    bool PixelsKept() const { return keep_; }
    // False while the CPU copy is let go (after an upload) or not decoded yet; any pixel access
    // brings it.
    bool HasPixels() const { return !dropped_; }
    // How the pixels are read again once let go: width * height * 4 bytes, or empty on failure.
    // LoadPng sets one; a texture without one keeps its pixels.
    using PixelSource = std::function<std::vector<uint8_t>()>;
    void SetPixelSource(PixelSource source) { source_ = std::move(source); }
    bool HasPixelSource() const { return static_cast<bool>(source_); }

    FilterMode Filter() const { return filter_; }
    void SetFilter(FilterMode f) { filter_ = f; }

private:
    friend class Renderer;  // keeps the GPU copy and clears the dirty rectangle after an upload

    // The renderer calls these around an upload: the pixels back if they were let go, and let go
    // again afterwards when nothing keeps them.
    void EnsurePixels() const {
        if (dropped_) Restore(false);
    }
    void LetPixelsGoAfterUpload() const;
    void Touch(bool writing) const {
        if (dropped_) Restore(true);
        if (writing) keep_ = true;
    }
    void Restore(bool forAccess) const;
    void FillPixels(Rgba8 c);
    static PixelSource FileSource(const std::filesystem::path& path, int width, int height);

    int width_ = 0;
    int height_ = 0;
    // Mutable: letting the copy go and reading it back are storage, not picture state.
    mutable std::vector<uint8_t> pixels_;
    mutable bool keep_ = false;
    mutable bool dropped_ = false;
    mutable bool decoded_ = true;  // false until a deferred picture's pixels are first decoded
    PixelSource source_;
    FilterMode filter_ = FilterMode::Linear;
    std::string name_;
    // Upload state, not picture state: a renderer drawing a const texture still brings its GPU
    // copy up to date. The handle is never shared; it is a shared_ptr only so that its deleter
    // can live in the backend.
    mutable PixelRect dirty_;
    mutable std::shared_ptr<GpuTexture> gpu_;
};

}  // namespace engine
