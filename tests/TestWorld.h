#pragma once
// A fresh engine per test: process-wide state back to its initial values, a virtual clock stepped
// in frames of a chosen length, and the log lines written meanwhile.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/StaticState.h"

class TestWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetAllStatics();
        logToken_ = engine::log::AddListener([this](const engine::LogLine& l) { logs.push_back(l); });
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{.seed = 1234, .headless = true});
    }
    void TearDown() override {
        engine_.reset();
        engine::log::RemoveListener(logToken_);
        engine::ResetAllStatics();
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

private:
    std::unique_ptr<engine::Engine> engine_;
    int logToken_ = 0;
};
