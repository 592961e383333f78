#pragma once
// The base of the end-to-end game tests: a data folder of the test's own (removed with its log
// afterwards), and what those tests ask the driver again and again: objects found by name, a
// component's run-time state, sounds and error lines counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ControlSession.h"

class DriverPlayTest : public ::testing::Test {
protected:
    using json = nlohmann::json;

    void SetUp() override {
        const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        dir = std::filesystem::temp_directory_path() / ("tobbi-" + suite + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        std::filesystem::remove(dir.string() + ".log");
    }

    static json Found(ControlSession& game, const std::string& what) { return game.Send("find " + what)["found"]; }
    // The run-time state of the `type` component on the object at `path`; empty when there is none.
    static json State(ControlSession& game, const std::string& path, const std::string& type) {
        const json tree = game.Send("tree");
        if (!tree.contains("objects")) ADD_FAILURE() << tree.dump().substr(0, 300);
        for (const json& o : tree.value("objects", json::array()))
            if (o.value("path", "") == path)
                for (const json& c : o["components"])
                    if (c.value("type", "") == type) return c.value("state", json::object());
        return json::object();
    }
    // How many of `sounds` (the driver's `sounds` list) played a clip whose name contains `part`.
    static int Count(const json& sounds, const std::string& part) {
        int n = 0;
        for (const json& s : sounds)
            if (s.value("clip", "").find(part) != std::string::npos) ++n;
        return n;
    }
    // Error lines logged since the last `logs`.
    static int Errors(ControlSession& game) {
        int n = 0;
        const json logs = game.Send("logs");
        for (const json& l : logs["lines"]) n += l.value("level", "") == "error";
        return n;
    }

    std::filesystem::path dir;
};
