// Every row of the real "Category.json", end to end through the automation driver: its tile is on
// the grid, a game tile opens its game with the real content, a balloon of a balloon game pops with a
// sound, nothing logs an error, and back returns to the grid. A cross-promotion tile reports itself
// and leads nowhere without the parental gate. The table is the generated catalogue, so a new game
// is tested as soon as its folder is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ControlSession.h"
#include "GridNavigation.h"

namespace category_table_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContent = fs::path(TOBBI_BINARY_DIR) / "content";
constexpr int kWidth = 1280, kHeight = 720;

json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in, nullptr, false);
}

struct Row {
    size_t index = 0;
    std::string name;      // categoryName
    std::string moreApp;   // cross-promotion rows: moreAppName
    bool balloons = false;  // the game's template has the shared spawner, whose balloons pop under a tap
};

// The rows, and for each game whether its template has balloons (read from the catalogue's files).
std::vector<Row> Rows() {
    std::vector<Row> rows;
    const json category = ReadJson(kContent / "data/Category.json");
    const json catalog = ReadJson(kContent / "catalog.json");
    if (!category.is_object() || !catalog.is_object()) return rows;
    for (const json& r : category.value("categoryButtons", json::array())) {
        Row row{rows.size(), r.value("categoryName", ""), r.value("moreAppName", ""), false};
        const std::string templatePath = "/" + row.name + ".template.json";
        for (const json& a : catalog["assets"]) {
            const std::string path = a.value("path", "");
            if (path.size() < templatePath.size() || path.compare(path.size() - templatePath.size(), std::string::npos,
                                                                  templatePath) != 0)
                continue;
            std::ifstream in(kContent / a.value("file", ""));
            std::ostringstream text;
            text << in.rdbuf();
            row.balloons = text.str().find("\"BalloonSpawnner\"") != std::string::npos;
        }
        rows.push_back(row);
    }
    return rows;
}

void PrintTo(const Row& row, std::ostream* out) { *out << "row " << row.index << " \"" << row.name << "\""; }

std::string TestName(const ::testing::TestParamInfo<Row>& info) {
    std::string out;
    for (char c : info.param.name)
        if (std::isalnum(static_cast<unsigned char>(c))) out += c;
    return out.empty() ? "Row" + std::to_string(info.param.index) : out;
}

class CategoryTableTest : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tobbi-table-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam().index));
        fs::remove_all(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        fs::remove(dir.string() + ".log");
    }

    // Every error line logged since the last call.
    static std::vector<std::string> Errors(ControlSession& game) {
        std::vector<std::string> errors;
        const json lines = game.Send("logs")["lines"];
        for (const json& l : lines)
            if (l.value("level", "") == "error") errors.push_back(l.value("text", ""));
        return errors;
    }

    fs::path dir;
};

}  // namespace

TEST_P(CategoryTableTest, TheTileOpensItsGameWhichPlaysAndReturnsToTheGrid) {
    const Row& row = GetParam();
    ASSERT_FALSE(row.name.empty()) << "row " << row.index << " has no name";
    ControlSession game(dir, {"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)});
    ASSERT_TRUE(game.Ok());
    game.Send("step 4");
    ASSERT_TRUE(game.Send("tap-object HomeView/Zoom/PlayButton")["ok"]);
    ASSERT_TRUE(grid::WaitForGrid(game));  // the grid comes in, and on this first launch shows every game once
    std::vector<std::string> errors = Errors(game);

    const std::string tile = grid::TilePath(static_cast<int>(row.index));
    ASSERT_TRUE(grid::BringIntoView(game, tile)) << "no tile for row " << row.index;
    game.Send("events");
    ASSERT_TRUE(game.Send("tap-object " + tile)["ok"]);

    if (!row.moreApp.empty()) {
        // Another app's tile: reported, and nothing opens past the parental gate without a grown-up.
        game.Send("step 2");
        const json events = game.Send("events")["events"];
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back()["name"], "more_apps");
        EXPECT_EQ(events.back()["params"].value("game_name", ""), row.moreApp);
        EXPECT_EQ(game.Send("scene")["scenes"][0]["index"], 1);
        const json lines = game.Send("logs")["lines"];
        for (const json& l : lines) {
            EXPECT_EQ(l.value("text", "").find("Open link"), std::string::npos) << l.value("text", "");
            if (l.value("level", "") == "error") errors.push_back(l.value("text", ""));
        }
        EXPECT_TRUE(errors.empty()) << errors.front();
        return;
    }

    game.Send("step 3.5");
    ASSERT_EQ(game.Send("scene")["scenes"][0]["index"], 2) << "the game scene did not open";
    const json events = game.Send("events")["events"];
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["name"], "games_clicked");

    if (row.balloons) {
        // Wait for a balloon well inside the screen, clear of the top bar, and pop it.
        game.Send("sounds");
        bool popped = false;
        for (int wait = 0; wait < 20 && !popped; ++wait) {
            const json balloons = game.Send("find BalloonTapHandler")["found"];
            for (const json& b : balloons) {
                if (!b.contains("x")) continue;
                const double x = b["x"].get<double>(), y = b["y"].get<double>();
                if (x < 0.1 * kWidth || x > 0.9 * kWidth || y < 0.3 * kHeight || y > 0.85 * kHeight) continue;
                game.Send("sounds");
                game.Send("tap " + std::to_string(x) + " " + std::to_string(y));
                bool pop = false;
                const json sounds = game.Send("sounds")["sounds"];
                for (const json& s : sounds)
                    pop = pop || s.value("clip", "").find("/pop/") != std::string::npos;
                // Some games pop only the right balloon (the themed one): one that stays has
                // refused the touch, so try another.
                const bool gone = game.Send("find BalloonTapHandler")["found"].size() < balloons.size();
                if (!pop && !gone) continue;
                EXPECT_TRUE(pop) << "a balloon popped without the visit's pop sound";
                popped = true;
                break;
            }
            if (!popped) game.Send("step 0.5");
        }
        EXPECT_TRUE(popped) << "no balloon came up to pop";
    }
    for (const std::string& e : Errors(game)) errors.push_back(e);

    ASSERT_TRUE(game.Send("tap-object GameCanvas/TopBar/BackButton")["ok"]);
    game.Send("step 2.5");
    EXPECT_EQ(game.Send("scene")["scenes"][0]["index"], 1);
    EXPECT_TRUE(grid::RectOf(game, tile).has_value()) << "the grid is not back";
    for (const std::string& e : Errors(game)) errors.push_back(e);
    EXPECT_TRUE(errors.empty()) << errors.size() << " error line(s), the first: " << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Category, CategoryTableTest, ::testing::ValuesIn(Rows()), TestName);

}  // namespace category_table_test
