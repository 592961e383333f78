#include "engine/AssetLoaders.h"

#include <typeindex>

#include "engine/AudioClip.h"
#include "engine/Catalog.h"

namespace engine {

void RegisterMediaLoaders(Catalog& catalog) {
    catalog.RegisterAssetLoader("audio", std::type_index(typeid(AudioClip)),
                                [](const std::filesystem::path& file, const CatalogEntry&) -> std::shared_ptr<void> {
                                    return AudioClip::LoadFile(file);
                                });
}

}  // namespace engine
