// Saved colouring pictures: how the areas' paint and the outlines make the picture (squares that
// reach past the edge, the first area keeping a pixel), which names may become a path, that "File
// saved at" comes only with a written file, and that a save killed at any moment never leaves a
// picture that is half-written or unreadable.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TestWorld.h"
#include "VantroBase/GameTemplates/Coloring/Scripts/SavedPicture.h"
#include "engine/platform/SafeFile.h"
#include "engine/render/Texture.h"

namespace saved_picture_test {

using namespace engine;
using namespace VantroBase::GameTemplates::Coloring;
namespace fs = std::filesystem;

namespace {

constexpr Rgba8 kRed{230, 40, 40, 255}, kBlue{30, 90, 220, 255}, kInk{20, 20, 20, 255}, kWhite{255, 255, 255, 255};

bool SamePixels(const Texture& a, const Texture& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin());
}

class SavedPictureTest : public TestWorld {};

}  // namespace

TEST_F(SavedPictureTest, AreasAndOutlinesMakeThePictureAndPixelsPastTheEdgeAreSkipped) {
    // Paint of 6x6: red on the left half, untouched (transparent) on the right.
    Texture paint(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 3; ++x) paint.SetPixel(x, y, kRed);
    struct Case {
        const char* what;
        AreaSpan span;
        int red, white;  // canvas pixels the span makes red and white
    };
    for (const Case c : {Case{"inside", {2, 1, 5}, 2, 2}, Case{"past the left edge", {0, -4, 2}, 2, 0},
                         Case{"past the right edge", {5, 4, 40}, 0, 2}, Case{"below the picture", {-1, 0, 6}, 0, 0},
                         Case{"above the picture", {6, 0, 6}, 0, 0}}) {
        SCOPED_TRACE(c.what);
        Texture canvas(6, 6);
        const std::vector<AreaSpan> spans{c.span};
        savedpicture::ClaimArea(canvas, paint, spans);
        int red = 0, white = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                red += canvas.GetPixel(x, y) == kRed;
                white += canvas.GetPixel(x, y) == kWhite;
            }
        EXPECT_EQ(red, c.red);
        EXPECT_EQ(white, c.white) << "an uncoloured area pixel is white";
    }

    // Two areas claiming one pixel: the first keeps it. Paint that is half see-through lies over white.
    Texture canvas(4, 1), blue(4, 1, kBlue);
    Texture faint(4, 1, {0, 0, 255, 128});
    savedpicture::ClaimArea(canvas, faint, std::vector<AreaSpan>{{0, 1, 2}});
    savedpicture::ClaimArea(canvas, blue, std::vector<AreaSpan>{{0, 1, 3}});
    EXPECT_EQ(canvas.GetPixel(1, 0), (Rgba8{127, 127, 255, 255}));
    EXPECT_EQ(canvas.GetPixel(2, 0), kBlue);
    EXPECT_EQ(canvas.GetPixel(0, 0), Rgba8{}) << "no area, no outline: transparent";

    Texture outlines(4, 1);
    outlines.SetPixel(2, 0, kInk);
    savedpicture::LayOutlines(canvas, outlines);
    EXPECT_EQ(canvas.GetPixel(2, 0), kInk) << "lines lie over the paint";
    EXPECT_EQ(canvas.GetPixel(1, 0), (Rgba8{127, 127, 255, 255})) << "transparent outline pixels leave the paint";
}

TEST_F(SavedPictureTest, OnlyPlainNamesBecomeAPathUnderTheDataFolder) {
    EXPECT_EQ(savedpicture::PathFor("Owl01", "owl"), datafolder::DataDir() / "SaveFiles" / "Owl01" / "owl.png");
    EXPECT_EQ(savedpicture::DrawingName("Assets/Sprites/Pages/owl_01.png"), "owl_01");
    EXPECT_EQ(savedpicture::DrawingName("SimpleColoring_3"), "SimpleColoring_3");
    for (const char* bad : {"", "..", "../up", "a/b", ".hidden", "two words", "caf\xc3\xa9", "nul\n",
                            "0123456789012345678901234567890123456789012345678901234567890123x"}) {
        SCOPED_TRACE(bad);
        logs.clear();
        EXPECT_TRUE(savedpicture::PathFor(bad, "owl").empty());
        EXPECT_TRUE(savedpicture::PathFor("Owl01", bad).empty());
        EXPECT_EQ(CountLogged("may only hold letters, digits"), 2);
    }
}

TEST_F(SavedPictureTest, FileSavedAtIsLoggedOnlyWhenThePictureWasWritten) {
    Texture picture(3, 2, kBlue);
    picture.SetPixel(0, 0, kRed);
    const fs::path path = savedpicture::PathFor("Owl01", "owl");
    ASSERT_TRUE(savedpicture::Write(picture, path));
    EXPECT_TRUE(Logged("File saved at: " + path.string()));
    const auto back = savedpicture::Read(path);
    ASSERT_TRUE(back);
    EXPECT_TRUE(SamePixels(*back, picture));
    EXPECT_TRUE(Logged("Save file found at " + path.string()));

    // A folder where the file should go: nothing written, an error, and no claim that it was saved.
    logs.clear();
    const fs::path blocked = savedpicture::PathFor("Owl01", "blocked");
    fs::create_directories(blocked);
    EXPECT_FALSE(savedpicture::Write(picture, blocked));
    EXPECT_FALSE(Logged("File saved at"));
    EXPECT_TRUE(Logged("cannot write"));
    EXPECT_TRUE(fs::is_directory(blocked));

    logs.clear();
    EXPECT_FALSE(savedpicture::Read(savedpicture::PathFor("Owl01", "never")));
    EXPECT_TRUE(Logged("Save file not found"));
}

// A child process saves two different pictures in turn, over and over, until it is killed at a
// random moment; after each kill the file holds one of the two pictures whole, or (before the
// first save) is not there.
TEST_F(SavedPictureTest, ASaveKilledAtAnyMomentNeverLeavesAHalfWrittenPicture) {
    // Noisy pictures make encoding and writing take long enough for kills to land mid-save.
    std::mt19937 noise(5);
    std::vector<std::shared_ptr<Texture>> pictures;
    for (int k = 0; k < 2; ++k) {
        std::vector<uint8_t> rgba(160 * 160 * 4);
        for (auto& b : rgba) b = static_cast<uint8_t>(noise());
        pictures.push_back(Texture::FromPixels(160, 160, std::move(rgba)));
    }
    const fs::path path = savedpicture::PathFor("Crash", "picture");
    fs::create_directories(path.parent_path());
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(savedpicture::Write(*pictures[0], path));
    const auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    fs::remove(path);
    RecordProperty("oneSaveMicroseconds", static_cast<int>(oneSave.count()));

    std::mt19937 when(9);
    int present = 0, leftovers = 0;
    constexpr int kRuns = 60;
    for (int run = 0; run < kRuns; ++run) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned i = 0;; ++i) savedpicture::Write(*pictures[i % 2], path);
        }
        // Anywhere from before the first save to the middle of the third.
        const auto spread =
            static_cast<int>(std::clamp<double>(2.5 * static_cast<double>(oneSave.count()), 1000, 60000));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, spread)(when)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        for (const auto& entry : fs::directory_iterator(path.parent_path()))
            leftovers += entry.path().extension() == ".tmp";
        if (!fs::exists(path)) continue;
        ++present;
        const FileRead file = ReadRegularFile(path, kMaxMediaFileBytes);
        ASSERT_TRUE(file.ok()) << "run " << run << ": " << file.error;
        const auto back = Texture::LoadPngMemory(file.data(), path.string());
        ASSERT_TRUE(back) << "run " << run << ": the saved picture does not decode";
        EXPECT_TRUE(SamePixels(*back, *pictures[0]) || SamePixels(*back, *pictures[1]))
            << "run " << run << ": the saved picture is neither of the two";
    }
    EXPECT_GT(present, kRuns / 4) << "too few kills came after a first save to show anything";
    RecordProperty("killsThatLeftATemporaryFile", leftovers);

    // The next save sweeps away what the interrupted ones left.
    ASSERT_TRUE(savedpicture::Write(*pictures[0], path));
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

}  // namespace saved_picture_test
