// Saved colouring pictures: how the areas' paint and the outlines make the picture (squares that
// reach past the edge, the first area keeping a pixel), which names may become a path, that "File
// saved at" comes only with a written file, and that a save killed at any moment never leaves a
// picture that is half-written or unreadable.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

using namespace engine;
using namespace VantroBase::GameTemplates::Coloring;
namespace fs = std::filesystem;

namespace {

constexpr Rgba8 kRed{230, 40, 40, 255}, kBlue{30, 90, 220, 255}, kInk{20, 20, 20, 255}, kWhite{255, 255, 255, 255};

// A square of paint in one colour, its mask opaque only inside `inside`.
struct Area {
    std::shared_ptr<Texture> paint, mask;
};
Area SquareArea(int side, Rgba8 colour, PixelRect inside) {
    Area a{Texture::Create(side, side, colour), Texture::Create(side, side)};
    for (int y = inside.y; y < inside.y + inside.h; ++y)
        for (int x = inside.x; x < inside.x + inside.w; ++x) a.mask->SetPixel(x, y, kWhite);
    return a;
}

bool SamePixels(const Texture& a, const Texture& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin());
}

class SavedPictureTest : public TestWorld {};

}  // namespace

TEST_F(SavedPictureTest, AreasAndOutlinesMakeThePictureAndSquaresPastTheEdgeAreClipped) {
    struct Case {
        const char* what;
        PixelPos at;
        int painted;  // canvas pixels the 4x4 area paints on the 6x6 canvas
    };
    for (const Case c : {Case{"inside", {1, 1}, 16}, Case{"past the left and top edges", {-2, -3}, 2},
                         Case{"past the right and bottom edges", {4, 5}, 2}, Case{"wholly outside", {-10, 40}, 0}}) {
        SCOPED_TRACE(c.what);
        Texture canvas(6, 6);
        const Area area = SquareArea(4, kRed, {0, 0, 4, 4});
        savedpicture::ClaimArea(canvas, *area.paint, *area.mask, c.at);
        int red = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) red += canvas.GetPixel(x, y) == kRed;
        EXPECT_EQ(red, c.painted);
    }

    // Two areas claiming one pixel: the first keeps it; a masked-out pixel is left for the other.
    Texture canvas(4, 1);
    const Area first = SquareArea(2, kRed, {0, 0, 1, 1});  // covers canvas x 1 only
    const Area second = SquareArea(2, kBlue, {0, 0, 2, 1});
    savedpicture::ClaimArea(canvas, *first.paint, *first.mask, {1, 0});
    savedpicture::ClaimArea(canvas, *second.paint, *second.mask, {1, 0});
    EXPECT_EQ(canvas.GetPixel(1, 0), kRed);
    EXPECT_EQ(canvas.GetPixel(2, 0), kBlue);
    EXPECT_EQ(canvas.GetPixel(0, 0), Rgba8{}) << "no area, no outline: transparent";

    Texture outlines(4, 1);
    outlines.SetPixel(2, 0, kInk);
    savedpicture::LayOutlines(canvas, outlines);
    EXPECT_EQ(canvas.GetPixel(2, 0), kInk) << "lines lie over the paint";
    EXPECT_EQ(canvas.GetPixel(1, 0), kRed) << "transparent outline pixels leave the paint";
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
        std::vector<uint8_t> rgba(384 * 384 * 4);
        for (auto& b : rgba) b = static_cast<uint8_t>(noise());
        pictures.push_back(Texture::FromPixels(384, 384, std::move(rgba)));
    }
    const fs::path path = savedpicture::PathFor("Crash", "picture");
    fs::create_directories(path.parent_path());

    std::mt19937 when(9);
    int present = 0, leftovers = 0;
    constexpr int kRuns = 60;
    for (int run = 0; run < kRuns; ++run) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned i = 0;; ++i) savedpicture::Write(*pictures[i % 2], path);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(when)));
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
    EXPECT_GT(present, kRuns / 2);
    RecordProperty("killsThatLeftATemporaryFile", leftovers);

    // The next save sweeps away what the interrupted ones left.
    ASSERT_TRUE(savedpicture::Write(*pictures[0], path));
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}
