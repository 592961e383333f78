// Screenshots: the interface leaves the picture, the file gets a name of its own with the time to
// the millisecond, a press in the second after a screenshot is ignored, every way out of the
// permission check gives the button back, and one run keeps at most fifty pictures.
#include <gtest/gtest.h>

#include <fstream>

#include "TestWorld.h"
#include "engine/render/FrameOutput.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiSystem.h"
#include "parent/NewScreenshotManager.h"

namespace screenshot_test {

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A frame output that remembers whether the interface was in the frames it drew.
struct FakeScreen : FrameOutput {
    void Render(const DrawList&, Color) override { lastWithOverlays = Ui().drawOverlays; }
    std::shared_ptr<Texture> ReadPixels() override {
        readWithOverlays.push_back(lastWithOverlays);
        return Texture::Create(8, 4, {10, 200, 30, 255});
    }
    bool lastWithOverlays = true;
    std::vector<bool> readWithOverlays;
};

class ScreenshotTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        E().Module<SceneRenderer>().SetRenderer(&screen);
        hud = Make("Hud");
        shots = Make("Shots")->AddComponent<NewScreenshotManager>();
        shots->ToDisableWhileSSGameobjects = {Ref(hud)};
        Frames(1);
    }
    void TearDown() override {
        E().Module<SceneRenderer>().SetRenderer(nullptr);
        TestWorld::TearDown();
    }
    std::vector<fs::path> Gallery() const {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(datafolder::GalleryDir(), ec)) files.push_back(e.path());
        return files;
    }
    FakeScreen screen;
    SceneObject* hud = nullptr;
    NewScreenshotManager* shots = nullptr;
};

}  // namespace

TEST_F(ScreenshotTest, APressSavesOnePngWithoutTheInterfaceAndPressesInTheNextSecondAreIgnored) {
    shots->OnClick_TakeScreenShot();
    shots->OnClick_TakeScreenShot();
    Frames(3);
    ASSERT_EQ(Gallery().size(), 1u);
    const fs::path first = Gallery()[0];
    EXPECT_EQ(first.extension(), ".png");
    EXPECT_NE(first.filename().string().find("MiniGame"), std::string::npos);
    ASSERT_TRUE(Texture::LoadPng(first));
    EXPECT_EQ(Texture::LoadPng(first)->GetPixel(1, 1).g, 200);
    // The captured frame left the interface out; the hidden objects are back and so are overlays.
    ASSERT_EQ(screen.readWithOverlays.size(), 1u);
    EXPECT_FALSE(screen.readWithOverlays[0]);
    EXPECT_TRUE(Ui().drawOverlays);
    EXPECT_TRUE(hud->activeSelf());

    RunFor(0.5);
    shots->OnClick_TakeScreenShot();
    Frames(3);
    EXPECT_EQ(Gallery().size(), 1u);
    RunFor(0.6);
    shots->OnClick_TakeScreenShot();
    Frames(3);
    EXPECT_EQ(Gallery().size(), 2u);
    EXPECT_TRUE(Logged("Screenshot saved to gallery: "));
}

TEST_F(ScreenshotTest, NamesCarryMillisecondsAndNeverReplaceAFile) {
    const auto t = std::chrono::system_clock::now();
    const std::string a = shots->FileNameFor(t);
    const std::string b = shots->FileNameFor(t + std::chrono::milliseconds(1));
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.starts_with("Tobbi Mini "));
    EXPECT_TRUE(a.ends_with(" MiniGame.png"));
    const fs::path folder = dataDir / "shots";
    fs::create_directories(folder);
    EXPECT_EQ(NewScreenshotManager::FreePath(folder, a), folder / a);
    std::ofstream(folder / a) << "x";
    const fs::path second = NewScreenshotManager::FreePath(folder, a);
    EXPECT_NE(second, folder / a);
    EXPECT_EQ(second.extension(), ".png");
}

TEST_F(ScreenshotTest, EveryWayOutOfThePermissionCheckGivesTheButtonBack) {
    for (int state : {int{NewScreenshotManager::Denied}, int{NewScreenshotManager::ShouldAsk}, 7}) {
        SCOPED_TRACE(state);
        NewScreenshotManager::galleryPermission = [state] { return state; };
        shots->OnClick_TakeScreenShot();
        RunFor(1);
        // Only an open question keeps the button dead, and only for a while.
        EXPECT_EQ(shots->canTakeScreenshot, state != NewScreenshotManager::ShouldAsk);
        RunFor(1.2);
        EXPECT_TRUE(shots->canTakeScreenshot);
        EXPECT_TRUE(Gallery().empty());
    }
}

TEST_F(ScreenshotTest, ARunKeepsAtMostFiftyPictures) {
    for (int i = 0; i < NewScreenshotManager::MaxPerRun + 3; ++i) {
        shots->OnClick_TakeScreenShot();
        RunFor(1.1);
    }
    EXPECT_EQ(Gallery().size(), static_cast<size_t>(NewScreenshotManager::MaxPerRun));
    EXPECT_TRUE(Logged("No more screenshots in this run"));
}

}  // namespace screenshot_test
