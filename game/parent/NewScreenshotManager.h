#pragma once
// The screenshot button: the interface leaves the picture for one frame, the camera sound plays and
// the screen is saved as a PNG in the gallery folder, under a name of its own that never replaces
// another file. A press during a screenshot or in the second after it is ignored, and one run keeps
// at most MaxPerRun pictures, so a child pressing away cannot fill the disk.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class NewScreenshotManager : public engine::Component {
public:
    TOBBI_COMPONENT(NewScreenshotManager)

    std::vector<engine::Ref<engine::SceneObject>> ToDisableWhileSSGameobjects;
    std::shared_ptr<engine::AudioClip> screenshotAudio;
    std::string screenshotFileName = "MiniGame";
    bool canTakeScreenshot = true;

    static constexpr int MaxPerRun = 50;
    static constexpr float Lockout = 1.0f;  // seconds after the interface is back
    static constexpr float PermissionWait = 2.0f;
    enum PermissionState { Denied = 0, Granted = 1, ShouldAsk = 2 };
    // The gallery's permission: a desktop gallery is a folder of ours, always granted. Tests replace it.
    static inline std::function<int()> galleryPermission;
    static inline NewScreenshotManager* Instance = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnDestroy() override;

    void OnClick_TakeScreenShot();
    void Disable_UI();
    void Enable_UI();
    void PlayScreenshotAudio();
    engine::Routine NewCheckForPermission();
    engine::Routine CaptureScreenshot();

    // "Tobbi Mini 20250131-142501-042 MiniGame.png": the local time to the millisecond.
    std::string FileNameFor(std::chrono::system_clock::time_point when) const;
    // A name in `folder` that nothing has yet: `name`, else with " 2", " 3"... before ".png".
    static std::filesystem::path FreePath(const std::filesystem::path& folder, const std::string& name);
    int taken() const { return _taken; }

    static void ResetStatics() {
        galleryPermission = nullptr;
        Instance = nullptr;
    }

private:
    engine::Routine Unlock();
    int _taken = 0;
};
