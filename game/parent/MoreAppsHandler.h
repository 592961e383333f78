#pragma once
// The list of the maker's other apps: fetched from the maker's file host when its published version
// changes, cached under the data folder, and offered by the home screen's strip and the more-apps
// screen's list. The host is treated as hostile: its files have size and time limits, icons are
// checked before decoding and re-encoded by us under names of our own, and a new download replaces
// the cache only once it is complete, so a failure never loses the good cache.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SingletonComponent.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/platform/Http.h"

namespace engine {
class Sprite;
}

struct MoreApp {
    std::string spriteName;  // our own file name of its icon in the cache
    std::string storeLink;
    std::string appleAppId;
    std::string campaignParameter;
};

// One app of the published list, as read.
struct MoreAppData {
    struct MoreApp {
        std::string imageLink;
        std::string storeLink;
    };
    std::vector<MoreApp> moreApps;
};

class MoreAppsHandler : public SingletonComponent<MoreAppsHandler> {
public:
    TOBBI_COMPONENT(MoreAppsHandler)

    static constexpr const char* LocalPath = "MoreApps/";
    static constexpr const char* MoreAppVersionPref = "MoreAppsVersion";
    static constexpr int Dimension = 256;
    static constexpr const char* VERSION_FILE = "versionInfo/WuzzoSkyFair_Android.txt";
    static constexpr const char* LIST_FILE = "Json/WuzzoSkyFair_Android.json";
    static constexpr size_t MaxApps = 24;
    static constexpr int MaxIconSide = 2048;  // pixels, read from the PNG header before decoding
    static constexpr size_t MaxVersionLength = 64;

    // The file host ("https://host/folder/"); empty turns the module off with no network traffic.
    // The build's setting, or `--more-apps-url` for one run.
    static std::string hostAddress;
    // Limits per kind of file; tests shorten the times.
    static engine::http::Limits versionLimits, listLimits, iconLimits;

    std::vector<MoreApp> _moreApps;
    std::string _latestVersion;
    std::string _jsonLocalPath;
    bool CanShowMoreApps = false;

    void OnStart() override;
    void OnDestroy() override;

    const std::vector<MoreApp>& GetMoreApps() const { return _moreApps; }
    // The cached icon as a sprite; nothing when it is missing or unreadable.
    static std::shared_ptr<engine::Sprite> LoadSprite(const std::string& spriteName);
    static std::string GetFileName(const std::string& link);
    static std::string GetCurrentVersion();
    bool CheckLocalFiles() const;
    // Reads and type-checks the list; false (with `why` set) for anything but at least one well-formed app.
    static bool TryParseMoreAppsJson(const std::string& jsonData, MoreAppData& moreAppData, std::string& why);
    void GenerateMoreApps();
    engine::Routine CheckMoreAppsVersion();
    engine::Routine DownloadFiles();

    // Our name for the icon of the app at `index` of the list.
    static std::string IconName(size_t index);
    // Width and height from a PNG's header, without decoding it; nothing when it is not a PNG.
    static std::optional<std::pair<int, int>> PngSize(const std::string& bytes);
    // The icon of the published bytes as our own 256x256 PNG; empty, with `why` set, when refused.
    static std::vector<uint8_t> MakeIcon(const std::string& bytes, std::string& why);
    // A tap on an app: the store page opens behind the parental gate, and only when it is https.
    static void OpenStoreLink(const std::string& storeLink, const std::string& spriteName, bool logEvent);

    // The folders under the data folder: the cache, and where a download is put together.
    static std::filesystem::path StorageRoot();
    static std::filesystem::path CacheDir();
    static std::filesystem::path StagingDir();

    // Both views of the list: once it is ready, one tile per app from `tilePrefab` under `content`
    // (its image the app's icon, a tap its store page), then `panel` shows. Nothing shows without apps.
    static engine::Routine ShowTilesWhenReady(engine::Ref<engine::SceneObject> panel,
                                              engine::Ref<engine::SceneObject> tilePrefab,
                                              engine::Ref<engine::SceneObject> content, bool logEvent,
                                              engine::Ref<engine::SceneObject> hideWhenShown = {});

    static void ResetStatics();

private:
    // Falls back on the cache when it is complete: the list is shown from it.
    void UseCacheIfComplete();
    bool InstallStaging();
};
