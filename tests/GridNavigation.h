#pragma once
// Getting from the home view to a game through the real grid, as a child would: the play button,
// then the game's tile, scrolled into view first when the grid is taller than the screen. Rows are
// read from the built "Category.json", so a test names a game and never a tile number.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ControlSession.h"

namespace grid {

inline const std::string kViewport = "SelectionView/SelectionCanvas/GridArea/ScrollView/Viewport";

// The row of the game named `categoryName` in the built "Category.json", or -1.
inline int RowOf(const std::string& categoryName) {
    std::ifstream in(std::filesystem::path(TOBBI_BINARY_DIR) / "content/data/Category.json");
    const nlohmann::json rows = nlohmann::json::parse(in, nullptr, false).value("categoryButtons", nlohmann::json::array());
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].value("categoryName", "") == categoryName) return static_cast<int>(i);
    return -1;
}

inline std::string TilePath(int row) { return kViewport + "/Content/Tile" + std::to_string(row); }

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
};

// The screen rectangle of the active object at `path`, as the driver's tree reports it.
inline std::optional<Box> RectOf(ControlSession& game, const std::string& path) {
    const nlohmann::json objects = game.Send("tree")["objects"];
    for (const nlohmann::json& o : objects)
        if (o.value("path", "") == path && o.value("activeInHierarchy", false) && o.contains("screenRect")) {
            const nlohmann::json& r = o["screenRect"];
            return Box{r["x"].get<double>(), r["y"].get<double>(), r["w"].get<double>(), r["h"].get<double>()};
        }
    return std::nullopt;
}

// A slow vertical drag that ends at rest, so the scroll view does not fling.
inline void Drag(ControlSession& game, double x, double y0, double y1) {
    game.Send("down " + std::to_string(x) + " " + std::to_string(y0));
    for (int i = 1; i <= 8; ++i) game.Send("move " + std::to_string(x) + " " + std::to_string(y0 + (y1 - y0) * i / 8));
    for (int i = 0; i < 10; ++i) game.Send("move " + std::to_string(x) + " " + std::to_string(y1));
    game.Send("up " + std::to_string(x) + " " + std::to_string(y1));
    game.Send("step 1");
}

// Scrolls the grid until the tile is wholly in its window; false when it never gets there.
inline bool BringIntoView(ControlSession& game, const std::string& tile) {
    for (int attempt = 0; attempt < 12; ++attempt) {
        const std::optional<Box> t = RectOf(game, tile), view = RectOf(game, kViewport);
        if (!t || !view) return false;
        if (t->y >= view->y - 0.5 && t->y + t->h <= view->y + view->h + 0.5) return true;
        const double shift = std::clamp(view->cy() - t->cy(), -view->h * 0.4, view->h * 0.4);
        Drag(game, view->cx(), view->cy() - shift / 2, view->cy() + shift / 2);
    }
    return false;
}

// Steps until the grid's entry is over and it takes touches: the tiles have popped in and, on a
// first launch, the tour through every game (longer with every row of games) has scrolled back.
// False when it has not settled after a minute.
inline bool WaitForGrid(ControlSession& game) {
    for (int i = 0; i < 120; ++i) {
        game.Send("step 0.5");
        const nlohmann::json tree = game.Send("tree");
        for (const nlohmann::json& o : tree.value("objects", nlohmann::json::array()))
            if (o.value("activeInHierarchy", false))
                for (const nlohmann::json& c : o.value("components", nlohmann::json::array()))
                    if (c.value("type", "") == "PirrowSelectionScreenAnimController" &&
                        c.value("state", nlohmann::json::object()).value("settled", false))
                        return true;
    }
    return false;
}

// From a fresh start: the splash, the play button, the grid (whose first showing scrolls through
// every game once), the game's tile and the game screen. False when any step fails.
inline bool OpenGame(ControlSession& game, const std::string& categoryName) {
    const int row = RowOf(categoryName);
    if (row < 0) return false;
    game.Send("step 4");
    if (!game.Send("tap-object HomeView/Zoom/PlayButton")["ok"]) return false;
    if (!WaitForGrid(game)) return false;
    if (!BringIntoView(game, TilePath(row))) return false;
    if (!game.Send("tap-object " + TilePath(row))["ok"]) return false;
    game.Send("step 3.5");
    return game.Send("scene")["scenes"][0]["index"] == 2;
}

}  // namespace grid
