// Pictures: the decoder every picture of the catalogue and every saved drawing goes through.
#include <span>

#include "FuzzSupport.h"
#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const auto texture = engine::Texture::LoadPngMemory(std::span<const uint8_t>(data, size), "fuzz");
    if (texture) texture->GetPixel(texture->Width() - 1, texture->Height() - 1);
    return 0;
}
