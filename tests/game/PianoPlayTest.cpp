// The piano end to end through the automation driver, from the grid: a tap on a key plays its note
// and releases a balloon, a slide over three keys plays three notes, and a finger sliding over a
// balloon pops it with the visit's pop sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ControlSession.h"
#include "GridNavigation.h"

namespace piano_play_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<std::string> Clips(ControlSession& game, const std::string& part) {
    std::vector<std::string> out;
    const json sounds = game.Send("sounds")["sounds"];
    for (const json& s : sounds)
        if (s.value("clip", "").find(part) != std::string::npos) out.push_back(s.value("clip", ""));
    return out;
}

std::string At(double x, double y) { return std::to_string(x) + " " + std::to_string(y); }

class PianoPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tobbi-piano-" + std::to_string(::getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        fs::remove(dir.string() + ".log");
    }
    fs::path dir;
};

}  // namespace

TEST_F(PianoPlayTest, KeysPlayAndReleaseBalloonsASlidePlaysEachKeyAndPopsABalloon) {
    ControlSession game(dir, {"--size", "1280x720"});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(grid::OpenGame(game, "Piano")) << "the piano did not open from the grid";

    const json keys = game.Send("find MusicalInstrumentKeyHandler")["found"];
    ASSERT_EQ(keys.size(), 8u);
    const auto x = [&](int i) { return keys[i]["x"].get<double>(); };
    const auto y = [&](int i) { return keys[i]["y"].get<double>(); };
    game.Send("sounds");

    ASSERT_TRUE(game.Send("tap " + At(x(0), y(0)))["ok"]);
    game.Send("frames 2");
    EXPECT_EQ(Clips(game, "note_").size(), 1u);
    EXPECT_EQ(game.Send("find PianoBalloonTapHandler")["found"].size(), 1u);

    game.Send("down " + At(x(2), y(2)));
    game.Send("move " + At(x(3), y(3)));
    game.Send("move " + At(x(4), y(4)));
    game.Send("up " + At(x(4), y(4)));
    game.Send("frames 2");
    const std::vector<std::string> notes = Clips(game, "note_");
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_NE(notes[0].find("note_e4"), std::string::npos);
    EXPECT_NE(notes[2].find("note_g4"), std::string::npos);
    EXPECT_EQ(game.Send("find PianoBalloonTapHandler")["found"].size(), 4u);

    // Let the balloons rise, then slide a finger down from the sky above one onto it.
    game.Send("step 1.5");
    const json balloons = game.Send("find PianoBalloonTapHandler")["found"];
    ASSERT_EQ(balloons.size(), 4u);
    const double bx = balloons[0]["x"].get<double>(), by = balloons[0]["y"].get<double>();
    game.Send("sounds");
    game.Send("down " + At(bx, by - 120));
    game.Send("move " + At(bx, by));
    game.Send("up " + At(bx, by));
    game.Send("frames 2");
    EXPECT_FALSE(Clips(game, "/pop/").empty()) << "the slide did not pop the balloon with a sound";
    EXPECT_EQ(game.Send("find PianoBalloonTapHandler")["found"].size(), 3u);

    const json lines = game.Send("logs")["lines"];
    for (const json& l : lines)
        EXPECT_NE(l.value("level", ""), "error") << l.value("text", "");
}

}  // namespace piano_play_test
