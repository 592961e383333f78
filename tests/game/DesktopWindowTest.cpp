// The child-proof window, end to end in one process: the real host and the real app, with the
// window system's events (close button, the session's quit, F11) pushed through SDL as a desktop
// would send them.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/AppSetup.h"
#include "app/GameConstants.h"
#include "app/PluginManager.h"
#include "engine/backend/Host.h"
#include "engine/backend/Renderer.h"
#include "parent/ParentalGateHandler.h"

namespace desktop_window_test {

using namespace engine;

namespace {

class DesktopWindowTest : public TestWorld {
protected:
    void TearDown() override {
        host.reset();
        TestWorld::TearDown();
    }
    void Start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"tobbi-mini", "--headless", "--seed", "5", "--data-dir", dataDir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<const char*> argv;
        for (auto& a : args) argv.push_back(a.c_str());
        std::string error;
        auto options = ParseHostOptions(static_cast<int>(argv.size()), argv.data(), error);
        ASSERT_TRUE(options) << error;
        host = std::make_unique<Host>(*options);
        ASSERT_NE(host->renderer(), nullptr);
        ASSERT_TRUE(app::SetUpContent(host->engine()));
        host->engine().scenes().LoadSceneAsync(0);
        Run(3.2);  // the splash, then the home view
        ASSERT_NE(PluginManager::Instance, nullptr);
        ParentalGateHandler::currentYear = [] { return 2026; };
    }
    // Desktop frames: the window system's events first, as the window loop takes them.
    bool Run(double seconds) {
        bool running = true;
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            running = host->PumpEvents() && running;
            host->StepFrame();
        }
        return running;
    }
    void PushQuit() {
        SDL_Event ev{};
        ev.type = SDL_QUIT;
        ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    }
    void PushWindowClose() {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = SDL_WINDOWEVENT_CLOSE;
        ev.window.windowID = SDL_GetWindowID(host->renderer()->Window());
        ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    }
    void PushKey(SDL_Keycode key) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event ev{};
            ev.type = type;
            ev.key.keysym.sym = key;
            ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
        }
    }
    ParentalGateHandler& Gate() { return *PluginManager::Instance->gameObject().GetComponent<ParentalGateHandler>(); }
    bool GateShown() { return Gate().parentalGate && Gate().parentalGate->activeSelf(); }
    void Type(const std::string& digits) {
        for (char d : digits) Gate().OnButtonClicked(d - '0');
    }

    std::unique_ptr<Host> host;
};

}  // namespace

TEST_F(DesktopWindowTest, ClosingTheWindowAsksForTheGateAndOnlyAPassedGateQuits) {
    Start();
    ASSERT_FALSE(GateShown());
    // The close button: SDL reports the window's close and then the quit of its last window.
    PushWindowClose();
    PushQuit();
    EXPECT_TRUE(Run(0.6));
    EXPECT_TRUE(GateShown());
    EXPECT_TRUE(GameConstants::GetParentalGateOpen());
    EXPECT_EQ(CountLogged("Quit requested"), 1);

    // A child's year: the gate closes with its error sound and play goes on.
    Type("2023");
    EXPECT_TRUE(Run(1.2));
    EXPECT_FALSE(GateShown());
    EXPECT_FALSE(host->engine().QuitRequested());
    EXPECT_EQ(host->engine().scenes().ActiveScene()->buildIndex(), 1);

    // Closing the gate with its own button does not quit either.
    PushQuit();
    EXPECT_TRUE(Run(0.6));
    ASSERT_TRUE(GateShown());
    Gate().HideParentalGate();
    EXPECT_TRUE(Run(1.2));
    EXPECT_FALSE(host->engine().QuitRequested());

    // A grown-up's year ends the run once the gate's verdict is through.
    PushWindowClose();
    EXPECT_TRUE(Run(0.6));
    ASSERT_TRUE(GateShown());
    Type("1984");
    EXPECT_FALSE(Run(1.2));
    EXPECT_TRUE(host->engine().QuitRequested());
}

TEST_F(DesktopWindowTest, AllowQuitClosesAtOnceWithoutTheGate) {
    Start({"--allow-quit"});
    PushWindowClose();
    EXPECT_FALSE(host->PumpEvents());
    host->StepFrame();
    EXPECT_FALSE(GateShown());
    EXPECT_FALSE(Logged("Quit requested"));
}

TEST_F(DesktopWindowTest, F11SwitchesFullScreenExceptInTheKiosk) {
    struct Case {
        std::vector<std::string> args;
        bool before, after;
    };
    for (const Case& c : {Case{{}, false, true}, Case{{"--fullscreen"}, true, false}, Case{{"--kiosk"}, true, true}}) {
        Start(c.args);
        EXPECT_EQ(host->fullscreen(), c.before) << (c.args.empty() ? "" : c.args[0]);
        PushKey(SDLK_F11);
        EXPECT_TRUE(Run(0.1));
        EXPECT_EQ(host->fullscreen(), c.after) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_FALSE(GateShown());
        host.reset();
        ResetAllStatics();
    }
}

}  // namespace desktop_window_test
