/*
 * Turns a button press into a PNG in the gallery folder. The press goes through two routines:
 * NewCheckForPermission waits for the gallery's permission, hides the listed objects and plays the
 * sound, then CaptureScreenshot reads the frame, brings the objects back and writes the file.
 * canTakeScreenshot is the lock across the whole path: it is cleared on the press and set again
 * either after a refused permission or by Unlock, a second after the capture. _taken counts the
 * saved pictures and caps them.
 */
#include "parent/NewScreenshotManager.h"

#include <ctime>

#include "app/PluginManager.h"
#include "app/SoundManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SafeFile.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
constexpr const char* kProductName = "Tobbi Mini";
}

void NewScreenshotManager::Fields(FieldVisitor& v) {
    v("ToDisableWhileSSGameobjects", ToDisableWhileSSGameobjects);
    v("screenshotAudio", screenshotAudio);
    v("screenshotFileName", screenshotFileName);
    v("canTakeScreenshot", canTakeScreenshot);
    v.Method("OnClick_TakeScreenShot", [this] { OnClick_TakeScreenShot(); });
}

void NewScreenshotManager::OnCreate() {
    // The first one created keeps the slot; a later duplicate leaves it alone, and OnDestroy
    // clears it just for its holder.
    if (!Instance) Instance = this;
}

void NewScreenshotManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void NewScreenshotManager::OnClick_TakeScreenShot() {
    if (!canTakeScreenshot) return;
    if (_taken >= MaxPerRun) {
        log::Warning("No more screenshots in this run: " + std::to_string(MaxPerRun) + " are saved already");
        return;
    }
    canTakeScreenshot = false;  // at once: a second press in the same frame must not start another
    StartRoutine(NewCheckForPermission());
}

Routine NewScreenshotManager::NewCheckForPermission() {
    co_await NextFrame();
    // Without a hook in galleryPermission the answer is Granted and the wait below is skipped. The
    // hook is asked anew on each call, since ShouldAsk can turn into another answer while the
    // routine waits.
    const auto state = [] { return galleryPermission ? galleryPermission() : Granted; };
    int permission = state();
    if (permission == ShouldAsk) {
        // The platform asks the grown-up; a question left open gives the button back after a while.
        const double until = Time::unscaledTime() + PermissionWait;
        while ((permission = state()) == ShouldAsk && Time::unscaledTime() < until) co_await NextFrame();
    }
    if (permission != Granted) {
        log::Info("Screenshot: the gallery may not be written (permission " + std::to_string(permission) + ")");
        canTakeScreenshot = true;  // every way out gives the button back
        co_return;
    }
    // Hiding comes before the capture's wait for the end of the frame, so the objects are already
    // inactive when the screen is read.
    Disable_UI();
    PlayScreenshotAudio();
    co_await CaptureScreenshot();
}

std::string NewScreenshotManager::FileNameFor(std::chrono::system_clock::time_point when) const {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    // The remainder of the milliseconds since the epoch is the part within the second:
    // 1738330000042 gives 42, printed as "-042".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    char millis[8];
    std::snprintf(millis, sizeof millis, "-%03d", static_cast<int>(ms));
    return std::string(kProductName) + " " + stamp + millis + " " + screenshotFileName + ".png";
}

fs::path NewScreenshotManager::FreePath(const fs::path& folder, const std::string& name) {
    // Cuts the four characters of ".png" so that the counter can go before it: if "a.png" is
    // taken, "a 2.png" is tried, then "a 3.png", up to 999. After that the empty path tells the
    // caller that no name is free.
    const std::string stem = name.size() > 4 ? name.substr(0, name.size() - 4) : name;
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        const fs::path p = folder / (n == 1 ? name : stem + " " + std::to_string(n) + ".png");
        // symlink_status looks at the link itself, so a dangling link counts as taken too; a plain
        // exists would follow it and report the name as free.
        if (!fs::exists(fs::symlink_status(p, ec))) return p;
    }
    return {};
}

Routine NewScreenshotManager::CaptureScreenshot() {
    co_await EndOfFrame();
    // The interface is left out of this one frame, and out of what the window shows of it.
    UiSystem& ui = engine().Module<UiSystem>();
    ui.drawOverlays = false;
    const std::shared_ptr<Texture> frame = engine().Module<SceneRenderer>().CaptureNow();
    ui.drawOverlays = true;
    Enable_UI();
    // An empty problem means that all went well so far. Each later step runs on that condition, so
    // the first failure is the one that gets logged.
    std::string problem = frame ? "" : "the screen cannot be read";
    std::vector<uint8_t> png;
    if (problem.empty()) {
        png = frame->EncodePng();
        if (png.empty()) problem = "the picture cannot be encoded";
    }
    const fs::path folder = datafolder::GalleryDir();
    fs::path path;
    if (problem.empty()) {
        path = folder.empty() ? fs::path() : FreePath(folder, FileNameFor(std::chrono::system_clock::now()));
        if (path.empty()) problem = "there is no free name in the gallery folder " + folder.string();
    }
    if (problem.empty()) problem = WriteRegularFile(path, png);
    if (problem.empty()) {
        // A picture that could not be saved does not use up one of the MaxPerRun.
        ++_taken;
        log::Info("Screenshot saved to gallery: " + path.string());
    } else {
        log::Error("Failed to save screenshot to gallery: " + problem);
    }
    // Started after success and failure alike; otherwise an error would leave the button locked.
    StartRoutine(Unlock());
}

Routine NewScreenshotManager::Unlock() {
    co_await Seconds(Lockout);
    canTakeScreenshot = true;
}

void NewScreenshotManager::Disable_UI() {
    for (auto& o : ToDisableWhileSSGameobjects)
        if (o) o->SetActive(false);
}

void NewScreenshotManager::Enable_UI() {
    for (auto& o : ToDisableWhileSSGameobjects)
        if (o) o->SetActive(true);
}

void NewScreenshotManager::PlayScreenshotAudio() {
    if (!screenshotAudio) return;
    if (SoundManager::Instance) SoundManager::Instance->PlaySound(screenshotAudio, false);
    else if (PluginManager::Instance) PluginManager::Instance->PlaySound(screenshotAudio);
}

TOBBI_REGISTER_COMPONENT(NewScreenshotManager);
TOBBI_STATIC_RESET(NewScreenshotManager, [] { NewScreenshotManager::ResetStatics(); });
