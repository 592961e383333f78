#pragma once
// A fresh engine per test: process-wide state back to its initial values, a data folder of its own,
// a virtual clock stepped in frames of a chosen length, and the log lines written meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/platform/DataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/Services.h"
#include "engine/core/StaticState.h"

class TestWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetAllStatics();
        engine::Screen::Reset();
        folder_ = std::make_unique<TempFolder>("tobbi-test");
        dataDir = folder_->path();
        engine::datafolder::SetOverride(dataDir);
        logToken_ = engine::log::AddListener([this](const engine::LogLine& l) { logs.push_back(l); });
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{.seed = 1234, .headless = true});
        // Links never leave a test: they are only noted.
        engine::Platform().linkOpener = [this](const std::string& url) {
            openedLinks.push_back(url);
            return true;
        };
        engine::Platform().analytics().AddListener([this](const engine::AnalyticsEvent& e) { events.push_back(e); });
    }
    void TearDown() override {
        engine_.reset();
        engine::log::RemoveListener(logToken_);
        engine::ResetAllStatics();
        engine::datafolder::ClearOverride();
        folder_.reset();
    }
    // Throws the engine away and makes a new one over the same data folder, as a restart would.
    void Restart() {
        engine_.reset();
        engine::ResetAllStatics();
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{.seed = 1234, .headless = true});
        engine::Platform().linkOpener = [this](const std::string& url) {
            openedLinks.push_back(url);
            return true;
        };
    }

    engine::Engine& E() { return *engine_; }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine_->Step(dt);
    }
    void RunFor(double s, double dt = 1.0 / 60.0) { engine_->Advance(s, dt); }
    engine::SceneObject* Make(const std::string& name, engine::SceneObject* parent = nullptr) {
        return engine_->CreateObject(name, parent ? &parent->transform() : nullptr);
    }
    bool Logged(const std::string& needle) const {
        for (auto& l : logs)
            if (l.text.find(needle) != std::string::npos) return true;
        return false;
    }
    int CountLogged(const std::string& needle) const {
        int n = 0;
        for (auto& l : logs)
            if (l.text.find(needle) != std::string::npos) ++n;
        return n;
    }

    std::vector<engine::LogLine> logs;
    std::vector<engine::AnalyticsEvent> events;
    std::vector<std::string> openedLinks;
    std::filesystem::path dataDir;

private:
    std::unique_ptr<TempFolder> folder_;
    std::unique_ptr<engine::Engine> engine_;
    int logToken_ = 0;
};
