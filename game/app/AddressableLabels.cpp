/*
 * Defines the five label and kind pairs and runs their look-up one at a time. LocationLookup keeps
 * its place in next_: AskNext requests that label, and the completion callback reports the answer,
 * advances, and asks again or reports the end. FirstLocationContaining then searches the lists
 * this yields.
 */
#include "app/AddressableLabels.h"

#include "engine/content/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/content/Template.h"

namespace {
AssetKind Audios() { return AssetKind::Of<engine::AudioClip>("AudioClip", "audio"); }
AssetKind Sprites() { return AssetKind::Of<engine::Sprite>("Sprite", "sprite"); }
AssetKind Atlases() { return AssetKind::Of<engine::SpriteAtlas>("SpriteAtlas", "atlas"); }
AssetKind Texts() { return AssetKind::Of<engine::TextAsset>("TextAsset", "text"); }
AssetKind Templates() { return AssetKind::Of<engine::TemplateAsset>("TemplateAsset", "template"); }
}  // namespace

namespace AddressableLabels {
AddressableLabelsAndTypes FacadeOrder() {
    return {{"Audios", Audios()}, {"Sprites", Sprites()}, {"SpriteAtlas", Atlases()}, {"Json", Texts()},
            {"GamePrefabs", Templates()}};
}
// The same pairs as FacadeOrder; only the order of asking differs.
AddressableLabelsAndTypes HelperOrder() {
    return {{"GamePrefabs", Templates()}, {"Sprites", Sprites()}, {"SpriteAtlas", Atlases()}, {"Json", Texts()},
            {"Audios", Audios()}};
}
}  // namespace AddressableLabels

std::string AssetKindName(std::type_index type) {
    for (const AssetKind& k : {Audios(), Sprites(), Atlases(), Texts(), Templates()})
        if (k.type == type) return k.name;
    // Any other type falls back to the implementation's own name, which may be hard to read.
    return type.name();
}

LocationLookup::LocationLookup(AddressableLabelsAndTypes labels, Answer onAnswer, std::function<void()> onDone)
    : labels_(std::move(labels)), onAnswer_(std::move(onAnswer)), onDone_(std::move(onDone)) {
    // With no labels the end is reported before the constructor returns, so onDone must not rely
    // on the owner already holding this object.
    if (labels_.empty()) {
        if (onDone_) onDone_();
        return;
    }
    AskNext();
}

LocationLookup::~LocationLookup() { pending_.Release(); }

// Needs next_ to be below the label count; the constructor and the callback both check that before
// calling.
void LocationLookup::AskNext() {
    const auto& [label, kind] = labels_[next_];
    engine::Catalog& catalog = engine::Engine::Current().Module<engine::Catalog>();
    pending_ = catalog.LoadLocations(label, kind.catalogKind);
    // Released with this object, so the callback never outlives it.
    pending_.OnCompleted([this](engine::LoadHandle<std::vector<engine::CatalogEntry>> answer) {
        const auto& [doneLabel, doneKind] = labels_[next_];
        // Held in a local so the list stays alive while onAnswer_ reads it through a plain
        // pointer.
        const std::shared_ptr<std::vector<engine::CatalogEntry>> found = answer.Result();
        onAnswer_(doneLabel, doneKind, found ? found.get() : nullptr);
        // Moves on only after the answer is reported: with five labels, Done is still false during
        // the fifth answer and already true when onDone_ runs.
        ++next_;
        if (next_ < labels_.size())
            AskNext();
        else if (onDone_)
            onDone_();
    });
}

// A plain substring test in list order: "cat" picks "concat.png" if that comes before "cat.png",
// and an empty name picks the first location. The result points into the caller's list and is good
// only while that list is unchanged.
const engine::CatalogEntry* FirstLocationContaining(const std::vector<engine::CatalogEntry>& locations,
                                                    const std::string& name) {
    for (const engine::CatalogEntry& location : locations)
        if (location.path.find(name) != std::string::npos) return &location;
    return nullptr;
}
