#pragma once
// The content catalogue: every asset the game loads by address, listed in `catalog.json` under one or
// more content roots:
//
//   {"assets":[{"path":"Assets/GamePrefabs/Letters.template.json","file":"templates/Letters.template.json",
//               "label":"GamePrefabs","kind":"template"}, ...]}
//
// A request names an asset by a string that occurs in its path (case-sensitive); the first matching
// location in manifest order wins. Loads complete at the start of a later frame than the request
// (the catalogue is an engine module), and a location loaded twice shares one object while anyone
// holds it. Asset kinds are pluggable: each kind's owner registers a loader for it.
//
// An entry's file stays inside its content root: an entry naming an absolute path or climbing out
// with `..` is skipped with an error line when its manifest is read, and a file reached through a
// link that leads out of the root is refused when it is loaded.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/NextFrameRequests.h"

namespace engine {

struct CatalogEntry {
    std::string path;   // the location string requests match against
    std::string file;   // relative to a content root
    std::string label;  // "GamePrefabs", "Sprites", "SpriteAtlas", "Json", "Audios"
    std::string kind;   // "template", "text", "data", "sprite", "atlas", "audio", "texture", ...
    size_t root = 0;    // index of the content root whose manifest lists it
    float ppu = 100;    // pictures: pixels per world unit
    Vec2 pivot{0.5f, 0.5f};  // pictures: the point they are placed by (0,0 bottom-left)
    bool operator==(const CatalogEntry&) const = default;
};

enum class LoadStatus { None, Succeeded, Failed };

namespace catalog_detail {
struct LoadState {
    LoadStatus status = LoadStatus::None;
    bool done = false;
    bool released = false;
    std::shared_ptr<void> result;
    std::string error;
    std::vector<std::function<void()>> completed;
};
}  // namespace catalog_detail

// The holder's view of one load. Copies share the load; Release() ends it for all of them.
template <class T>
class LoadHandle {
public:
    LoadHandle() = default;
    explicit LoadHandle(std::shared_ptr<catalog_detail::LoadState> s) : state_(std::move(s)) {}

    bool Valid() const { return state_ && !state_->released; }
    // An empty handle counts as done, so that a routine waiting on it never hangs.
    bool IsDone() const { return !state_ || state_->done; }
    LoadStatus Status() const { return state_ ? state_->status : LoadStatus::None; }
    float PercentComplete() const { return IsDone() ? 1.0f : 0.0f; }
    // The asset once the load has succeeded; null before that, on failure and after release.
    std::shared_ptr<T> Result() const {
        if (!state_ || state_->status != LoadStatus::Succeeded) return nullptr;
        return std::static_pointer_cast<T>(state_->result);
    }
    // Why the load failed; empty otherwise.
    const std::string& OperationException() const {
        static const std::string none;
        return state_ ? state_->error : none;
    }
    // Called once when the load completes, on the main thread (at once when it already has). A load
    // released before it completes calls nothing.
    void OnCompleted(std::function<void(LoadHandle<T>)> fn) const {
        if (!state_ || !fn) return;
        if (state_->done) {
            if (!state_->released) fn(*this);
            return;
        }
        std::weak_ptr<catalog_detail::LoadState> weak = state_;
        state_->completed.push_back([fn = std::move(fn), weak] {
            if (auto s = weak.lock()) fn(LoadHandle<T>(s));
        });
    }
    // Lets go of the asset (it is freed when nobody else holds it); an unfinished load is cancelled.
    void Release() {
        if (!state_) return;
        if (!state_->done) {
            state_->done = true;
            state_->status = LoadStatus::Failed;
            state_->error = "Released before it completed";
        }
        state_->released = true;
        state_->result.reset();
        state_->completed.clear();
        state_.reset();
    }

private:
    std::shared_ptr<catalog_detail::LoadState> state_;
};

class Catalog : public EngineModule {
public:
    // Makes the asset of one kind from its file; returns null (after logging why) when it cannot.
    using Loader = std::function<std::shared_ptr<void>(const std::filesystem::path& file, const CatalogEntry&)>;

    // Joins the engine's frame; the catalogue must not outlive the engine (engine.Module<Catalog>()
    // gives one the engine owns). Loaders for "template", "text" and "data" are built in.
    explicit Catalog(Engine& engine);
    ~Catalog() override;
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    // Reads `catalog.json` and then `catalog.generated.json` (written by the content build) of each
    // root, in order, and joins their entries. Files are looked up under
    // the entry's own root first, then under every root in order, so a source manifest may list files
    // generated into the build tree. False (after an error line) when no root has a readable manifest.
    bool Open(std::vector<std::filesystem::path> roots);
    const std::vector<CatalogEntry>& Entries() const { return entries_; }
    const std::vector<std::filesystem::path>& Roots() const { return roots_; }
    // A content file by its path relative to a root, looked up under `preferredRoot` first and then
    // under every root in order. The file must stay inside the root it is found in: an absolute path,
    // a `..` that climbs out, or a link that leads out is refused. Empty when there is no such file,
    // with `error` (when given) saying why, worded to follow the file's name ("was not found").
    std::filesystem::path ResolveContentFile(std::string_view relative, size_t preferredRoot = 0,
                                             std::string* error = nullptr) const;
    // The same, except that an absolute path (a file named on the command line) is taken as it stands.
    std::filesystem::path ResolveFile(std::string_view path, size_t preferredRoot = 0,
                                      std::string* error = nullptr) const;

    // `type` is the class the loader returns; typed loads of that class pick entries of `kind`.
    void RegisterAssetLoader(std::string kind, std::type_index type, Loader loader);
    // The kind an asset class is listed as ("" when no loader serves it).
    std::string KindOf(std::type_index type) const;
    // The first entry of `kind` whose path contains `address`.
    const CatalogEntry* FindEntry(std::string_view address, std::string_view kind) const;

    template <class T>
    LoadHandle<T> LoadAsset(std::string address);
    template <class T>
    LoadHandle<T> LoadAssetAt(CatalogEntry location);
    // Every asset of T's kind whose path contains one of the names (name by name, in manifest order;
    // a location matching two names is loaded twice), as one operation.
    template <class T>
    LoadHandle<std::vector<std::shared_ptr<T>>> LoadAssets(std::vector<std::string> addresses);
    template <class T>
    LoadHandle<std::vector<std::shared_ptr<T>>> LoadAssetsAt(std::vector<CatalogEntry> locations);
    // The locations of a label (optionally of one kind only), in manifest order. A label without
    // any fails quietly with an error text starting with kNoLocations.
    static const std::string kNoLocations;
    LoadHandle<std::vector<CatalogEntry>> LoadLocations(std::string label, std::string kind = "");

    // Loads at once: the dependencies of templates and data assets load with them. An exact path
    // wins over a substring match. Null with `error` set when it cannot.
    std::shared_ptr<void> LoadNow(std::type_index type, std::string_view address, std::string* error = nullptr);
    template <class T>
    std::shared_ptr<T> LoadNow(std::string_view address, std::string* error = nullptr) {
        return std::static_pointer_cast<T>(LoadNow(std::type_index(typeid(T)), address, error));
    }
    // The catalogue path of a loaded asset that is still alive ("" for anything else).
    std::string PathOf(const void* asset) const;
    size_t PendingCount() const { return pending_.size(); }

    void OnFrameBegin() override;

private:
    using Job = std::function<std::shared_ptr<void>(std::string& error)>;
    std::shared_ptr<catalog_detail::LoadState> Request(Job job);
    std::shared_ptr<void> Load(std::type_index type, std::string_view address, bool exactFirst, std::string& error);
    std::shared_ptr<void> LoadEntry(const CatalogEntry& entry, std::type_index wanted, std::string& error);
    bool LoadEntries(const std::vector<CatalogEntry>& entries, std::type_index wanted,
                     std::vector<std::shared_ptr<void>>& out, std::string& error);
    std::vector<CatalogEntry> Matching(const std::vector<std::string>& addresses, std::type_index type,
                                       std::string& error) const;
    void Remember(const void* key, const std::shared_ptr<void>& life, const std::string& path);
    void RegisterBuiltInLoaders();
    bool ReadManifest(const std::filesystem::path& manifest, size_t root);

    struct KindLoader {
        std::type_index type;
        Loader load;
    };
    struct Pending {
        std::shared_ptr<catalog_detail::LoadState> state;
        Job job;
    };
    struct Known {
        std::string path;
        std::weak_ptr<void> life;
    };

    Engine& engine_;
    std::vector<std::filesystem::path> roots_;
    std::vector<CatalogEntry> entries_;
    std::map<std::string, KindLoader, std::less<>> loaders_;
    std::map<std::type_index, std::string> kindOfType_;
    std::unordered_map<std::string, std::weak_ptr<void>> cache_;  // by location path
    std::unordered_map<const void*, Known> pathOf_;
    std::vector<std::string> loadingNow_;  // locations being loaded at once, to catch cycles
    NextFrameRequests<Pending> pending_;
};

template <class T>
LoadHandle<T> Catalog::LoadAsset(std::string address) {
    return LoadHandle<T>(Request([this, address = std::move(address)](std::string& error) {
        return Load(std::type_index(typeid(T)), address, false, error);
    }));
}

template <class T>
LoadHandle<T> Catalog::LoadAssetAt(CatalogEntry location) {
    return LoadHandle<T>(Request([this, location = std::move(location)](std::string& error) {
        return LoadEntry(location, std::type_index(typeid(T)), error);
    }));
}

template <class T>
LoadHandle<std::vector<std::shared_ptr<T>>> Catalog::LoadAssetsAt(std::vector<CatalogEntry> locations) {
    return LoadHandle<std::vector<std::shared_ptr<T>>>(
        Request([this, locations = std::move(locations)](std::string& error) -> std::shared_ptr<void> {
            std::vector<std::shared_ptr<void>> raw;
            if (!LoadEntries(locations, std::type_index(typeid(T)), raw, error)) return nullptr;
            auto out = std::make_shared<std::vector<std::shared_ptr<T>>>();
            for (auto& p : raw) out->push_back(std::static_pointer_cast<T>(p));
            return out;
        }));
}

template <class T>
LoadHandle<std::vector<std::shared_ptr<T>>> Catalog::LoadAssets(std::vector<std::string> addresses) {
    return LoadHandle<std::vector<std::shared_ptr<T>>>(
        Request([this, addresses = std::move(addresses)](std::string& error) -> std::shared_ptr<void> {
            const std::vector<CatalogEntry> found = Matching(addresses, std::type_index(typeid(T)), error);
            std::vector<std::shared_ptr<void>> raw;
            if (found.empty() || !LoadEntries(found, std::type_index(typeid(T)), raw, error)) return nullptr;
            auto out = std::make_shared<std::vector<std::shared_ptr<T>>>();
            for (auto& p : raw) out->push_back(std::static_pointer_cast<T>(p));
            return out;
        }));
}

}  // namespace engine
