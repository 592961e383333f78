// The grown-ups' side end to end on the real program: the home screen reached from the settings
// through the more-apps screen, a screenshot from the settings, the feedback mail, and the list of
// the maker's apps fetched from a file host on this machine and shown again from the cache offline.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "ControlSession.h"
#include "LoopbackServer.h"
#include "engine/render/Texture.h"

namespace parent_flow_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The path prefix of the buttons in the settings box. It ends in a slash, so a test appends only
// the button's own name.
const std::string kSettings = "PluginManager/CommonCanvas/Settings/Box/";

// Each test hands `dir` to its ControlSession and reads back below it what the program saved
// there. The helpers turn the driver's JSON replies into plain strings and counts.
class ParentFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, and the test name keeps the tests of one
        // process apart.
        dir = fs::temp_directory_path() / ("tobbi-parent-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a directory left by an earlier run is cleared first.
        // Its pictures would upset the count of exactly one screenshot.
        fs::remove_all(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        // The log lies beside the directory, not in it, so the line above does not take it along.
        // A log that does not exist is no error here.
        fs::remove(dir.string() + ".log");
    }
    // From the selection scene's home view through the gate (a grown-up's year) to the settings.
    static void OpenSettings(ControlSession& game) {
        // A failed ASSERT leaves only this helper, which has to return void for it. The calling
        // test runs on to its own next check.
        ASSERT_TRUE(game.Send("tap-object HomeView/HomeCanvas/SafeArea/SettingsButton")["ok"]);
        game.Send("step 0.7");
        std::tm local{};
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &local);
        // The year typed is always forty years back, so the test does not age. tm_year counts from
        // 1900: in 2030 it is 130, and 130 + 1900 - 40 gives 1990, tapped as Key1, Key9, Key9,
        // Key10.
        for (char d : std::to_string(local.tm_year + 1900 - 40)) {
            const int key = d == '0' ? 10 : d - '0';  // the keypad reads 1..9, 0
            game.Send("tap-object PluginManager/CommonCanvas/ParentalGate/Box/Keypad/Key" + std::to_string(key));
        }
        game.Send("step 1.5");
    }
    // Gives the name of the last scene in the reply. An empty list gives "", since back() on it
    // would be undefined, and the caller's comparison then fails with a readable message.
    static std::string Scene(ControlSession& game) {
        const json s = game.Send("scene");
        return s["scenes"].empty() ? "" : s["scenes"].back().value("name", "");
    }
    static std::vector<std::string> Logs(ControlSession& game) {
        std::vector<std::string> lines;
        // The reply has to be a named value: its "lines" are walked below and must outlive the
        // loop's header.
        const json reply = game.Send("logs");
        for (auto& l : reply["lines"]) lines.push_back(l.value("text", ""));
        return lines;
    }
    // Counts lines, not occurrences: a line that holds the needle twice still adds one.
    static int Count(const std::vector<std::string>& lines, const std::string& needle) {
        int n = 0;
        for (auto& l : lines) n += l.find(needle) != std::string::npos;
        return n;
    }
    // A reply without a "found" list counts as nothing found, the same as an empty list.
    static int Found(ControlSession& game, const std::string& what) {
        const json f = game.Send("find " + what);
        return f.contains("found") ? static_cast<int>(f["found"].size()) : 0;
    }
    fs::path dir;
};

}  // namespace

TEST_F(ParentFlowTest, TheHomeScreenIsReachedFromTheSettingsAndADoubleTapOnPlaySwitchesOnce) {
    ControlSession game(dir);
    ASSERT_TRUE(game.Ok());
    game.Send("step 5");
    OpenSettings(game);
    ASSERT_TRUE(game.Send("tap-object " + kSettings + "MoreAppsButton")["ok"]);
    game.Send("step 3");
    ASSERT_EQ(Scene(game), "MoreApps");
    ASSERT_TRUE(game.Send("tap-object MoreAppsScreen/Canvas/SafeArea/HomeButton")["ok"]);
    game.Send("step 3");
    ASSERT_EQ(Scene(game), "Home");
    // The two empty links of the build hide their buttons.
    EXPECT_EQ(Found(game, "Home/HomeCanvas/AppLinks/AppLink1"), 1);
    EXPECT_EQ(Found(game, "Home/HomeCanvas/AppLinks/AppLink4"), 0);

    // The place is looked up once and both taps go to bare coordinates, so the second lands on the
    // same spot whatever the first has done to the button.
    const json play = game.Send("find Home/PlayButton");
    ASSERT_EQ(play["found"].size(), 1u);
    const std::string at = std::to_string(play["found"][0]["x"].get<double>()) + " " +
                           std::to_string(play["found"][0]["y"].get<double>());
    // Reads the log and drops it. The scenes loaded on the way here have logged the same line, and
    // the count of 1 below is about the play button alone.
    Logs(game);
    game.Send("tap " + at);
    // No step lies between the two taps, so the second is sent before the virtual clock has moved
    // on for the switch.
    game.Send("tap " + at);
    game.Send("step 4");
    EXPECT_EQ(Scene(game), "Selection");
    EXPECT_EQ(Count(Logs(game), "Scene Loaded."), 1);
}

TEST_F(ParentFlowTest, AScreenshotIsSavedWithoutTheInterfaceAndASecondPressRightAfterWritesNothing) {
    ControlSession game(dir);
    ASSERT_TRUE(game.Ok());
    game.Send("step 5");
    OpenSettings(game);
    ASSERT_TRUE(game.Send("tap-object " + kSettings + "ScreenshotButton")["ok"]);
    // Two frames let the first press act but leave the second one right behind it. The two seconds
    // after that give an unwanted second picture time to appear in the gallery.
    game.Send("frames 2");
    game.Send("tap-object " + kSettings + "ScreenshotButton");
    game.Send("step 2");
    std::vector<fs::path> shots;
    // If no picture was saved and the folder is missing, the iterator throws and the test fails
    // here.
    for (const auto& e : fs::directory_iterator(dir / "gallery")) shots.push_back(e.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].extension(), ".png");
    EXPECT_NE(shots[0].filename().string().find("MiniGame"), std::string::npos);
    EXPECT_EQ(Count(Logs(game), "Screenshot saved to gallery: "), 1);

    // Where the screen shows the settings button, the saved picture shows the meadow behind it.
    const json gear = game.Send("find HomeView/HomeCanvas/SafeArea/SettingsButton");
    ASSERT_EQ(gear["found"].size(), 1u);
    // The driver's coordinates serve as pixel indexes in both pictures, cut to whole pixels:
    // 1203.6 becomes 1203. That needs both pictures to have the screen's size and origin.
    const int x = static_cast<int>(gear["found"][0]["x"].get<double>());
    const int y = static_cast<int>(gear["found"][0]["y"].get<double>());
    const fs::path now = dir / "now.png";
    ASSERT_TRUE(game.Send("screenshot " + now.string())["ok"]);
    const auto saved = engine::Texture::LoadPng(shots[0]);
    const auto shown = engine::Texture::LoadPng(now);
    ASSERT_TRUE(saved && shown);
    const engine::Rgba8 a = saved->GetPixel(x, y), b = shown->GetPixel(x, y);
    // Adds up the differences of red, green and blue, from 0 to 765. For example (250, 200, 40)
    // against (120, 190, 60) gives 130 + 10 + 20 = 160, well over the 60 asked for.
    EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 60);
}

TEST_F(ParentFlowTest, TheFeedbackMailCarriesTheSubjectAndAnEncodedBody) {
    ControlSession game(dir);
    ASSERT_TRUE(game.Ok());
    game.Send("step 5");
    OpenSettings(game);
    // Drops the earlier log lines, so that the link found below comes from the support button.
    Logs(game);
    ASSERT_TRUE(game.Send("tap-object " + kSettings + "SupportButton")["ok"]);
    game.Send("frames 2");
    std::string link;
    // rfind at position 0 tests for the prefix only. "Open link: " is 11 characters long, so
    // substr(11) leaves the bare link, and with several such lines the last one wins.
    for (const std::string& l : Logs(game))
        if (l.rfind("Open link: ", 0) == 0) link = l.substr(11);
    ASSERT_FALSE(link.empty());
    EXPECT_TRUE(link.starts_with("mailto:support@tobbi-mini.example?subject=FeedBack%20-%20Tobbi%20Mini&body="))
        << link;
    std::string breaks;
    // %0D%0A is one encoded line break, so the body starts with eleven of them before the support
    // heading.
    for (int i = 0; i < 11; ++i) breaks += "%0D%0A";
    EXPECT_NE(link.find("&body=" + breaks + "~~~~~%20SUPPORT%20INFORMATION%20~~~~~%0D%0AApplication%3A%20Tobbi%20Mini"),
              std::string::npos)
        << link;
    // In a mailto link a plus sign stands for itself, so spaces must come as %20 and line breaks
    // as %0D%0A. One raw character anywhere in the link fails this.
    EXPECT_EQ(link.find_first_of(" +\r\n"), std::string::npos);
}

TEST_F(ParentFlowTest, TheListOfAppsIsFetchedShownAndShownAgainFromTheCacheOffline) {
    LoopbackServer server;
    std::vector<uint8_t> px(64 * 64 * 4, 255);
    // The pixels are RGBA bytes that all start at 255. Clearing each third byte takes out the blue
    // and leaves 255, 255, 0, 255.
    for (size_t i = 0; i < px.size(); i += 4) px[i + 2] = 0;  // a yellow square
    const auto png = engine::Texture::FromPixels(64, 64, std::move(px))->EncodePng();
    // The version text and the list lie below /host/, the address the program is given as
    // --more-apps-url.
    server.Set("/host/versionInfo/WuzzoSkyFair_Android.txt", {200, "7"});
    std::string list = "{\"moreApps\": [";
    for (int i = 0; i < 5; ++i) {
        server.Set("/icons/" + std::to_string(i) + ".png", {200, std::string(png.begin(), png.end())});
        // The comma goes before each entry but the first, which keeps the list valid JSON. The
        // std::string in the middle makes the plus signs join text instead of adding pointers.
        list += (i ? "," : "") + std::string("{\"imageLink\": \"") + server.Url("/icons/" + std::to_string(i) + ".png") +
                "\", \"storeLink\": \"https://store.example/app" + std::to_string(i) + "\"}";
    }
    server.Set("/host/Json/WuzzoSkyFair_Android.json", {200, list + "]}"});

    // One run of the program from start to quit. Both runs share `dir`, so the second finds on
    // disk what the first stored. A failed ASSERT leaves only the lambda, not the test.
    const auto visit = [&](bool online) {
        ControlSession game(dir, {"--more-apps-url", server.Url("/host/")});
        ASSERT_TRUE(game.Ok());
        // The download runs in real time beside the virtual clock.
        bool ready = false;
        // Allows up to 200 rounds of 0.1 virtual seconds and 50 real milliseconds, so 20 seconds
        // on the game's clock and about 10 on the wall. It stops as soon as the list is ready.
        for (int i = 0; i < 200 && !ready; ++i) {
            game.Send("step 0.1");
            ready = Count(Logs(game), "More apps ready: 5 apps") > 0;
            if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(ready);
        game.Send("step 4");
        OpenSettings(game);
        game.Send("tap-object " + kSettings + "MoreAppsButton");
        game.Send("step 3");
        ASSERT_EQ(Scene(game), "MoreApps");
        EXPECT_EQ(Found(game, "Button"), 6);  // five apps and the home button
        if (online) {
            // A tap asks for the gate before the store page.
            game.Send("tap-object MoreAppsScreen/Canvas/SafeArea/Panel/Scroll/Viewport/Content/App_icon_02");
            game.Send("step 1");
            EXPECT_EQ(Found(game, "PluginManager/CommonCanvas/ParentalGate"), 1);
        }
        game.Send("quit");
    };
    visit(true);
    // The count is taken before the server stops. If it is unchanged after the second run, that
    // run was served from the cache.
    const int asked = server.requests();
    server.Stop();
    visit(false);
    EXPECT_EQ(server.requests(), asked);
}

}  // namespace parent_flow_test
