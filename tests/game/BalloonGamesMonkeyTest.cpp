// Each game listed below let loose under a child's random taps and drags for
// half an hour of virtual time: nothing crashes, nothing logs an error, and the scene does not pile up.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "RandomPlay.h"
#include "TestWorld.h"
#include "app/AppSetup.h"
#include "app/GameScenes.h"
#include "app/PluginManager.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/input/ColliderRaycaster.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "screens/CategoryManager.h"
#include "screens/GameScreenHandler.h"
#include "screens/SelectionScreenHandler.h"
#include "templates/maze/MazeGenerator.h"
#include "templates/maze/MazeTile.h"
#include "trace/TraceInput.h"

namespace balloon_games_monkey_test {

using namespace engine;

namespace {

// The parameter is the game's name as the selection screen knows it; each name becomes a test with
// a world of its own.
class BalloonGamesMonkeyTest : public TestWorld, public ::testing::WithParamInterface<const char*> {};

constexpr double kPlaySeconds = randomplay::kSeconds;
// Every step is one thirtieth of a second, so the waits below can be read as frame counts.
constexpr double kFrame = 1.0 / 30.0;

}  // namespace

TEST_P(BalloonGamesMonkeyTest, HalfAnHourOfRandomTouchesKeepsTheGameRunningAndBounded) {
    ASSERT_TRUE(app::SetUpContent(E()));
    E().Module<ColliderRaycaster>();
    E().scenes().LoadSceneAsync(0);
    // The start scene gets four seconds to run before the facade it is expected to bring up is
    // asked for.
    RunFor(4, kFrame);
    ASSERT_NE(PluginManager::Instance, nullptr);
    // The choice has to be in place before the switch, since the game scene is loaded without any
    // press on the grid.
    CategoryManager::SelectedCategory = GetParam();
    SelectionScreenHandler::cameFromSelectionScreen = true;
    PluginManager::Instance->SwitchSceneAndWait(GameScenes::GameScene, true);
    // Waits at most 600 / 30 = 20 seconds. Touches must not start before the reveal, or they would
    // land on the loading stage.
    for (int i = 0; i < 600 && !GameScreenHandler::IsGameSceneRevealed; ++i) E().Step(kFrame);
    ASSERT_TRUE(GameScreenHandler::IsGameSceneRevealed);
    // Only errors logged during play count in the check at the end.
    logs.clear();

    // The fixed seed repeats the same touches on each run, so a failure can be replayed. Every
    // choice draws from this one generator; an extra draw anywhere changes all the touches after
    // it.
    Random monkey(7);
    // Anywhere but the back button's corner, so the child stays in the game.
    const auto randomPoint = [&] {
        // Draws again until the point is outside the corner. On a 1000 by 500 screen, points with
        // x up to 200 and y from 350 are refused, which is 6% of the area, so the loop ends
        // quickly.
        for (;;) {
            const Vec2 p{monkey.Range(0.0f, static_cast<float>(Screen::width)),
                         monkey.Range(0.0f, static_cast<float>(Screen::height))};
            if (p.x > 0.2f * Screen::width || p.y < 0.7f * Screen::height) return p;
        }
    };
    // A tracing game's brush, when one is showing: now and then the child drags it towards its path's
    // next point (and a little past it), so pictures get traced, released and popped.
    const auto tracePath = [&]() -> std::optional<std::pair<Vec2, Vec2>> {
        const Camera* camera = Camera::main();
        for (const auto& root : E().scenes().ActiveScene()->roots()) {
            TraceInput* input = root->GetComponentInChildren<TraceInput>();
            // Any link that is not there yet just passes over this root, so the helper can be
            // called at any moment, also in games without tracing.
            if (!camera || !input || !input->isActiveAndEnabled() || !input->TracePainter) continue;
            const SceneObject* brush = input->TracePainter->BrushObject.get();
            if (!brush || !brush->activeInHierarchy()) continue;
            const Vec3 from = brush->transform().position();
            // From 0 towards a next point at 10 the finger goes to 12, so the drag does not stop
            // short of the point.
            const Vec3 to = from + (input->NextPoint() - from) * 1.2f;
            const Vec3 a = camera->WorldToScreenPoint(from), b = camera->WorldToScreenPoint(to);
            return std::pair{Vec2{a.x, a.y}, Vec2{b.x, b.y}};
        }
        return std::nullopt;
    };
    // A maze, when one is in play: now and then the child drags from the head of the drawn path to a
    // tile linked to it, forward or back, so mazes get solved and the sequence moves on.
    const auto mazeStep = [&]() -> std::optional<std::pair<Vec2, Vec2>> {
        using VantroBase::Core::GameTemplates::Maze::MazeGenerator;
        using VantroBase::Core::GameTemplates::Maze::MazeTile;
        const Camera* camera = Camera::main();
        for (const auto& root : E().scenes().ActiveScene()->roots()) {
            MazeGenerator* maze = root->GetComponentInChildren<MazeGenerator>();
            // A finished maze is passed over, so no drag is spent on it while the next one is on
            // its way.
            if (!camera || !maze || !maze->isActiveAndEnabled() || maze->_mazeCompleteInvoked) continue;
            // The last tile of the drawn path is the head. With nothing drawn yet, the first start
            // tile in the list takes its place.
            MazeTile* head = maze->DrawnPath().empty() ? nullptr : maze->DrawnPath().back().get();
            for (const auto& t : maze->_mazeTiles)
                if (!head && t && t->IsStartTile()) head = t.get();
            if (!head) continue;
            std::vector<MazeTile*> next;
            for (const auto& t : head->GetOutlets()) next.push_back(t.get());
            for (const auto& t : head->GetInlets()) next.push_back(t.get());
            if (next.empty()) continue;
            // Any linked tile may be picked, so the path also shrinks at times. The index stays
            // inside the list because a whole-number Range stops below its upper bound.
            const MazeTile* to = next[static_cast<size_t>(monkey.Range(0, static_cast<int>(next.size())))];
            const Vec3 a = camera->WorldToScreenPoint(head->transform().position());
            const Vec3 b = camera->WorldToScreenPoint(to->transform().position());
            return std::pair{Vec2{a.x, a.y}, Vec2{b.x, b.y}};
        }
        return std::nullopt;
    };
    size_t peak = 0;
    // Half an hour at 30 steps a second is about 54000 passes. Gestures step the world further
    // inside a pass, so a little more virtual time goes by than kPlaySeconds.
    const long frames = static_cast<long>(kPlaySeconds / kFrame);
    for (long f = 0; f < frames; ++f) {
        // About one pass in six tries a purposeful drag. A trace comes first, and the maze is
        // asked only when there is none; with neither, nothing is pushed.
        if (monkey.Range(0, 6) == 0)
            if (auto path = tracePath(); path || (path = mazeStep())) {
                // The press gets a frame to itself before the finger moves. Both gestures use
                // finger 0, so each has to lift it before the other can begin.
                Input().Push({RawTouchKind::Down, 0, path->first});
                E().Step(kFrame);
                for (int i = 1; i <= 4; ++i) {
                    // Four moves, at 0.25, 0.5, 0.75 and 1 of the way, so the drag passes over
                    // what lies between instead of jumping.
                    Input().Push({RawTouchKind::Move, 0, Vec2::Lerp(path->first, path->second, i / 4.0f)});
                    E().Step(kFrame);
                }
                Input().Push({RawTouchKind::Up, 0, path->second});
            }
        // About one pass in ten touches a random point, and about one in five of these becomes a
        // drag to a second point.
        if (monkey.Range(0, 10) == 0) {
            const Vec2 p = randomPoint();
            Input().Push({RawTouchKind::Down, 0, p});
            E().Step(kFrame);
            if (monkey.Range(0, 5) == 0) {
                const Vec2 to = randomPoint();
                for (int i = 1; i <= 4; ++i) {
                    Input().Push({RawTouchKind::Move, 0, Vec2::Lerp(p, to, i / 4.0f)});
                    E().Step(kFrame);
                }
                Input().Push({RawTouchKind::Up, 0, to});
            } else {
                Input().Push({RawTouchKind::Up, 0, p});
            }
        }
        // Also delivers the lift pushed just above, which has no step of its own.
        E().Step(kFrame);
        // Measured once per pass, after its last step; the highest value is kept, so a pile-up
        // that clears again before the end still shows.
        peak = std::max(peak, E().LiveObjectCount());
    }
    // Random touches must not have led out of the game, otherwise the remaining checks would speak
    // of another scene.
    EXPECT_EQ(E().scenes().ActiveScene()->buildIndex(), static_cast<int>(GameScenes::GameScene));
    EXPECT_LT(peak, 1500u) << "live objects kept growing";
    for (const LogLine& l : logs) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    // Puts the peak in the test report, where a slow rise can be seen long before the limit is
    // reached.
    RecordProperty("peakObjects", static_cast<int>(peak));
}

// Each string is handed to CategoryManager unchanged, so it has to be spelled exactly like the
// game's category.
INSTANTIATE_TEST_SUITE_P(Games, BalloonGamesMonkeyTest,
                         ::testing::Values("Themed Balloons",
                                           "Memory Boxes",
                                           "Trace To Pop",
                                           "Join The Dots",
                                           "Pop Coloring",
                                           "Wash",
                                           "Tongs",
                                           "Shadow Match",
                                           "Puzzle Pop",
                                           "Coloring Game",
                                           "Colour By Number",
                                           "Maze",
                                           "Drive",
                                           "Connect The Dots",
                                           "Slide Puzzle",
                                           "Jigsaw"),
                         [](const auto& info) {
                             // Googletest does not accept spaces in a test name, so only letters
                             // and digits are kept: "Trace To Pop" becomes "TraceToPop". Two games
                             // must not end up with the same name.
                             std::string name;
                             // The cast to unsigned char is needed because isalnum is undefined
                             // for negative values.
                             for (const char* c = info.param; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace balloon_games_monkey_test
