/*
 * Teaches the catalog to load audio clips, textures, sprite atlases and sprites, each through a
 * callback registered under a kind name and a C++ type. Textures and sprites go through the
 * deferred PNG load, while an atlas reads its JSON list, loads the pictures it names and packs
 * them. The atlas callback holds a reference to the catalog, so it must not be called after the
 * catalog is gone.
 */
#include "engine/loaders/MediaLoaders.h"

#include <typeindex>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/content/Assets.h"
#include "engine/content/Catalog.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Drops the folders and the last extension: "ui/icons.v2.png" gives "icons.v2". A leading dot is
// no extension, so ".icons" stays whole.
std::string StemOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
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
                                    return Texture::LoadPngDeferred(file);
                                });
    // An atlas file names its pictures, relative to itself: {"images": {"name": "file.png", ...}}.
    catalog.RegisterAssetLoader(
        "atlas", std::type_index(typeid(SpriteAtlas)),
        [&catalog](const std::filesystem::path& file, const CatalogEntry& e) -> std::shared_ptr<void> {
            std::string text, why;
            if (!ReadTextFile(file, text, &why)) {
                log::Error("Sprite atlas '" + e.file + "': the file " + why);
                return nullptr;
            }
            // Parsing with exceptions off turns broken JSON into a discarded value, which is not
            // an object, so it ends in the same error as a wrong layout.
            const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
            if (!j.is_object() || !j.contains("images") || !j["images"].is_object()) {
                log::Error("Sprite atlas '" + e.file + "': expected {\"images\": {\"name\": \"file.png\"}}");
                return nullptr;
            }
            std::vector<std::pair<std::string, std::shared_ptr<Texture>>> images;
            for (auto& [name, value] : j["images"].items()) {
                if (!value.is_string()) continue;
                // The pictures sit beside the atlas, inside the same content root.
                const std::string picture =
                    (std::filesystem::path(e.file).parent_path() / value.get<std::string>()).string();
                // For an atlas at "ui/set.json", the value "a.png" is looked up as "ui/a.png"
                // under the entry's root. An empty result means failure, with the reason in `why`.
                const std::filesystem::path found = catalog.ResolveContentFile(picture, e.root, &why);
                if (found.empty()) {
                    log::Error("Sprite atlas '" + e.file + "': picture '" + name + "' ('" + picture + "') " + why);
                    // One missing picture costs only itself; the atlas is still packed from the
                    // others.
                    continue;
                }
                if (auto t = Texture::LoadPng(found)) images.emplace_back(name, std::move(t));
            }
            // The atlas is named after the entry's path, not its file, and is packed even when no
            // picture could be loaded.
            return SpriteAtlas::Pack(StemOf(e.path), images);
        });
    catalog.RegisterAssetLoader("sprite", std::type_index(typeid(Sprite)),
                                [](const std::filesystem::path& file, const CatalogEntry& e) -> std::shared_ptr<void> {
                                    // Decoded when first drawn or read: most pictures of a scene wait
                                    // in panels and games that are not showing.
                                    auto texture = Texture::LoadPngDeferred(file);
                                    if (!texture) return nullptr;
                                    // Pivot and pixel scale come from the catalog entry, since the
                                    // picture file is not asked for them.
                                    return Sprite::Whole(StemOf(e.path), std::move(texture), e.pivot, e.ppu);
                                });
}

}  // namespace engine
