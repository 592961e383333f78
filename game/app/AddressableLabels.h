#pragma once
// The five catalogue labels the app looks up at start, each holding one kind of asset, and the
// label-by-label look-up of their locations that both catalogue modules run.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/content/Catalog.h"

// One kind of catalogue asset: the class a load gives back and the catalogue's name for the kind.
struct AssetKind {
    std::type_index type;
    std::string name;         // in messages, e.g. "AudioClip"
    std::string catalogKind;  // as the manifest writes it, e.g. "audio"

    template <class T>
    static AssetKind Of(std::string name, std::string catalogKind) {
        return {std::type_index(typeid(T)), std::move(name), std::move(catalogKind)};
    }
};

// Label to kind, in look-up order.
using AddressableLabelsAndTypes = std::vector<std::pair<std::string, AssetKind>>;

namespace AddressableLabels {
// "Audios", "Sprites", "SpriteAtlas", "Json", "GamePrefabs": the app facade's module.
AddressableLabelsAndTypes FacadeOrder();
// "GamePrefabs", "Sprites", "SpriteAtlas", "Json", "Audios": AddressablesHelper.
AddressableLabelsAndTypes HelperOrder();
}  // namespace AddressableLabels

// The name of an asset class in messages: that of one of the five kinds, or the compiler's name.
std::string AssetKindName(std::type_index type);

// Asks the catalogue for the locations of each label in turn, the next one only once the previous
// answer is in, and reports every answer (null when the label gave no result), then the end.
// Destroying it cancels a look-up still in flight; nothing is reported after that.
class LocationLookup {
public:
    using Answer = std::function<void(const std::string& label, const AssetKind& kind,
                                      const std::vector<engine::CatalogEntry>* found)>;

    LocationLookup(AddressableLabelsAndTypes labels, Answer onAnswer, std::function<void()> onDone);
    ~LocationLookup();
    LocationLookup(const LocationLookup&) = delete;
    LocationLookup& operator=(const LocationLookup&) = delete;

    bool Done() const { return next_ >= labels_.size(); }

private:
    void AskNext();

    AddressableLabelsAndTypes labels_;
    Answer onAnswer_;
    std::function<void()> onDone_;
    size_t next_ = 0;
    engine::LoadHandle<std::vector<engine::CatalogEntry>> pending_;
};

// The first location whose catalogue path contains `name` (case-sensitive); null when none does.
const engine::CatalogEntry* FirstLocationContaining(const std::vector<engine::CatalogEntry>& locations,
                                                    const std::string& name);
