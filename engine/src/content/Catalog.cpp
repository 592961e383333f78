/*
 * Maps addresses to content files and turns the files into shared assets. Open fills the entry
 * list from the manifests; Load picks an entry by kind and address, and LoadEntry finds its file,
 * runs the loader registered for the kind and keeps a weak reference, so an asset is shared while
 * somebody holds it and read again afterwards. Request queues work that OnFrameBegin carries out
 * in a later frame, completing the handles given out. Loaders may call back into the catalogue, so
 * LoadEntry works on copies around them and keeps a list of loads in progress to stop cycles.
 */
#include "engine/content/Catalog.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/content/Assets.h"
#include "engine/core/Log.h"
#include "engine/content/FieldJson.h"
#include "engine/content/Template.h"
#include "engine/platform/SafeFile.h"

namespace engine {

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Why a content file name could reach outside its root, or empty when it cannot: it must be
// relative, and no `..` may climb above where it starts.
std::string FileOutsideRoot(const fs::path& file) {
    // The reasons returned are sentence endings, as callers put the file name in front of them.
    if (file.has_root_path()) return "is an absolute path";
    // Normalising first lets harmless dots through: "a/../b" becomes "b" and passes, while
    // "a/../../b" becomes "../b" and is refused. This looks at the text alone; links on disk are
    // checked in ResolveContentFile.
    const fs::path normal = file.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..") return "leads outside its content root";
    return "";
}

// "Assets/Json/Category.json" -> "Category": the file name up to its first dot.
std::string AssetName(const std::string& path) {
    const std::string file = fs::path(path).filename().string();
    return file.substr(0, file.find('.'));
}

std::shared_ptr<void> LoadTemplate(const fs::path& file, const CatalogEntry& e) {
    std::string text, why;
    if (!ReadTextFile(file, text, &why)) {
        log::Error("Template '" + e.file + "': the file " + why);
        return nullptr;
    }
    std::shared_ptr<TemplateAsset> t = ParseTemplate(text, e.file);
    // A template that does not parse stays null and counts as a failed load in LoadEntry.
    if (t) t->path = e.path;
    return t;
}

std::shared_ptr<void> LoadText(const fs::path& file, const CatalogEntry& e) {
    auto t = std::make_shared<TextAsset>();
    t->name = AssetName(e.path);
    if (std::string why; !ReadTextFile(file, t->text, &why)) {
        log::Error("Text asset '" + e.file + "': the file " + why);
        return nullptr;
    }
    return t;
}

// {"type":"BalloonDataSO","fields":{...}}; asset fields load through the catalogue at once.
std::shared_ptr<void> LoadData(Catalog& catalog, const fs::path& file, const CatalogEntry& e) {
    const std::string label = "Data asset '" + e.file + "'";
    std::string text, why;
    if (!ReadTextFile(file, text, &why)) {
        log::Error(label + ": the file " + why);
        return nullptr;
    }
    // With exceptions turned off, broken JSON gives a discarded value that is not an object, so
    // the check below reports it like any other wrong shape.
    const json j = json::parse(text, nullptr, false);
    const auto typeIt = j.is_object() ? j.find("type") : j.end();
    if (!j.is_object() || typeIt == j.end() || !typeIt->is_string()) {
        log::Error(label + ": expected {\"type\":\"...\", \"fields\":{...}}");
        return nullptr;
    }
    const std::string typeName = typeIt->get<std::string>();
    const DataAssetType* type = FindDataAssetType(std::string_view(typeName));
    if (!type) {
        log::Error(label + ": unknown data asset type '" + typeName + "'");
        return nullptr;
    }
    std::shared_ptr<DataAsset> asset = type->create();
    asset->name = AssetName(e.path);
    std::vector<std::string> errors;
    // Unknown keys are errors, so a misspelt "fields" fails the load instead of leaving the asset
    // at its defaults.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type" && it.key() != "fields") errors.push_back("unknown key '" + it.key() + "'");
    if (auto f = j.find("fields"); f != j.end()) {
        CatalogLinker linker(&catalog, label);
        for (std::string& err : ReadFields(*f, [&asset](FieldVisitor& v) { asset->Fields(v); }, &linker))
            errors.push_back(std::move(err));
    }
    // Problems are collected and logged together before giving up, and a partly filled asset is
    // never handed out.
    for (const std::string& err : errors) log::Error(label + ": " + err);
    if (!errors.empty()) return nullptr;
    // The void pointer is made from a DataAsset pointer. LoadEntry casts it back to exactly that
    // type, so a derived pointer must not be returned here.
    return asset;
}

}  // namespace

Catalog::Catalog(Engine& engine) : engine_(engine) {
    engine_.AddModule(this);
    RegisterBuiltInLoaders();
}

Catalog::~Catalog() {
    // Handles share the load state and may outlive the catalogue, so every unfinished load has to
    // be marked done, or whoever waits on it would wait for ever.
    engine_.RemoveModule(this);
    // Waiting routines see the loads end; callbacks (which may hold anything) are dropped.
    for (Pending& p : pending_.TakeAll()) {
        p.state->completed.clear();
        if (p.state->done) continue;
        p.state->done = true;
        p.state->status = LoadStatus::Failed;
        p.state->error = "The catalogue was closed";
    }
}

// The lambda for "data" captures `this`, because fields of a data asset can refer to other assets
// of this catalogue.
void Catalog::RegisterBuiltInLoaders() {
    RegisterAssetLoader("template", typeid(TemplateAsset), LoadTemplate);
    RegisterAssetLoader("text", typeid(TextAsset), LoadText);
    RegisterAssetLoader("data", typeid(DataAsset),
                        [this](const fs::path& file, const CatalogEntry& e) { return LoadData(*this, file, e); });
}

bool Catalog::Open(std::vector<fs::path> roots) {
    roots_ = std::move(roots);
    // Only the entries are replaced. Assets still alive from before stay in the cache and are
    // returned for the same path.
    entries_.clear();
    bool any = false;
    // Reading order is priority, since single lookups take the first match: earlier roots come
    // first, and within a root catalog.json precedes the generated one. ReadManifest stands left
    // of || so that it runs even after one manifest was found.
    for (size_t r = 0; r < roots_.size(); ++r)
        for (const char* name : {"catalog.json", "catalog.generated.json"})
            any = ReadManifest(roots_[r] / name, r) || any;
    if (!any) {
        std::string list;
        for (const fs::path& r : roots_) list += (list.empty() ? "'" : ", '") + r.string() + "'";
        log::Error("Catalog: no readable catalog.json under " + (list.empty() ? std::string("(no roots)") : list));
    }
    return any;
}

// Returns true once the manifest has the right shape, even if some of its entries are skipped; a
// bad entry costs only itself.
bool Catalog::ReadManifest(const fs::path& manifest, size_t r) {
    const FileRead read = ReadRegularFile(manifest, kMaxTextFileBytes);
    // A root need not have both manifests.
    if (read.problem == FileProblem::Missing) return false;
    if (!read.ok()) {
        log::Error("Catalog '" + manifest.string() + "': the file " + read.error);
        return false;
    }
    const json j = json::parse(read.bytes, nullptr, false);
    const auto assets = j.is_object() ? j.find("assets") : j.end();
    if (!j.is_object() || assets == j.end() || !assets->is_array()) {
        log::Error("Catalog '" + manifest.string() + "': expected {\"assets\":[...]}");
        return false;
    }
    for (size_t i = 0; i < assets->size(); ++i) {
        const json& a = (*assets)[i];
        CatalogEntry e;
        e.root = r;
        // Leaves `out` as it was when the key is missing or not a string.
        auto str = [&a](const char* key, std::string& out) {
            const auto it = a.find(key);
            if (it == a.end() || !it->is_string()) return false;
            out = it->get<std::string>();
            return true;
        };
        if (!a.is_object() || !str("path", e.path) || !str("file", e.file) || !str("kind", e.kind)) {
            log::Error("Catalog '" + manifest.string() + "': entry " + std::to_string(i) +
                       " needs \"path\", \"file\" and \"kind\" strings");
            continue;
        }
        // Refused here already, so that a bad path shows up when the catalogue opens and not at
        // the first load.
        if (const std::string why = FileOutsideRoot(e.file); !why.empty()) {
            log::Error("Catalog '" + manifest.string() + "': entry " + std::to_string(i) + " ('" + e.path +
                       "') is skipped: its file '" + e.file + "' " + why);
            continue;
        }
        // The label is optional, so the result is ignored. In the same way a "ppu" that is not a
        // positive number, or a "pivot" that is not two numbers, leaves the entry's default in
        // place.
        str("label", e.label);
        // Pictures say how big they are in the world and where they hang from.
        if (auto it = a.find("ppu"); it != a.end() && it->is_number() && it->get<double>() > 0)
            e.ppu = it->get<float>();
        if (auto it = a.find("pivot"); it != a.end() && it->is_array() && it->size() == 2 && (*it)[0].is_number() &&
                                       (*it)[1].is_number())
            e.pivot = Vec2{(*it)[0].get<float>(), (*it)[1].get<float>()};
        entries_.push_back(std::move(e));
    }
    return true;
}

// An absolute path is taken as given, whatever the roots are; a relative one follows the rules of
// ResolveContentFile.
fs::path Catalog::ResolveFile(std::string_view path, size_t preferredRoot, std::string* error) const {
    const fs::path p{std::string(path)};
    std::error_code ec;
    if (p.is_absolute()) {
        if (fs::is_regular_file(p, ec)) return p;
        if (error) *error = "was not found";
        return {};
    }
    return ResolveContentFile(path, preferredRoot, error);
}

fs::path Catalog::ResolveContentFile(std::string_view relative, size_t preferredRoot, std::string* error) const {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return fs::path();
    };
    const fs::path p{std::string(relative)};
    if (const std::string why = FileOutsideRoot(p); !why.empty()) return fail(why);
    std::vector<const fs::path*> order;
    // The preferred root is tried first, then the roots in order; it comes up twice, which costs
    // only a repeated lookup. An index past the end means no preference.
    if (preferredRoot < roots_.size()) order.push_back(&roots_[preferredRoot]);
    for (const fs::path& root : roots_) order.push_back(&root);
    for (const fs::path* root : order) {
        std::error_code ec;
        fs::path f = *root / p;
        if (!fs::is_regular_file(f, ec)) continue;
        // Links inside the content are fine as long as they end up inside the same root.
        const fs::path real = fs::canonical(f, ec);
        // The root is resolved only if the file was, so `ec` still holds the first error for the
        // message below.
        const fs::path realRoot = ec ? fs::path() : fs::canonical(*root, ec);
        // A file that exists but cannot be resolved, or leads outside, ends the search: later
        // roots are not tried in its place.
        if (ec) return fail("cannot be resolved (" + ec.message() + ")");
        // Both paths are free of links by now, so comparing their text is enough. Under "/c/root",
        // "/c/root/a/b" gives "a/b", while "/c/other/x" gives "../other/x" and is refused. An
        // empty result means the two paths have no relation.
        const fs::path inside = real.lexically_relative(realRoot);
        if (inside.empty() || *inside.begin() == "..")
            return fail("leads outside its content root through a link (to '" + real.string() + "')");
        // Returns the path as found under the root, not the target of a link.
        return f;
    }
    return fail("was not found");
}

void Catalog::RegisterAssetLoader(std::string kind, std::type_index type, Loader loader) {
    // Copied here before `kind` is moved from on the next line. Registering a kind again replaces
    // its loader.
    kindOfType_[type] = kind;
    loaders_.insert_or_assign(std::move(kind), KindLoader{type, std::move(loader)});
}

std::string Catalog::KindOf(std::type_index type) const {
    if (auto it = kindOfType_.find(type); it != kindOfType_.end()) return it->second;
    // A registered data asset type needs no loader of its own: it loads as "data", and LoadEntry
    // then checks the actual type.
    if (FindDataAssetType(type)) return "data";
    return "";
}

// The address may be any part of the path, and the first entry in catalogue order wins: "Category"
// finds "Assets/Json/Category.json". An empty kind accepts any.
const CatalogEntry* Catalog::FindEntry(std::string_view address, std::string_view kind) const {
    for (const CatalogEntry& e : entries_)
        if ((kind.empty() || e.kind == kind) && e.path.find(address) != std::string::npos) return &e;
    return nullptr;
}

// OnFrameBegin recognises this outcome by the prefix, so the error text must go on starting with
// it.
const std::string Catalog::kNoLocations = "No locations for label: ";

LoadHandle<std::vector<CatalogEntry>> Catalog::LoadLocations(std::string label, std::string kind) {
    return LoadHandle<std::vector<CatalogEntry>>(
        Request([this, label = std::move(label), kind = std::move(kind)](std::string& error) -> std::shared_ptr<void> {
            auto found = std::make_shared<std::vector<CatalogEntry>>();
            for (const CatalogEntry& e : entries_)
                if (e.label == label && (kind.empty() || e.kind == kind)) found->push_back(e);
            if (found->empty()) {
                error = kNoLocations + label;
                return nullptr;
            }
            return found;
        }));
}

// `error` is overwritten on success too, with an empty string, so nothing from an earlier call
// remains in it.
std::shared_ptr<void> Catalog::LoadNow(std::type_index type, std::string_view address, std::string* error) {
    std::string e;
    std::shared_ptr<void> asset = Load(type, address, true, e);
    if (error) *error = e;
    return asset;
}

std::string Catalog::PathOf(const void* asset) const {
    if (!asset) return "";
    auto it = pathOf_.find(asset);
    // An expired record must not answer: the address may since have been reused by a different
    // object.
    if (it == pathOf_.end() || it->second.life.expired()) return "";
    return it->second.path;
}

// The job is stamped with the current frame, which is how OnFrameBegin holds it back until a later
// one.
std::shared_ptr<catalog_detail::LoadState> Catalog::Request(Job job) {
    auto state = std::make_shared<catalog_detail::LoadState>();
    pending_.Add({state, std::move(job)}, engine_.time().frameCount);
    return state;
}

void Catalog::OnFrameBegin() {
    if (pending_.empty()) return;
    // Only requests of earlier frames: a load never completes in the frame that asked for it.
    for (Pending& p : pending_.TakeDue(engine_.time().frameCount)) {
        catalog_detail::LoadState& s = *p.state;
        // A load released before its turn is never carried out, and its callbacks do not run.
        if (s.done || s.released) continue;
        std::string error;
        std::shared_ptr<void> result = p.job(error);
        s.done = true;
        if (result) {
            s.status = LoadStatus::Succeeded;
            s.result = std::move(result);
        } else {
            s.status = LoadStatus::Failed;
            s.error = error.empty() ? std::string("Load failed") : error;
            // A label without locations is an answer, not a fault: whoever asked decides what it means.
            if (!s.error.starts_with(kNoLocations)) log::Error("Catalog: " + s.error);
        }
        std::vector<std::function<void()>> callbacks;
        // The callbacks are taken out first, so one that adds to the list does not disturb the
        // loop. They run after status, result and error are set, so they can read the outcome.
        callbacks.swap(s.completed);
        for (auto& cb : callbacks) cb();
    }
}

std::shared_ptr<void> Catalog::Load(std::type_index type, std::string_view address, bool exactFirst,
                                    std::string& error) {
    const std::string kind = KindOf(type);
    if (kind.empty()) {
        error = std::string("No loader for assets of type ") + type.name();
        return nullptr;
    }
    const CatalogEntry* entry = nullptr;
    // An exact path beats a partial one. With "A/Ballpark" listed before "A/Ball", the address
    // "A/Ball" would otherwise find "A/Ballpark".
    if (exactFirst)
        for (const CatalogEntry& e : entries_)
            if (e.kind == kind && e.path == address) {
                entry = &e;
                break;
            }
    if (!entry) entry = FindEntry(address, kind);
    if (!entry) {
        error = "No asset found: " + std::string(address);
        return nullptr;
    }
    // A loader may reopen the catalogue; keep our own copy of the entry.
    const CatalogEntry copy = *entry;
    return LoadEntry(copy, type, error);
}

std::shared_ptr<void> Catalog::LoadEntry(const CatalogEntry& entry, std::type_index wanted, std::string& error) {
    const auto loaderIt = loaders_.find(entry.kind);
    if (loaderIt == loaders_.end()) {
        error = "No loader for kind '" + entry.kind + "' (" + entry.path + ")";
        return nullptr;
    }
    // Copied out because a loader that registers loaders may replace the very record `loaderIt`
    // points to.
    const std::type_index storedType = loaderIt->second.type;
    const Loader load = loaderIt->second.load;  // a loader may register loaders
    const bool isData = storedType == std::type_index(typeid(DataAsset));

    std::shared_ptr<void> stored;
    // The cache does not keep assets alive: after the last owner lets go, lock() gives null and
    // the file is read again.
    if (auto c = cache_.find(entry.path); c != cache_.end()) stored = c->second.lock();
    if (!stored) {
        // An asset enters the cache only after its loader returns. If data A refers to B and B
        // back to A, the second request for A finds it in this list and fails instead of recursing
        // without end.
        if (std::find(loadingNow_.begin(), loadingNow_.end(), entry.path) != loadingNow_.end()) {
            error = "'" + entry.path + "' depends on itself";
            return nullptr;
        }
        std::string why;
        const fs::path file = ResolveContentFile(entry.file, entry.root, &why);
        if (file.empty()) {
            error = "File '" + entry.file + "' of '" + entry.path + "' " + why;
            return nullptr;
        }
        loadingNow_.push_back(entry.path);
        stored = load ? load(file, entry) : nullptr;
        // Loads nest like a stack: inner ones have removed their own path by now, so the last
        // element is this entry's.
        loadingNow_.pop_back();
        if (!stored) {
            error = "Could not load '" + entry.path + "' from '" + entry.file + "'";
            return nullptr;
        }
        cache_[entry.path] = stored;
        Remember(stored.get(), stored, entry.path);
        // Fields of a derived data type hold the derived pointer, which may sit elsewhere.
        if (isData) Remember(dynamic_cast<const void*>(static_cast<const DataAsset*>(stored.get())), stored, entry.path);
    }
    // Handing out the void pointer unchanged is right only when the requested type is exactly the
    // one the loader stored.
    if (wanted == storedType) return stored;
    if (isData)
        if (const DataAssetType* t = FindDataAssetType(wanted)) {
            // The type's own `as` adjusts the pointer to the requested class, and gives null when
            // the asset is of another type.
            if (std::shared_ptr<void> typed = t->as(std::static_pointer_cast<DataAsset>(stored))) return typed;
            error = "'" + entry.path + "' is a " + static_cast<const DataAsset*>(stored.get())->TypeName() +
                    ", not a " + t->name;
            return nullptr;
        }
    error = "'" + entry.path + "' is a '" + entry.kind + "' asset, not of the requested type";
    return nullptr;
}

// Stops at the first failure, and what was loaded until then stays in `out`. On success the order
// is that of `entries`.
bool Catalog::LoadEntries(const std::vector<CatalogEntry>& entries, std::type_index wanted,
                          std::vector<std::shared_ptr<void>>& out, std::string& error) {
    for (const CatalogEntry& e : entries) {
        std::shared_ptr<void> p = LoadEntry(e, wanted, error);
        if (!p) return false;
        out.push_back(std::move(p));
    }
    return true;
}

std::vector<CatalogEntry> Catalog::Matching(const std::vector<std::string>& addresses, std::type_index type,
                                            std::string& error) const {
    std::vector<CatalogEntry> found;
    const std::string kind = KindOf(type);
    if (kind.empty()) {
        error = std::string("No loader for assets of type ") + type.name();
        return found;
    }
    // Results are grouped by address, in catalogue order within each. An entry that matches two
    // addresses is listed twice: "Red" and "Balloon" both find "RedBalloon".
    for (const std::string& name : addresses)
        for (const CatalogEntry& e : entries_)
            if (e.kind == kind && e.path.find(name) != std::string::npos) found.push_back(e);
    if (found.empty()) {
        std::string list;
        for (const std::string& name : addresses) list += (list.empty() ? "" : ", ") + name;
        error = "No asset found: " + list;
    }
    return found;
}

// A data asset can take two keys here. With 10 cached paths the sweep starts once more than 84
// keys are held, so its cost is not paid on every load.
void Catalog::Remember(const void* key, const std::shared_ptr<void>& life, const std::string& path) {
    // Forget assets that are gone once the map outgrows the live ones.
    if (pathOf_.size() > 2 * cache_.size() + 64)
        std::erase_if(pathOf_, [](const auto& kv) { return kv.second.life.expired(); });
    // Overwrites whatever stood under this address, which may be a record of a dead asset whose
    // memory was reused.
    pathOf_[key] = Known{path, life};
}

}  // namespace engine
