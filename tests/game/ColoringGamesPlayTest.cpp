// The colouring game and colour by number from the grid through the real program. Colouring: a
// palette colour and a tap colour that area and no other, the eraser and clear make it white
// (clear even while a fill runs), done saves a PNG that decodes and shows the colour, and the next
// picture comes. Colour by number: the right colour fills with the right sound, a wrong one sounds
// wrong and leaves the area white, and colouring every area gives exactly one celebration before
// the next picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "ControlSession.h"
#include "DriverPlayTest.h"
#include "GridNavigation.h"
#include "engine/render/Texture.h"

namespace coloring_games_play_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kUncoloured = "#00000000";
constexpr const char* kWhite = "#ffffffff";

class ColoringGamesPlayTest : public DriverPlayTest {
protected:
    // Taps the screen pixel of area k's inside point, as `state` gives it.
    static json TapArea(ControlSession& game, const json& state, int k) {
        const json p = state["area_" + std::to_string(k)];
        const json s = game.Send("screen " + std::to_string(p[0].get<double>()) + " " + std::to_string(p[1].get<double>()));
        game.Send("tap " + std::to_string(s["x"].get<double>()) + " " + std::to_string(s["y"].get<double>()));
        return s;
    }
    static std::string SavedFile(const json& lines) {
        const std::string mark = "File saved at: ";
        for (const json& l : lines) {
            const std::string text = l.is_string() ? l.get<std::string>() : l.value("text", "");
            if (const size_t at = text.find(mark); at != std::string::npos) return text.substr(at + mark.size());
        }
        return "";
    }
};

TEST_F(ColoringGamesPlayTest, ColouringGamePaintsOneAreaErasesClearsSavesOnDoneAndBringsTheNextPicture) {
    ControlSession game(dir, {"--size", "1280x720"});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(grid::OpenGame(game, "Coloring Game"));
    game.Send("step 2");  // the palette rolls back to its first colours
    const json pictures = Found(game, "ColoringMultipleSprites");
    ASSERT_EQ(pictures.size(), 1u);
    const std::string picture = pictures[0]["path"];
    json state = State(game, picture, "ColoringMultipleSprites");
    ASSERT_TRUE(state.value("Loaded", false));
    const int areas = state.value("areas", 0);
    ASSERT_GE(areas, 3);
    const std::string canvas = "Stage/Coloring Game/ColoringCanvas/";
    const std::string palette = canvas + "Palette/Viewport/Content/";
    const auto colourOf = [&](int k) { return State(game, picture, "ColoringMultipleSprites")["areaColour_" + std::to_string(k)]; };

    // Yellow, then a tap on area 0: it alone turns yellow, with a sound for the press and one for the paint.
    game.Send("sounds");
    ASSERT_TRUE(game.Send("tap-object " + palette + "Colour2")["ok"]);
    game.Send("step 0.2");
    const json tapped = TapArea(game, state, 0);
    game.Send("step 1");
    const json sounds = game.Send("sounds")["sounds"];
    EXPECT_EQ(Count(sounds, "button_click"), 1);
    EXPECT_EQ(Count(sounds, "item_pick"), 1);
    state = State(game, picture, "ColoringMultipleSprites");
    EXPECT_EQ(state["areaColour_0"], "#ffd23fff");
    for (int k = 1; k < areas; ++k) EXPECT_EQ(state["areaColour_" + std::to_string(k)], kUncoloured) << "area " << k;
    const fs::path shot = dir / "painted.png";
    ASSERT_TRUE(game.Send("screenshot " + shot.string())["ok"]);
    if (const auto image = engine::Texture::LoadPng(shot)) {
        const engine::Rgba8 p = image->GetPixel(static_cast<int>(tapped["x"].get<double>()),
                                                static_cast<int>(tapped["y"].get<double>()));
        EXPECT_LT(std::abs(p.r - 0xff) + std::abs(p.g - 0xd2) + std::abs(p.b - 0x3f), 30)
            << "on screen the area shows the yellow, got " << int(p.r) << "," << int(p.g) << "," << int(p.b);
    } else {
        ADD_FAILURE() << "the screenshot does not decode";
    }

    // The eraser paints white.
    ASSERT_TRUE(game.Send("tap-object " + canvas + "EraserButton")["ok"]);
    TapArea(game, state, 0);
    game.Send("step 1");
    EXPECT_EQ(colourOf(0), kWhite);

    // Clear, pressed while a red fill is still spreading: every area ends white.
    game.Send("tap-object " + palette + "Colour0");
    TapArea(game, state, 1);
    game.Send("frames 3");
    ASSERT_TRUE(game.Send("tap-object " + canvas + "ClearButton")["ok"]);
    game.Send("step 1");
    state = State(game, picture, "ColoringMultipleSprites");
    for (int k = 0; k < areas; ++k) EXPECT_EQ(state["areaColour_" + std::to_string(k)], kWhite) << "area " << k;

    // Done: the picture is saved, celebrated and replaced by another.
    game.Send("tap-object " + palette + "Colour2");
    TapArea(game, state, 0);
    game.Send("step 1");
    game.Send("logs");
    game.Send("sounds");
    ASSERT_TRUE(game.Send("tap-object " + canvas + "DoneButton")["ok"]);
    // The picture is written on a worker while the frames go on, in real time: a few frames at a
    // time until it is there.
    std::string saved, seen;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (saved.empty() && std::chrono::steady_clock::now() < giveUp) {
        game.Send("frames 3");
        const json lines = game.Send("logs")["lines"];
        seen += lines.dump();
        saved = SavedFile(lines);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(saved.empty()) << "no 'File saved at' line: " << seen.substr(0, 3000);
    EXPECT_EQ(fs::path(saved).parent_path().parent_path(), dir / "data" / "SaveFiles");
    EXPECT_GE(Count(game.Send("sounds")["sounds"], "/victory/"), 1);
    const auto file = engine::Texture::LoadPng(saved);
    ASSERT_TRUE(file) << saved << " does not decode";
    long yellow = 0;
    for (int y = 0; y < file->Height(); ++y)
        for (int x = 0; x < file->Width(); ++x) yellow += file->GetPixel(x, y) == engine::Rgba8{0xff, 0xd2, 0x3f, 0xff};
    EXPECT_GT(yellow, 1000) << "the saved picture shows the yellow area";
    game.Send("step 2");
    const json next = Found(game, "ColoringMultipleSprites");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_NE(next[0]["path"], picture) << "the next picture came";
    EXPECT_EQ(State(game, "Stage/Coloring Game", "ColoringGameManager").value("picturesShown", 0), 2);
}

TEST_F(ColoringGamesPlayTest, ColourByNumberFillsRightColoursRefusesWrongOnesAndCelebratesOnce) {
    ControlSession game(dir, {"--size", "1280x720"});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(grid::OpenGame(game, "Colour By Number"));
    game.Send("step 1");
    const json found = Found(game, "ColorByNumberManager");
    ASSERT_EQ(found.size(), 1u);
    const std::string picture = found[0]["path"], drawing = picture + "/Drawing";
    const json numbers = State(game, picture, "ColorByNumberManager");
    json areas = State(game, drawing, "ColoringManager");
    const int count = areas.value("areas", 0);
    ASSERT_GE(count, 3);
    const auto buttonFor = [&](const std::string& colour) {
        for (int i = 0;; ++i) {
            const std::string key = "buttonColour_" + std::to_string(i);
            if (!numbers.contains(key)) return std::string();
            if (numbers[key] == colour) return numbers["button_" + std::to_string(i)].get<std::string>();
        }
    };

    // The first colour is chosen: an area of another colour sounds wrong and stays white.
    int other = -1;
    for (int k = 0; k < count && other < 0; ++k)
        if (numbers["target_" + std::to_string(k)] != numbers["buttonColour_0"]) other = k;
    ASSERT_GE(other, 0);
    game.Send("sounds");
    TapArea(game, areas, other);
    game.Send("step 1");
    json sounds = game.Send("sounds")["sounds"];
    EXPECT_EQ(Count(sounds, "common/wrong"), 1);
    EXPECT_EQ(Count(sounds, "common/right"), 0);
    const std::string after = State(game, drawing, "ColoringManager")["areaColour_" + std::to_string(other)];
    EXPECT_TRUE(after == kUncoloured || after == kWhite) << after;

    // Each area with its own colour: filled, with the right sound, and one celebration at the end.
    for (int k = 0; k < count; ++k) {
        const std::string target = numbers["target_" + std::to_string(k)];
        const std::string button = buttonFor(target);
        ASSERT_FALSE(button.empty()) << "no button for " << target;
        ASSERT_TRUE(game.Send("tap-object " + button)["ok"]);
        game.Send("frames 2");
        TapArea(game, areas, k);
        game.Send("step 0.6");
        EXPECT_EQ(State(game, drawing, "ColoringManager")["areaColour_" + std::to_string(k)], target) << "area " << k;
    }
    game.Send("step 1.5");  // the last fills (a big area spreads for a while) come to an end
    sounds = game.Send("sounds")["sounds"];
    EXPECT_EQ(Count(sounds, "common/right"), count);
    EXPECT_GE(Count(sounds, "/victory/"), 1);
    const std::string manager = "Stage/Colour By Number";
    EXPECT_EQ(State(game, manager, "ColorByNumberGameManager").value("celebrations", 0), 1);
    TapArea(game, areas, 0);  // a tap after the end changes nothing
    game.Send("step 4");
    EXPECT_EQ(State(game, manager, "ColorByNumberGameManager").value("celebrations", 0), 1);
    const json next = Found(game, "ColorByNumberManager");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_NE(next[0]["path"], picture) << "the next picture came";
}

}  // namespace

}  // namespace coloring_games_play_test
