/*
 * Keeps a local copy of a published app list and turns it into tappable tiles. At start a routine
 * fetches the version text; if it matches the stored one and the cache is complete, the cache is
 * used, otherwise the list and its icons are downloaded into a staging folder that then replaces
 * the cache. Failures along the way fall back on the existing cache. GenerateMoreApps fills the
 * shared list and raises CanShowMoreApps, the flag that the tile routines poll, so views may start
 * before or after the list is ready.
 */
#include "parent/MoreAppsHandler.h"

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/BuildSettings.h"
#include "app/CommonSound.h"
#include "app/GameConstants.h"
#include "app/Log.h"
#include "app/PluginManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SafeFile.h"
#include "engine/platform/Services.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using namespace engine;
namespace fs = std::filesystem;

// ResetStatics repeats these four defaults, so a change here has to be made there too.
std::string MoreAppsHandler::hostAddress = BuildSettings::MoreAppsUrl;
http::Limits MoreAppsHandler::versionLimits{.maxBytes = 1024};
http::Limits MoreAppsHandler::listLimits{.maxBytes = 256 * 1024};
http::Limits MoreAppsHandler::iconLimits{.maxBytes = 4 * 1024 * 1024};

namespace {

// Accepts a host with or without its closing slash. An empty host would give a bare file name,
// which is why OnStart tests for that first.
std::string Url(const std::string& file) {
    std::string base = MoreAppsHandler::hostAddress;
    if (!base.empty() && base.back() != '/') base += '/';
    return base + file;
}

// The version as published: one short line of printable text.
std::optional<std::string> CleanVersion(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.empty() || text.size() > MoreAppsHandler::MaxVersionLength) return std::nullopt;
    // Control characters and bytes outside ASCII reject the whole text, so an error page of
    // several lines does not pass as a version.
    for (unsigned char c : text)
        if (c < ' ' || c > '~') return std::nullopt;
    return text;
}

// The prefix test is case-sensitive, and the rest of the link must also pass the HTTP module's own
// check.
bool IsHttps(const std::string& link) { return link.rfind("https://", 0) == 0 && http::UrlProblem(link).empty(); }
}  // namespace

void MoreAppsHandler::ResetStatics() {
    hostAddress = BuildSettings::MoreAppsUrl;
    versionLimits = {.maxBytes = 1024};
    listLimits = {.maxBytes = 256 * 1024};
    iconLimits = {.maxBytes = 4 * 1024 * 1024};
}

fs::path MoreAppsHandler::StorageRoot() { return datafolder::DataDir() / "Storage"; }
fs::path MoreAppsHandler::CacheDir() { return StorageRoot() / "MoreApps"; }
fs::path MoreAppsHandler::StagingDir() { return StorageRoot() / "MoreApps.staging"; }

// "Json/list.json" gives "list.json"; a link ending in a slash gives an empty name.
std::string MoreAppsHandler::GetFileName(const std::string& link) {
    const size_t slash = link.rfind('/');
    return slash == std::string::npos ? link : link.substr(slash + 1);
}

// Index 3 gives "icon_03.png". The name depends on the position in the list alone, so the cached
// list and its icons belong together and must be replaced together.
std::string MoreAppsHandler::IconName(size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "icon_%02zu.png", index);
    return name;
}

std::string MoreAppsHandler::GetCurrentVersion() { return Platform().prefs().GetString(MoreAppVersionPref, ""); }

void MoreAppsHandler::OnStart() {
    // The list is kept inside the cache folder, beside the icons, so one folder rename replaces
    // both.
    _jsonLocalPath = std::string(LocalPath) + GetFileName(LIST_FILE);
    if (hostAddress.empty()) {
        Log::Print("More apps are off: no file host is set");
        return;
    }
    if (const std::string why = http::UrlProblem(Url(VERSION_FILE)); !why.empty()) {
        Log::PrintError("More apps are off: the file host " + hostAddress + " " + why);
        return;
    }
    StartRoutine(CheckMoreAppsVersion());
}

void MoreAppsHandler::OnDestroy() { SingletonComponent<MoreAppsHandler>::OnDestroy(); }

// Decides between the cache and a new download. The fetched version is held in _latestVersion and
// reaches the preferences only when DownloadFiles succeeds.
Routine MoreAppsHandler::CheckMoreAppsVersion() {
    // The waiting lambda shares ownership of the request, which keeps it alive while the routine
    // is suspended.
    auto get = std::make_shared<http::Get>(Url(VERSION_FILE), versionLimits);
    Until answered([get] { return get->Poll(); });
    co_await answered;
    std::optional<std::string> version = get->ok() ? CleanVersion(get->body()) : std::nullopt;
    // With no usable version, a complete cache is shown whatever version it came from.
    if (!version) {
        Log::Print("Version check failed: " + get->url() + " " + (get->ok() ? "is not a short line of text" : get->error()));
        UseCacheIfComplete();
        co_return;
    }
    _latestVersion = *version;
    Log::Print("Latest version: " + _latestVersion);
    // The version alone is not enough: if an icon has been deleted, the files are fetched again.
    if (_latestVersion == GetCurrentVersion() && CheckLocalFiles()) {
        GenerateMoreApps();
        co_return;
    }
    co_await DownloadFiles();
}

bool MoreAppsHandler::TryParseMoreAppsJson(const std::string& jsonData, MoreAppData& moreAppData, std::string& why) {
    moreAppData.moreApps.clear();
    // The last argument turns exceptions off; bad input comes back as a discarded value instead.
    const nlohmann::json doc = nlohmann::json::parse(jsonData, nullptr, false);
    if (doc.is_discarded()) return why = "is not JSON", false;
    if (!doc.is_object() || !doc.contains("moreApps") || !doc["moreApps"].is_array())
        return why = "has no \"moreApps\" array", false;
    const auto& apps = doc["moreApps"];
    // Stops once MaxApps entries are taken, so a malformed entry beyond them is not looked at. One
    // before that point refuses the whole list.
    for (size_t i = 0; i < apps.size() && moreAppData.moreApps.size() < MaxApps; ++i) {
        const auto& app = apps[i];
        if (!app.is_object() || !app.contains("imageLink") || !app["imageLink"].is_string() ||
            !app.contains("storeLink") || !app["storeLink"].is_string())
            return why = "app " + std::to_string(i) + " is not an object with imageLink and storeLink texts", false;
        moreAppData.moreApps.push_back({app["imageLink"].get<std::string>(), app["storeLink"].get<std::string>()});
    }
    if (apps.size() > MaxApps)
        Log::Print("The more-apps list has " + std::to_string(apps.size()) + " apps; the first " + std::to_string(MaxApps) +
              " are kept");
    if (moreAppData.moreApps.empty()) return why = "lists no apps", false;
    return true;
}

// True when the cached list parses and each kept app has an icon file. The icons are not decoded
// here, so a damaged one still counts as present; LoadSprite deals with it later.
bool MoreAppsHandler::CheckLocalFiles() const {
    const FileRead list = ReadRegularFile(StorageRoot() / _jsonLocalPath, listLimits.maxBytes);
    if (!list.ok()) return false;
    MoreAppData data;
    std::string why;
    if (!TryParseMoreAppsJson(list.bytes, data, why)) return false;
    std::error_code ec;
    for (size_t i = 0; i < data.moreApps.size(); ++i)
        if (!fs::is_regular_file(CacheDir() / IconName(i), ec)) return false;
    return true;
}

// Rebuilds the shown list from the cached file, not from downloaded data in memory. A file that
// cannot be read or parsed leaves the list empty and the flag false.
void MoreAppsHandler::GenerateMoreApps() {
    _moreApps.clear();
    const FileRead list = ReadRegularFile(StorageRoot() / _jsonLocalPath, listLimits.maxBytes);
    MoreAppData data;
    std::string why;
    const bool parsed = list.ok() && TryParseMoreAppsJson(list.bytes, data, why);
    // The published list carries no values for the last two fields, so they stay empty.
    for (size_t i = 0; parsed && i < data.moreApps.size(); ++i)
        _moreApps.push_back({IconName(i), data.moreApps[i].storeLink, "", ""});
    // Set after the list is filled, because the tile routines read the list as soon as they see
    // this flag.
    CanShowMoreApps = parsed;
    if (parsed) Log::Print("More apps ready: " + std::to_string(_moreApps.size()) + " apps");
}

void MoreAppsHandler::UseCacheIfComplete() {
    if (CheckLocalFiles()) GenerateMoreApps();
}

std::optional<std::pair<int, int>> MoreAppsHandler::PngSize(const std::string& bytes) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A PNG opens with an 8-byte signature, then the header chunk's 4-byte length and its name at
    // offset 12. Width and height follow at 16 and 20, so 24 bytes are the least that will do.
    if (bytes.size() < 24 || bytes.compare(0, 8, reinterpret_cast<const char*>(kSignature), 8) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    // PNG numbers are stored with the highest byte first: 00 00 01 00 reads as 256.
    const auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    const uint32_t w = be32(16), h = be32(20);
    // Such a value would not fit an int; -1 makes MakeIcon refuse the picture by its size.
    if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) return std::pair<int, int>{-1, -1};
    return std::pair<int, int>{static_cast<int>(w), static_cast<int>(h)};
}

// Checks the declared size, decodes, scales and encodes again. Each refusal sets `why` to words
// that follow "it" in the caller's log line.
std::vector<uint8_t> MoreAppsHandler::MakeIcon(const std::string& bytes, std::string& why) {
    const auto size = PngSize(bytes);
    if (!size) return why = "is not a PNG picture", std::vector<uint8_t>{};
    // Tested before decoding because a small file can declare a huge picture. At the 2048 limit
    // the decoded pixels take 16 MB.
    if (size->first <= 0 || size->second <= 0 || size->first > MaxIconSide || size->second > MaxIconSide)
        return why = "is " + std::to_string(size->first) + "x" + std::to_string(size->second) +
                     " pixels, above " + std::to_string(MaxIconSide) + " a side",
               std::vector<uint8_t>{};
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which the buffer size and the resize
    // below rely on.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) return why = std::string("cannot be decoded: ") + stbi_failure_reason(), std::vector<uint8_t>{};
    std::vector<uint8_t> scaled(static_cast<size_t>(Dimension) * Dimension * 4);
    // Zero strides mean rows without padding. Both sides go to 256, so a picture that is not
    // square is stretched.
    const int resized = stbir_resize_uint8(pixels, w, h, 0, scaled.data(), Dimension, Dimension, 0, 4);
    // Freed before the result is tested, so the failure path does not leak it.
    stbi_image_free(pixels);
    if (!resized) return why = "cannot be scaled", std::vector<uint8_t>{};
    std::vector<uint8_t> png = Texture::FromPixels(Dimension, Dimension, std::move(scaled))->EncodePng();
    if (png.empty()) why = "cannot be encoded";
    return png;
}

// Fetches the list, then its icons one after another, and installs them as a set. A single failed
// icon gives up the whole download, and the cache, if complete, is shown instead.
Routine MoreAppsHandler::DownloadFiles() {
    Log::Print("Downloading more apps");
    auto list = std::make_shared<http::Get>(Url(LIST_FILE), listLimits);
    Until listed([list] { return list->Poll(); });
    co_await listed;
    if (!list->ok()) {
        Log::Print("Failed to get json: " + list->url() + " " + list->error());
        co_return UseCacheIfComplete();
    }
    MoreAppData data;
    std::string why;
    if (!TryParseMoreAppsJson(list->body(), data, why)) {
        Log::PrintError("The more-apps list " + list->url() + " is refused: it " + why);
        co_return UseCacheIfComplete();
    }
    // The new files are put together beside the cache, which stays as it was until they are all here.
    std::error_code ec;
    // Clears what an interrupted download may have left, so stale icons do not enter the new
    // cache.
    fs::remove_all(StagingDir(), ec);
    fs::create_directories(StagingDir(), ec);
    for (size_t i = 0; i < data.moreApps.size(); ++i) {
        // The reference stays valid across the wait below because `data` lives in the routine's
        // own frame.
        const std::string& link = data.moreApps[i].imageLink;
        auto icon = std::make_shared<http::Get>(link, iconLimits);
        Until fetched([icon] { return icon->Poll(); });
        co_await fetched;
        std::vector<uint8_t> png;
        std::string problem = icon->ok() ? "" : icon->error();
        if (problem.empty()) png = MakeIcon(icon->body(), problem);
        // An empty picture skips the write and keeps the reason already in `problem`; otherwise
        // the write's result replaces it, with empty text meaning success.
        if (png.empty() || !(problem = WriteRegularFile(StagingDir() / IconName(i), png)).empty()) {
            Log::PrintError("Failed to download " + link + ": it " + problem);
            fs::remove_all(StagingDir(), ec);
            co_return UseCacheIfComplete();
        }
    }
    // The text is stored as received, so parsing it again yields the same order that numbered the
    // icons.
    const std::string& text = list->body();
    const std::string listName = GetFileName(_jsonLocalPath);
    // InstallStaging runs only if the list was written, so a folder without its list is not moved
    // into place.
    if (const std::string problem = WriteRegularFile(
            StagingDir() / listName, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        !problem.empty() || !InstallStaging()) {
        Log::PrintError("The more-apps cache cannot be written: " + (problem.empty() ? std::string("rename failed") : problem));
        fs::remove_all(StagingDir(), ec);
        co_return UseCacheIfComplete();
    }
    // The version is recorded only after the installed files are checked. Until then the old one
    // stays, and the next start tries the download again.
    if (CheckLocalFiles()) {
        Platform().prefs().SetString(MoreAppVersionPref, _latestVersion);
        GenerateMoreApps();
    }
}

bool MoreAppsHandler::InstallStaging() {
    // The old cache steps aside whole, so its icons go with it; then the new one takes its name.
    std::error_code ec;
    const fs::path old = StorageRoot() / "MoreApps.old";
    // A leftover folder of this name would get in the way of the rename below.
    fs::remove_all(old, ec);
    // On a first install there is no cache to move aside.
    if (fs::exists(CacheDir(), ec)) {
        fs::rename(CacheDir(), old, ec);
        if (ec) return false;
    }
    fs::rename(StagingDir(), CacheDir(), ec);
    if (ec) {
        std::error_code back;
        // Puts the previous cache back under its name, so the fallback can still find it.
        fs::rename(old, CacheDir(), back);
        return false;
    }
    fs::remove_all(old, ec);
    return true;
}

std::shared_ptr<Sprite> MoreAppsHandler::LoadSprite(const std::string& spriteName) {
    // Only a plain file name is accepted, which keeps the read inside the cache folder.
    if (spriteName.empty() || spriteName.find('/') != std::string::npos || spriteName.find("..") != std::string::npos)
        return nullptr;
    const FileRead file = ReadRegularFile(CacheDir() / spriteName, iconLimits.maxBytes);
    if (!file.ok()) return nullptr;
    auto texture = Texture::LoadPngMemory({reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size()},
                                          spriteName);
    return texture ? Sprite::Whole(spriteName, texture) : nullptr;
}

void MoreAppsHandler::OpenStoreLink(const std::string& storeLink, const std::string& spriteName, bool logEvent) {
    PluginManager* facade = PluginManager::Instance;
    // Without the manager there is no parental gate to show, so the link is not opened at all.
    if (!facade) return;
    facade->PlaySound(CommonSound::ButtonClick);
    if (!IsHttps(storeLink)) {
        Log::PrintError("The store link of " + spriteName + " is not https and is not opened: " + storeLink);
        return;
    }
    // The strings are captured by copy because the gate may answer long after this call has
    // returned.
    facade->ShowParentalGate([storeLink, spriteName, logEvent] {
        Platform().OpenLink(storeLink);
        if (logEvent) Platform().analytics().LogEvent("more_apps", {{"game_name", spriteName}});
    });
    // The touch-driven play buttons keep still while the gate is up; the gate clears it.
    GameConstants::SetParentalGateOpen(true);
}

// Hides the panel and the template at once, then waits for the list. If it does not become ready,
// the panel stays hidden and `hideWhenShown` is left as it was.
Routine MoreAppsHandler::ShowTilesWhenReady(Ref<SceneObject> panel, Ref<SceneObject> tilePrefab,
                                            Ref<SceneObject> content, bool logEvent, Ref<SceneObject> hideWhenShown) {
    if (panel) panel->SetActive(false);
    if (tilePrefab) tilePrefab->SetActive(false);
    // Instance is tested on each poll, since the handler may not exist yet or may have gone.
    Until ready([] { return Instance && Instance->CanShowMoreApps; });
    co_await ready;
    if (!Instance || Instance->GetMoreApps().empty() || !tilePrefab || !content) co_return;
    for (const MoreApp& app : Instance->GetMoreApps()) {
        SceneObject* tile = Clone(*tilePrefab, &content->transform());
        if (!tile) continue;
        // "icon_03.png" names the tile "App_icon_03".
        tile->name = "App_" + app.spriteName.substr(0, app.spriteName.find('.'));
        Image* image = tile->GetComponent<Image>();
        // A child called "Icon" takes the picture in place of the tile's own image, which can then
        // serve as a frame.
        if (engine::Transform* icon = tile->transform().Find("Icon")) image = icon->gameObject().GetComponent<Image>();
        // A missing icon leaves the tile's own picture.
        if (auto sprite = LoadSprite(app.spriteName); sprite && image) image->sprite = sprite;
        if (auto* button = tile->GetComponent<Button>()) {
            // Drops listeners copied from the template, so a tap does only what is added here.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([link = app.storeLink, name = app.spriteName, logEvent] {
                OpenStoreLink(link, name, logEvent);
            });
        }
        // The template was switched off above, so its copy has to be switched on.
        tile->SetActive(true);
    }
    // Shown last, so the panel does not appear half filled.
    if (panel) panel->SetActive(true);
    if (hideWhenShown) hideWhenShown->SetActive(false);
}

TOBBI_REGISTER_COMPONENT(MoreAppsHandler);
TOBBI_STATIC_RESET(MoreAppsHandler, [] { MoreAppsHandler::ResetStatics(); });
