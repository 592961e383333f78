/*
 * Registers with a catalog the functions that turn files into sounds, textures and sprites. Each
 * loader returns a shared_ptr<void>, which drops the type, so the type_index registered beside it
 * must name the class really returned.
 */
#include "engine/AssetLoaders.h"

#include <typeindex>

#include "engine/AudioClip.h"
#include "engine/Catalog.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace engine {

namespace {
std::string StemOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // Folders go first, so a dot in a folder name can't be taken for the extension:
    // "a.b/star.big.png" gives "star.big".
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // A leading dot is kept, so ".png" stays ".png" instead of becoming an empty name.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}
}  // namespace

void RegisterMediaLoaders(Catalog& catalog) {
    catalog.RegisterAssetLoader("audio", std::type_index(typeid(AudioClip)),
                                [](const std::filesystem::path& file, const CatalogEntry&) -> std::shared_ptr<void> {
                                    return AudioClip::LoadFile(file);
                                });
    catalog.RegisterAssetLoader("texture", std::type_index(typeid(Texture)),
                                [](const std::filesystem::path& file, const CatalogEntry&) -> std::shared_ptr<void> {
                                    return Texture::LoadPng(file);
                                });
    catalog.RegisterAssetLoader("sprite", std::type_index(typeid(Sprite)),
                                [](const std::filesystem::path& file, const CatalogEntry& e) -> std::shared_ptr<void> {
                                    auto texture = Texture::LoadPng(file);
                                    // A null texture ends the load here, before a sprite is built
                                    // around it.
                                    if (!texture) return nullptr;
                                    // The name comes from the entry's path, not from the file
                                    // opened.
                                    return Sprite::Whole(StemOf(e.path), std::move(texture), e.pivot, e.ppu);
                                });
}

}  // namespace engine
