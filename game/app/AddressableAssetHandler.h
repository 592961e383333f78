#pragma once
// The app facade's catalogue module: at creation it looks up the locations of its labels, then
// turns short names into loads of the first location whose path contains the name. The caller
// owns every handle it gets and releases it.
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "app/AddressableLabels.h"
#include "app/Log.h"
#include "engine/content/Catalog.h"
#include "engine/core/Engine.h"

class AddressableAssetHandler {
public:
    // Starts the look-ups and returns before they finish.
    explicit AddressableAssetHandler(AddressableLabelsAndTypes addressableLabelsAndType);
    AddressableAssetHandler(const AddressableAssetHandler&) = delete;
    AddressableAssetHandler& operator=(const AddressableAssetHandler&) = delete;

    // An empty (invalid) handle, after a log line, when nothing can be loaded.
    template <class T>
    engine::LoadHandle<T> Load(const std::string& assetName);
    // Every location of T's kind that contains one of the names, name by name, as one load.
    template <class T>
    engine::LoadHandle<std::vector<std::shared_ptr<T>>> Load(const std::vector<std::string>& assetNames);

    bool LookupsDone() const { return _lookup->Done(); }

private:
    // Null, after "No label found", when the kind has no locations (yet).
    const std::vector<engine::CatalogEntry>* LocationsOf(std::type_index type) const;
    static engine::Catalog& Catalog() { return engine::Engine::Current().Module<engine::Catalog>(); }

    std::map<std::type_index, std::vector<engine::CatalogEntry>> _iResorucesLocations;
    std::unique_ptr<LocationLookup> _lookup;  // after the map, so it goes first
};

template <class T>
engine::LoadHandle<T> AddressableAssetHandler::Load(const std::string& assetName) {
    const std::vector<engine::CatalogEntry>* locations = LocationsOf(typeid(T));
    if (!locations) return {};
    if (const engine::CatalogEntry* location = FirstLocationContaining(*locations, assetName)) {
        Log::Print("Loading asset: " + location->path);
        return Catalog().LoadAssetAt<T>(*location);
    }
    Log::PrintError("No asset found: " + assetName);
    return {};
}

template <class T>
engine::LoadHandle<std::vector<std::shared_ptr<T>>> AddressableAssetHandler::Load(
    const std::vector<std::string>& assetNames) {
    const std::vector<engine::CatalogEntry>* locations = LocationsOf(typeid(T));
    if (!locations) return {};
    std::vector<engine::CatalogEntry> matching;
    for (const std::string& name : assetNames)
        for (const engine::CatalogEntry& location : *locations)
            if (location.path.find(name) != std::string::npos) matching.push_back(location);
    return Catalog().LoadAssetsAt<T>(std::move(matching));
}
