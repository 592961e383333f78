/*
 * Turns the command line into HostOptions, builds an Engine with its input, sound and renderer
 * from them, and runs it. ParseHostOptions refuses bad combinations, so the Host constructor and
 * Run can take the options as they come. With a window, RunDesktop repeats PumpEvents, a step of
 * the measured time, Present and a sleep; headless, a Driver or a short smoke run advances the
 * game in fixed steps instead. The engine uses the renderer that Host owns, so the two are built
 * and torn down in a set order.
 */
#include "engine/backend/Host.h"

#include <SDL.h>
#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/input/ColliderRaycaster.h"
#include "engine/platform/DataFolder.h"
#include "engine/automation/Driver.h"
#include "engine/input/Input.h"
#include "engine/core/Log.h"
#include "engine/input/PointerEvents.h"
#include "engine/backend/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/core/Screen.h"
#include "engine/platform/Services.h"
#include "engine/content/FieldJson.h"
#include "engine/content/Template.h"
#ifdef __EMSCRIPTEN__
#include "engine/backend/HostWeb.h"
#endif

namespace engine {

// This is text only. The options themselves live in OptionId, kLongOptions and the switch in
// ParseHostOptions, so a change there has to be repeated here by hand.
const char* HostUsage() {
    return "usage: tobbi-mini [OPTION]...\n"
           "       tobbi-mini --headless [--size WxH] [--seed N] [--data-dir DIR] (--control | --script FILE)\n"
           "\n"
           "  --fullscreen      start full screen\n"
           "  --windowed        start in a window (the default)\n"
           "  --kiosk           full screen that stays full screen: F11 and the window manager cannot leave it\n"
           "  --allow-quit      closing the window quits at once, without the parental gate\n"
           "  --nosound         open no sound device: the game plays silently\n"
           "  --data-dir DIR    keep preferences, analytics and saved pictures in DIR\n"
           "  --more-apps-url URL  fetch the list of the maker's other apps from URL (https)\n"
           "  --seed N          seed the random choices with N (0 to 4294967295) to replay a run\n"
           "  -v, --verbose     print every log line, not only warnings and errors\n"
           "  --scene FILE      open this scene of the content instead of the game\n"
           "  --size WxH        window size in pixels, or the headless screen's (default 1280x720)\n"
           "  --safe-area L,T,R,B  keep L, T, R and B pixels clear at the left, top, right and bottom,\n"
           "                    as a notch or system bars would (to try layouts)\n"
           "  --headless        run without a window on a virtual clock, for automation\n"
           "  --control         headless: read driver commands from standard input\n"
           "  --script FILE     headless: run the driver commands in FILE\n"
           "  --version         print the version and exit\n"
           "  -h, --help        print this help and exit\n"
           "\n"
           "F11 switches between window and full screen. Closing the window asks for the parental gate.\n"
           "Preferences are kept in ~/.config/tobbi-mini, analytics in ~/.local/share/tobbi-mini and saved\n"
           "pictures in ~/Pictures/Tobbi Mini (or where XDG_CONFIG_HOME, XDG_DATA_HOME and the desktop's\n"
           "pictures folder point); with --data-dir DIR all of them go under DIR.\n"
           "The game's content is read from the folder named by TOBBI_MINI_CONTENT, or else from content/\n"
           "or ../share/tobbi-mini beside the program.\n";
}

namespace {

// Options with a short form use their letter as the id. The others start at 256, above any
// character code, so they cannot be mistaken for a letter or for the ':' and '?' that getopt_long
// returns on errors.
enum OptionId : int {
    kHelp = 'h',
    kVerbose = 'v',
    kHeadless = 256,
    kFullscreen,
    kWindowed,
    kKiosk,
    kAllowQuit,
    kNoSound,
    kControl,
    kVersion,
    kSize,
    kSeed,
    kDataDir,
    kScene,
    kScript,
    kMoreAppsUrl,
    kSafeArea,
};

// With a null flag pointer, getopt_long returns the last column as its result. The row of nulls
// marks the end of the table and has to stay last.
constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"verbose", no_argument, nullptr, kVerbose},
    {"headless", no_argument, nullptr, kHeadless},
    {"fullscreen", no_argument, nullptr, kFullscreen},
    {"windowed", no_argument, nullptr, kWindowed},
    {"kiosk", no_argument, nullptr, kKiosk},
    {"allow-quit", no_argument, nullptr, kAllowQuit},
    {"nosound", no_argument, nullptr, kNoSound},
    {"control", no_argument, nullptr, kControl},
    {"version", no_argument, nullptr, kVersion},
    {"size", required_argument, nullptr, kSize},
    {"seed", required_argument, nullptr, kSeed},
    {"data-dir", required_argument, nullptr, kDataDir},
    {"scene", required_argument, nullptr, kScene},
    {"script", required_argument, nullptr, kScript},
    {"more-apps-url", required_argument, nullptr, kMoreAppsUrl},
    {"safe-area", required_argument, nullptr, kSafeArea},
    {nullptr, 0, nullptr, 0},
};

// Completes the message for an option whose value is missing: a bare --size at the end gives
// "--size needs WxH". The default serves --script, so a new option with a value needs its own case
// unless it takes a file too.
const char* ArgumentName(int id) {
    switch (id) {
        case kSize: return "WxH";
        case kSeed: return "a number";
        case kDataDir: return "a folder";
        case kScene: return "a scene file";
        case kMoreAppsUrl: return "a URL";
        case kSafeArea: return "L,T,R,B";
        default: return "a file";
    }
}

// The fourth conversion is there to fail: "1280x720" fills three and passes, "1280x720p" fills
// four and is refused. Both sides may be 16 to 8192 inclusive, and the options stay untouched
// unless the whole text is good.
bool ParseSize(const char* v, HostOptions& o) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(v, "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 16 || h < 16 ||
        w > 8192 || h > 8192)
        return false;
    o.width = w;
    o.height = h;
    return true;
}

// Works like ParseSize: a character after the fourth number makes the count five and the text is
// refused. Each inset may be 0 to 4096, and they are not compared with the window size here.
bool ParseSafeArea(const char* v, HostOptions& o) {
    int l = 0, t = 0, r = 0, b = 0;
    char extra = 0;
    if (std::sscanf(v, "%d,%d,%d,%d%c", &l, &t, &r, &b, &extra) != 4) return false;
    for (int inset : {l, t, r, b})
        if (inset < 0 || inset > 4096) return false;
    o.safeInsets = {l, t, r, b};
    return true;
}

bool ParseSeed(const char* v, HostOptions& o) {
    if (*v < '0' || *v > '9') return false;  // strtoul would take "-1" as a huge number
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would
    // otherwise make a good seed fail.
    errno = 0;
    const unsigned long long s = std::strtoull(v, &end, 10);
    // Three separate refusals: errno for a number too big for 64 bits, a character left at the end
    // as in "12x", and a value that would lose its upper bits in the 32-bit seed, such as
    // 4294967296.
    if (errno != 0 || !end || *end || s > 0xFFFFFFFFull) return false;
    o.seed = static_cast<uint32_t>(s);
    // Kept apart from the value so that --seed 0 counts as a given seed and is not replaced by a
    // random one.
    o.seedGiven = true;
    return true;
}

// A fresh seed per run from the system's entropy, so that music and sounds differ between launches.
uint32_t EntropySeed() {
    try {
        // random_device may throw when the system offers no source of randomness. That must not
        // stop the game, so the clocks stand in for it.
        std::random_device device;
        return device();
    } catch (const std::exception& e) {
        log::Warning(std::string("No system entropy for the random seed (") + e.what() + "); using the clock");
        return static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count() ^
                                     std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

// Ctrl+C and the session's TERM end the run cleanly; only a window close goes to the gate.
volatile std::sig_atomic_t g_signalled = 0;
// A signal handler may do very little, so this one just sets a flag. PumpEvents looks at it each
// frame and ends the loop in the ordinary way, so that destructors still run.
extern "C" void OnStopSignal(int) { g_signalled = 1; }

// Holds the SIGINT and SIGTERM handlers for as long as it lives and puts the earlier ones back
// afterwards. A copy would restore them too early, hence no copying.
class StopSignals {
public:
    StopSignals() : oldInt_(std::signal(SIGINT, OnStopSignal)), oldTerm_(std::signal(SIGTERM, OnStopSignal)) {}
    ~StopSignals() {
        std::signal(SIGINT, oldInt_);
        std::signal(SIGTERM, oldTerm_);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void (*oldInt_)(int);
    void (*oldTerm_)(int);
};

}  // namespace

// Stops at the first problem and returns nothing, with the reason in error; on success error is
// left as it was. Asking for --help or --version just sets a flag, so a bad option after it still
// fails the parse.
std::optional<HostOptions> ParseHostOptions(int argc, const char* const* argv, std::string& error) {
    HostOptions o;
    // getopt_long may reorder what it is given: hand it a copy, and reset it for every parse.
    std::vector<std::string> copies(argv, argv + argc);
    // These point into the strings of copies, which must therefore neither grow nor go away while
    // getopt_long is in use. The null at the end follows the convention for argv.
    std::vector<char*> args;
    for (std::string& a : copies) args.push_back(a.data());
    args.push_back(nullptr);
    // Zero, rather than the usual 1, makes getopt drop the state of an earlier parse as well. With
    // opterr at 0 it prints nothing itself, since the messages go out through error.
    optind = 0;
    opterr = 0;
    // Set by an explicit --windowed and cleared by a later --fullscreen, so the last of the two
    // wins. The default window leaves it false, which is why --kiosk alone is no conflict.
    bool windowed = false;
    for (;;) {
        // The '+' stops the parse at the first word that is not an option. The ':' after it makes
        // a missing value come back as ':' instead of '?', so the two errors can be told apart
        // below.
        const int id = getopt_long(argc, args.data(), "+:hv", kLongOptions, nullptr);
        if (id == -1) break;
        const char* v = optarg;
        // What the user typed for this option (getopt_long has moved past it).
        const std::string given = args[static_cast<size_t>(optind - 1)];
        switch (id) {
            case kHelp: o.help = true; break;
            case kVersion: o.version = true; break;
            case kVerbose: o.verbose = true; break;
            case kHeadless: o.headless = true; break;
            case kFullscreen:
                o.fullscreen = true;
                windowed = false;
                break;
            case kWindowed:
                o.fullscreen = false;
                windowed = true;
                break;
            case kKiosk: o.kiosk = true; break;
            case kAllowQuit: o.allowQuit = true; break;
            case kNoSound: o.sound = false; break;
            case kControl: o.control = true; break;
            case kSize:
                if (!ParseSize(v, o)) {
                    error = std::string("bad --size: ") + v + " (expected WxH, e.g. 1280x720)";
                    return std::nullopt;
                }
                break;
            case kSeed:
                if (!ParseSeed(v, o)) {
                    error = std::string("bad --seed: ") + v + " (expected a number from 0 to 4294967295)";
                    return std::nullopt;
                }
                break;
            case kDataDir:
                // The result holds a reason when the folder is refused. Checking here reports it
                // as a usage error, before the Host constructor sets the folder.
                if (const auto bad = datafolder::CheckOverride(v)) {
                    error = "bad --data-dir: " + *bad;
                    return std::nullopt;
                }
                o.dataDir = v;
                break;
            case kScene: o.startScene = v; break;
            case kScript: o.scriptFile = v; break;
            case kMoreAppsUrl: o.moreAppsUrl = v; break;
            case kSafeArea:
                if (!ParseSafeArea(v, o)) {
                    error = std::string("bad --safe-area: ") + v + " (expected four pixel insets L,T,R,B, e.g. 80,40,80,0)";
                    return std::nullopt;
                }
                break;
            // optopt holds the id of the option that lacks its value, and the search turns it back
            // into the name the user knows. The short options take no value, so only long ones
            // arrive here.
            case ':': {
                const auto* opt = std::find_if(std::begin(kLongOptions), std::end(kLongOptions),
                                               [](const option& l) { return l.val == optopt; });
                error = "--" + std::string(opt->name ? opt->name : "?") + " needs " + ArgumentName(optopt);
                return std::nullopt;
            }
            // For a long option, optopt tells the cases apart: "--kiosk=1" is a known name with an
            // unwanted value and leaves its id there, while an unknown name leaves 0.
            default:
                if (!given.starts_with("--"))
                    error = std::string("unknown option: -") + static_cast<char>(optopt);
                else if (optopt != 0)
                    error = "this option takes no value: " + given;
                else
                    error = "unknown option: " + given;
                return std::nullopt;
        }
    }
    // As the parse stops at the first stray word, options after it have not been read; the message
    // names that word.
    if (optind < argc) {
        error = std::string("unexpected argument: ") + args[static_cast<size_t>(optind)];
        return std::nullopt;
    }
    // These checks wait until all options are read, so their order on the command line does not
    // matter. Run goes to the window before it looks at either command source, so without
    // --headless both would be silently ignored.
    if ((o.control || !o.scriptFile.empty()) && !o.headless) {
        error = "--control and --script need --headless";
        return std::nullopt;
    }
    // Run looks at --control first and would never open the script.
    if (o.control && !o.scriptFile.empty()) {
        error = "choose one of --control and --script";
        return std::nullopt;
    }
    if (o.kiosk && windowed) {
        error = "choose one of --kiosk and --windowed";
        return std::nullopt;
    }
    return o;
}

// The base rate is the display's with vsync, or 60 without vsync or when the rate is unknown; a
// positive target can only lower it. On a 144 Hz display with vsync, no target gives 1/144 s and a
// target of 30 gives 1/30 s. Without vsync a target of 120 still gives 1/60 s.
double FramePeriod(int targetFrameRate, bool vsync, int displayRefreshRate) {
    int rate = vsync && displayRefreshRate > 0 ? displayRefreshRate : 60;
    if (targetFrameRate > 0) rate = std::min(rate, targetFrameRate);
    return 1.0 / rate;
}

// The order of the steps matters. The folder override comes before DataDir() is asked for, the
// seed before the engine that takes it, and the renderer before the SceneRenderer that is handed a
// pointer to it.
Host::Host(HostOptions options) : options_(std::move(options)) {
    log::SetEchoLevel(options_.verbose ? LogLevel::Info : LogLevel::Warning);
    if (!options_.dataDir.empty()) datafolder::SetOverride(options_.dataDir);
    seed_ = options_.seedGiven ? options_.seed : EntropySeed();
    log::Info("Random seed: " + std::to_string(seed_) + " (--seed " + std::to_string(seed_) + " replays this run)");
    Screen::SetSafeInsets({options_.safeInsets[0], options_.safeInsets[1], options_.safeInsets[2], options_.safeInsets[3]});
    // The requested size stands until the renderer reports its real output size below, and it
    // remains the screen size if there is no renderer.
    Screen::SetSize(options_.width, options_.height);
    engine_ = std::make_unique<Engine>(EngineConfig{.seed = seed_, .headless = options_.headless});

    // SDL would turn Ctrl+C into a close request, which a toddler-proof window only passes to the
    // gate: a terminal's signal stops the program instead (see RunDesktop).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A full-screen game stays on screen when a grown-up switches to another window.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    RendererConfig rc;
    rc.headless = options_.headless;
    rc.width = options_.width;
    rc.height = options_.height;
    // Headless keeps its --size: full screen is only a state to report there.
    fullscreen_ = options_.fullscreen || options_.kiosk;
    rc.fullscreen = fullscreen_ && !options_.headless;
    if (!options_.headless) rc.softwareGlNote = datafolder::DataDir() / "software-gl";
    // The SDL hints above come first because SDL reads the signal hint when it starts up. A null
    // renderer does not stop construction: headless runs go on without pictures, while RunDesktop
    // gives up with exit code 1.
    renderer_ = Renderer::Create(rc);
    if (renderer_) {
        // Smaller than this, the play buttons and tiles would crowd each other.
        if (SDL_Window* window = renderer_->Window(); window && !options_.headless)
            SDL_SetWindowMinimumSize(window, kMinWindowWidth, kMinWindowHeight);
        const Vec2 size = renderer_->OutputSize();
        Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    } else {
        log::Error("No renderer: the game runs without pictures");
    }
    // `tree` shows each component's authored fields as a template would hold them.
    Driver::dumpFields = [](Component& c) { return WriteFields([&c](FieldVisitor& v) { c.Fields(v); }); };
    // Frame order: input, then pointer events, then the rest.
    Input();
    // The result is dropped here as it is for Input(): the calls are made for their order, so keep
    // them in this sequence.
    Events();
    engine_->Module<ColliderRaycaster>();
    // AudioDevice reads this flag once, in its constructor, so it has to be set before the audio
    // module is asked for.
    SetSoundCardAllowed(options_.sound);
    engine_->Module<AudioSystem>();
    SceneRenderer& sr = engine_->Module<SceneRenderer>();
    // A plain pointer, possibly null; Host keeps the ownership.
    sr.SetRenderer(renderer_.get());
    // Headless runs draw only when a screenshot asks for a frame.
    sr.drawEveryFrame = !options_.headless;
    lastKioskRepair_ = std::chrono::steady_clock::now();  // the window manager's first say comes first
}

Host::~Host() {
    // The engine goes first because its SceneRenderer still holds the pointer to the renderer.
    engine_.reset();
    renderer_.reset();
}

// Game time moves by exactly 1/60 s per call, however long the call takes: 60 calls make one
// second.
void Host::StepFrame() { engine_->Step(1.0 / 60.0); }

// Draws first, because a headless run does not draw its frames and would have no current picture
// to save. Returns false without a renderer or when drawing or saving fails.
bool Host::Screenshot(const std::string& path) {
    if (!renderer_) return false;
    SceneRenderer& sr = engine_->Module<SceneRenderer>();
    if (!sr.DrawNow()) return false;
    return renderer_->Screenshot(path);
}

// Returns the exit code of the program. In a browser build only runs with a screen go to
// RunInBrowser; headless ones take the same path as on the desktop.
int Host::Run() {
#ifdef __EMSCRIPTEN__
    if (!options_.headless) return RunInBrowser(*this);
#endif
    if (!options_.headless) return RunDesktop();
    Driver driver(*this);
    if (options_.control) return driver.RunControl(std::cin, std::cout);
    if (!options_.scriptFile.empty()) {
        std::ifstream in(options_.scriptFile);
        if (!in) {
            log::Error("Cannot read the script " + options_.scriptFile);
            return 1;
        }
        return driver.RunScript(in, std::cout);
    }
    // Headless without commands: a few seconds of the app, then out (a smoke run).
    for (int i = 0; i < 300; ++i) StepFrame();
    return 0;
}

// Empties the SDL queue into the input module and the engine before the frame's step, and returns
// false when the run should end. A close request does not end it by itself: the loop goes on until
// the engine reports a quit or a signal has come.
bool Host::PumpEvents() {
    InputSystem& input = Input();
    SDL_Event ev;
    const Vec2 out = renderer_ ? renderer_->OutputSize() : Vec2{static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    int winW = 1, winH = 1;
    if (renderer_ && renderer_->Window()) SDL_GetWindowSize(renderer_->Window(), &winW, &winH);
    // Window coordinates may differ from drawing pixels on high-density screens.
    const float sx = out.x / static_cast<float>(std::max(winW, 1));
    const float sy = out.y / static_cast<float>(std::max(winH, 1));
    // SDL counts y down from the top, the engine up from the bottom. With a 1280x720 window drawn
    // at 2560x1440, a click at (100, 50) becomes (200, 1340).
    auto toScreen = [&](float x, float y) { return Vec2{x * sx, out.y - y * sy}; };
    // The close button, Alt+F4 and the session all arrive as a close request; only grown-ups who
    // asked for it (--allow-quit) skip the game's answer, which is the parental gate.
    auto closeRequested = [&] {
        if (options_.allowQuit)
            engine_->Quit();
        else
            engine_->RequestClose();
    };
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: closeRequested(); break;
            case SDL_WINDOWEVENT:
                // SDL may follow the close of the last window with SDL_QUIT, so one click can
                // reach closeRequested twice.
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested();
                HandleWindowEvent(ev.window.event);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also makes mouse events out of touches. They are skipped because the finger
                // events below report the same touch, and one tap would otherwise count twice.
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                    input.Push({RawTouchKind::Down, 0, toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y))});
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                    input.Push({RawTouchKind::Up, 0, toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y))});
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which != SDL_TOUCH_MOUSEID)
                    input.Push({RawTouchKind::Move, 0, toScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y))});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Fingers get ids of their own, after the mouse's 0.
                const int id = 1 + static_cast<int>(ev.tfinger.fingerId & 0xFFFF);
                // Finger positions are fractions of the window from 0 to 1, so they scale by the
                // output size directly and not by sx and sy. On 1280x720, (0.25, 0.25) becomes
                // (320, 540).
                const Vec2 p{ev.tfinger.x * out.x, out.y - ev.tfinger.y * out.y};
                const RawTouchKind k = ev.type == SDL_FINGERDOWN ? RawTouchKind::Down
                                       : ev.type == SDL_FINGERUP ? RawTouchKind::Up
                                                                 : RawTouchKind::Move;
                input.Push({k, id, p});
                break;
            }
            case SDL_KEYDOWN:
                if (ev.key.keysym.sym == SDLK_F11) {
                    // A held key repeats; one press is one switch. The kiosk never leaves full screen.
                    if (!ev.key.repeat && !options_.kiosk) SetFullscreen(!fullscreen_);
                } else if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) {
                    // This is a held state, not a single press: it stays true until the key-up
                    // event, and key repeats merely set it again.
                    input.backKeyDown = true;
                }
                break;
            case SDL_KEYUP:
                if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) input.backKeyDown = false;
                break;
            default: break;
        }
    }
    KeepKiosk();
    return !engine_->QuitRequested() && g_signalled == 0;
}

void Host::HandleWindowEvent(int windowEvent) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (renderer_) {
                // Asks the renderer rather than the event, since the event's size is in window
                // units and the screen is measured in drawing pixels.
                const Vec2 size = renderer_->OutputSize();
                Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
            }
            engine_->Module<SceneRenderer>().RedrawNextFrame();
            break;
        // The window system may have lost what was on screen: an unchanged frame is drawn anyway.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: engine_->Module<SceneRenderer>().RedrawNextFrame(); break;
        // Only the sound pauses here; RunDesktop keeps stepping the game without focus.
        case SDL_WINDOWEVENT_FOCUS_LOST: engine_->Module<AudioSystem>().PauseAll(true); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: engine_->Module<AudioSystem>().PauseAll(false); break;
        default: break;
    }
}

void Host::KeepKiosk() {
    if (!options_.kiosk || options_.headless || !renderer_ || !renderer_->Window()) return;
    // The window manager may take a kiosk window out of full screen or minimise it: put it back,
    // giving each attempt time to settle before judging it.
    const auto now = std::chrono::steady_clock::now();
    // The time moves on only when a repair is made, so a healthy window is checked every frame,
    // while a lost one gets one attempt per half second.
    if (now - lastKioskRepair_ < std::chrono::milliseconds(500)) return;
    SDL_Window* window = renderer_->Window();
    const bool minimised = (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
    if (!minimised && renderer_->CoversDisplay()) return;
    lastKioskRepair_ = now;
    if (minimised) SDL_RestoreWindow(window);
    SetFullscreen(true);
}

// The state is recorded even when there is no window to switch, so a headless run can report it
// while its screen keeps its size. Otherwise the new output size is read back after the switch.
void Host::SetFullscreen(bool fullscreen) {
    fullscreen_ = fullscreen;
    if (options_.headless || !renderer_) return;
    renderer_->SetFullscreen(fullscreen);
    const Vec2 size = renderer_->OutputSize();
    Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    engine_->Module<SceneRenderer>().RedrawNextFrame();
}

int Host::RunDesktop() {
    if (!renderer_) return 1;
    using Clock = std::chrono::steady_clock;
    // Lives until the function returns, so Ctrl+C sets the flag during the loop and the earlier
    // handlers are back afterwards.
    const StopSignals signals;
    SDL_Renderer* sdl = SDL_GetRenderer(renderer_->Window());
    SDL_RendererInfo info{};
    const bool vsync = sdl && SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    const auto started = Clock::now();
    auto last = started;
    auto next = started;
    // No real rate, nor the 0 for an unknown one, equals -1, so the first frame always logs the
    // display.
    int displayHz = -1;
    int64_t frames = 0;
    while (PumpEvents()) {
        // Compares with the last state applied, so SDL is called when the wish changes and not on
        // every frame.
        if (Screen::sleepNever != screenSaverOff_) {
            screenSaverOff_ = Screen::sleepNever;
            if (screenSaverOff_)
                SDL_DisableScreenSaver();
            else
                SDL_EnableScreenSaver();
        }
        const auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (dt > 0.25) dt = 0.25;  // after a stall, do not leap
        engine_->Step(dt);
        renderer_->Present();
        ++frames;
        // Vsync holds Present to the display; the sleep keeps the same pace where it is missing
        // or a driver claims it without waiting. The app's frame rate is a ceiling, never a target.
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(renderer_->Window());
        // Asked every frame because the window can move to another display. A failed query gives
        // 0, which FramePeriod treats as unknown.
        const int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
        if (hz != displayHz) {
            displayHz = hz;
            log::Info("Frames: " + std::string(vsync ? "vsync" : "no vsync") + ", display " +
                      (hz > 0 ? std::to_string(hz) + " Hz" : std::string("of unknown rate")));
        }
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(FramePeriod(Screen::targetFrameRate, vsync, hz)));
        // Counts on from the previous deadline and not from now, so a frame that ran a little long
        // is followed by a shorter sleep and the average rate holds.
        next += period;
        const auto after = Clock::now();
        // A lag of up to one period is caught up, a longer one is dropped so that no burst of
        // unslept frames follows. With a 16.7 ms period and a deadline at 100 ms, finishing at 110
        // keeps the deadline, finishing at 120 moves it to 120.
        if (next < after - period) next = after;  // fell behind: start the pace again from here
        if (after < next) std::this_thread::sleep_until(next);
    }
    // The lower bound in the division below guards a run that ends at once, and the added 0.5
    // rounds to the nearest whole rate: 597 frames in 10 s show as 60.
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    log::Info("Frames: " + std::to_string(frames) + " in " + std::to_string(static_cast<int>(seconds)) + " s (" +
              std::to_string(static_cast<int>(frames / std::max(seconds, 1e-3) + 0.5)) + " per second)");
    return 0;
}

}  // namespace engine
