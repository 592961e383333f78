#pragma once
// What the drag games' end-to-end tests share: a component's run-time state by path, counting
// entries of a driver reply, and a finger that presses, slides and lets go.
#include <string>

#include <nlohmann/json.hpp>

#include "ControlSession.h"

namespace dragplay {

struct Spot {
    double x = 0, y = 0;
};

// The `state` of the component of `type` on the object at `path`, or an empty object.
inline nlohmann::json State(ControlSession& game, const std::string& path, const std::string& type) {
    const nlohmann::json tree = game.Send("tree")["objects"];
    for (const nlohmann::json& o : tree)
        if (o.value("path", "") == path)
            for (const nlohmann::json& c : o["components"])
                if (c.value("type", "") == type) return c.value("state", nlohmann::json::object());
    return nlohmann::json::object();
}

// How many entries of `list` have `part` in their `key` (a sound's clip, a log line's text).
inline int Count(const nlohmann::json& list, const std::string& key, const std::string& part) {
    int n = 0;
    for (const nlohmann::json& e : list)
        if (e.value(key, "").find(part) != std::string::npos) ++n;
    return n;
}

// A press on `from`, eight moves to `to`, `settle` frames resting there, and the release.
inline void Drag(ControlSession& game, Spot from, Spot to, int settle = 2) {
    const auto at = [](double x, double y) { return std::to_string(x) + " " + std::to_string(y); };
    game.Send("down " + at(from.x, from.y));
    game.Send("frames 2");
    for (int i = 1; i <= 8; ++i) {
        game.Send("move " + at(from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8));
        game.Send("frames 1");
    }
    game.Send("frames " + std::to_string(settle));
    game.Send("up " + at(to.x, to.y));
    game.Send("frames 2");
}

}  // namespace dragplay
