/*
 * Stores the catalogue locations found for each label under the asset's type, and hands the list
 * for a type to the Load templates, which search it by name.
 */
#include "app/AddressableAssetHandler.h"

#include <utility>

AddressableAssetHandler::AddressableAssetHandler(AddressableLabelsAndTypes addressableLabelsAndType) {
    // The callback writes through this object, which works because it cannot be copied and the
    // look-up is destroyed before the map. An answer replaces the list of its kind, so of two
    // labels with one kind the later would win.
    _lookup = std::make_unique<LocationLookup>(
        std::move(addressableLabelsAndType),
        [this](const std::string&, const AssetKind& kind, const std::vector<engine::CatalogEntry>* found) {
            // A label without a result leaves its kind without an entry.
            if (found) _iResorucesLocations[kind.type] = *found;
        },
        nullptr);
}

const std::vector<engine::CatalogEntry>* AddressableAssetHandler::LocationsOf(std::type_index type) const {
    // The pointer leads into the map itself; entries added for other types do not move it.
    if (auto it = _iResorucesLocations.find(type); it != _iResorucesLocations.end()) return &it->second;
    Log::PrintError("No label found: " + AssetKindName(type));
    return nullptr;
}
