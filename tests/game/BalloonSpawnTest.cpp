// The plain balloon spawner: where and when balloons appear, ordered and random entries, middle
// spawns, speed-ups, stopping and restarting, bad data sets, and the walls at the play-field edges.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "game/TestBalloon.h"
#include "balloons/core/BalloonDataSO.h"
#include "balloons/core/BalloonDataSetter.h"
#include "balloons/core/BalloonFrequencyController.h"
#include "balloons/core/BalloonMainMovement.h"
#include "balloons/core/BalloonSpawnner.h"
#include "balloons/core/ColliderGenerator.h"
#include "engine/physics/Physics.h"
#include "engine/core/Screen.h"
#include "engine/content/Template.h"
#include "screens/GameScreenHandler.h"

namespace balloon_spawn_test {

using namespace engine;

namespace {

constexpr float kBottomY = -7.5f;             // the spawner's default height of random spawns
constexpr float kRange = 1280.0f / 720 * 5.76f - 1.5f;  // half-width of the spawn range on 1280x720

// The reference turns empty once the balloon is destroyed, so the position and the entry are
// copied at first sight and can still be checked after the balloon has gone.
struct Seen {
    Ref<SceneObject> balloon;
    Vec3 position;  // where it first appeared
    int entry;
};

class BalloonSpawnTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        set = std::make_shared<BalloonDataSO>();
        set->name = "TestSet";
        set->balloonPrefab = BalloonTemplate();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // template.
        ASSERT_TRUE(set->balloonPrefab);
        // Each entry is told apart by the red of its recorded colour.
        for (int i = 0; i < 5; ++i) {
            BalloonData entry;
            entry.isOwnBalloonColor = true;
            // Red is the index divided by ten: entry 3 gets 0.3, which EntryOf turns back into 3.
            // The flag above makes the entry use this colour.
            entry.balloonColor = {static_cast<float>(i) / 10, 0, 0, 1};
            set->balloonData.push_back(entry);
        }
        parent = Make("Balloons");
    }

    // No frame has run when the spawner is returned, so a test can still set its flags before it
    // starts. A lifetime of 100 seconds outlasts the runs below, so balloons stay countable unless
    // a test lowers it.
    BalloonSpawnner* MakeSpawner() {
        auto* s = Make("Spawner")->AddComponent<BalloonSpawnner>();
        s->balloonDataSO = set;
        s->balloonParent = parent;
        s->balloonDestroyTime = 100;
        return s;
    }
    // Raises the event that starts a spawner whose spawnOnStart is off. Callers step at least one
    // frame between making the spawner and raising it.
    static void Reveal() { GameScreenHandler::OnSceneReveal.Raise(); }

    static int EntryOf(SceneObject& balloon) {
        // Rounding is needed because 0.3f * 10 need not be exactly 3, and a plain cast could cut
        // it down to the entry before.
        return static_cast<int>(std::lround(balloon.GetComponent<BalloonDataSetter>()->GetBalloonColor().r * 10));
    }
    // Steps frame by frame and notes every balloon the moment it appears.
    void RunCollecting(double seconds) {
        // The end is taken from the world's clock, so a run stops on the first frame at or past
        // it. Checks therefore keep about 0.1 seconds away from the moment a spawn is due.
        const double end = E().time().time + seconds;
        while (E().time().time < end) {
            Frames(1);
            for (const auto& child : parent->children()) {
                if (!child->GetComponent<BalloonDataSetter>()) continue;
                bool known = false;
                // Balloons are told apart by address. The reference to a destroyed balloon is
                // empty, so a new one that happens to get the same address still counts as new.
                for (const Seen& s : seen) known |= s.balloon.get() == child.get();
                if (!known) seen.push_back({child.get(), child->transform().position(), EntryOf(*child)});
            }
        }
    }
    // Counts recorded balloons whose reference still holds. One that appeared outside
    // RunCollecting is not included.
    int Alive() const {
        int n = 0;
        for (const Seen& s : seen) n += s.balloon ? 1 : 0;
        return n;
    }

    // The spawners share this set, so a test that changes it before the first frame changes what
    // they spawn.
    std::shared_ptr<BalloonDataSO> set;
    SceneObject* parent = nullptr;
    // In order of appearance. Nothing is removed when a balloon goes, so the size is the total
    // spawned while collecting.
    std::vector<Seen> seen;
};

}  // namespace

TEST_F(BalloonSpawnTest, RandomSpawnsComeAtTheIntervalFromBelowTheFieldAndKeepApart) {
    BalloonSpawnner* spawner = MakeSpawner();
    spawner->noMiddleSpawn = true;
    // Shorter than the run below, so the earliest balloons are gone by its end and the lifetime
    // can be checked with Alive.
    spawner->balloonDestroyTime = 6;
    Frames(1);
    RunCollecting(1);
    EXPECT_TRUE(seen.empty());  // nothing before the scene is revealed

    Reveal();
    RunCollecting(0.1);
    ASSERT_EQ(seen.size(), 1u);
    // This stops at 2.4 seconds, just before the second spawn is due at 2.5; the next run ends at
    // 2.6, just after it.
    RunCollecting(2.3);
    EXPECT_EQ(seen.size(), 1u);
    RunCollecting(0.2);
    EXPECT_EQ(seen.size(), 2u);
    RunCollecting(10);  // spawned at 0, 2.5, ... 12.5 after the reveal
    ASSERT_EQ(seen.size(), 6u);

    // The first balloon is compared with 0, the spawner's starting value for the previous x, so it
    // too keeps 2.5 away from the middle.
    float previousX = 0;
    for (const Seen& s : seen) {
        EXPECT_FLOAT_EQ(s.position.y, kBottomY);
        EXPECT_LE(std::abs(s.position.x), kRange + 1e-4f);
        EXPECT_GE(std::abs(s.position.x - previousX), 2.5f - 1e-4f);
        previousX = s.position.x;
    }
    // Each balloon goes 6 seconds after it came, popped or not.
    EXPECT_EQ(Alive(), 3);
    // The run ends 12.6 seconds after the reveal. The balloons from 0, 2.5 and 5 went at 6, 8.5
    // and 11, which leaves those from 7.5, 10 and 12.5.
    EXPECT_EQ(spawner->generatedCounter, 0);  // not counted when middle spawns are off
}

TEST_F(BalloonSpawnTest, ARandomXTooCloseToThePreviousIsPushedAwayMirroredAndClamped) {
    struct Case {
        float draw, previous, range, expected;
    };
    // The minimum distance is 2.5 in each row. Pushing comes first, then mirroring if the result
    // is out of range, then clamping: -4.5 after -4 becomes -6.5, then 6.5, then 5. A negative
    // range gives 0 before any push, as 0.5 after 0 would otherwise move to 2.5.
    const Case cases[] = {
        {1.0f, 0, kRange, 2.5f},     // pushed right to the minimum distance
        {-0.4f, 0, kRange, -2.5f},   // pushed left
        {0, 0, kRange, 0},           // no side to push to
        {4.0f, 0, kRange, 4.0f},     // already far enough
        {-4.5f, -4, 5, 5},           // pushed to -6.5, mirrored to 6.5, clamped
        {4.5f, 4, 5, -5},            // pushed to 6.5, mirrored to -6.5, clamped
        {-3.0f, -1, 5, -3.5f},       // pushed left, still inside
        {0.5f, 0, -1, 0},            // a field narrower than the margins spawns in the middle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("draw " + std::to_string(c.draw) + " after " + std::to_string(c.previous));
        EXPECT_FLOAT_EQ(BalloonSpawnner::SpreadFromPrevious(c.draw, c.previous, c.range, 2.5f), c.expected);
    }
}

TEST_F(BalloonSpawnTest, AMiddleSpawnGoesToTheFarSideOfTheBalloonNearestTheMiddle) {
    struct Case {
        const char* what;
        std::vector<Vec3> present;
        float x, z;
    };
    // Nearest means nearest in height: (-6, -0.2) wins over (-2, 4), although the latter is closer
    // to the origin. The new x is 10 units across from the chosen balloon, so -6 gives 4 and 3
    // gives -7, and -1 gives 9, which is clamped to 8.74.
    const Case cases[] = {
        {"no balloons", {}, kRange, 0},
        {"one to the right", {{3, 0.5f, 0}}, -7, 0},
        {"the nearer of two", {{-2, 4, 0}, {-6, -0.2f, 0}}, 4, 0},
        {"one at the origin is not placed yet", {{0, 0, 0}, {5, 3, 0}}, -5, 0},
        {"clamped, depth kept", {{-1, 0.2f, -1}}, kRange, -1},
    };
    BalloonSpawnner* spawner = MakeSpawner();
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh parent for each case, since GetMiddlePos looks at the children of balloonParent
        // and those of an earlier case would change the result.
        SceneObject* holder = Make("Holder");
        spawner->balloonParent = holder;
        for (Vec3 p : c.present) Make("Present", holder)->transform().SetPosition(p);
        // Repeated because the height is checked just as a range of one unit around the middle,
        // while x and z have to come out the same on each call.
        for (int i = 0; i < 10; ++i) {
            const Vec3 p = spawner->GetMiddlePos();
            EXPECT_NEAR(p.x, c.x, 1e-4f);
            EXPECT_LE(std::abs(p.y), 1.0f);
            EXPECT_FLOAT_EQ(p.z, c.z);
        }
        E().Destroy(holder);
    }
}

TEST_F(BalloonSpawnTest, AfterTheThirdSpawnFewBalloonsOnScreenBringAMiddleSpawn) {
    MakeSpawner();
    Frames(1);
    Reveal();
    RunCollecting(7.4);  // regular spawns at 0, 2.5 and 5
    ASSERT_EQ(seen.size(), 3u);
    RunCollecting(0.2);  // the fourth regular one, and with only three present a middle one
    // Three balloons, plus the regular one due at 7.5 seconds, plus the middle one, make five.
    ASSERT_EQ(seen.size(), 5u);
    int middles = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
        // Both new balloons can turn up in the same frame, so the middle one is found by its
        // height and not by its place in the list.
        if (seen[i].position.y == kBottomY) continue;
        ++middles;
        EXPECT_LE(std::abs(seen[i].position.y), 1.0f);
        // Every regular balloon is equally far from the middle: the first one counts.
        const float x0 = seen[0].position.x;
        EXPECT_NEAR(seen[i].position.x, std::clamp(x0 > 0 ? x0 - 10 : x0 + 10, -kRange, kRange), 1e-4f);
    }
    EXPECT_EQ(middles, 1);
}

TEST_F(BalloonSpawnTest, OrderedModeCyclesTheEntriesWithoutMiddleSpawns) {
    // Three entries and five spawns (at 0, 2.5, 5, 7.5 and 10 seconds) make the index wrap round
    // to 0 after entry 2.
    set->balloonData.resize(3);
    BalloonSpawnner* spawner = MakeSpawner();
    // noMiddleSpawn is left alone here: ordered mode by itself has to keep middle spawns away,
    // which the height check on each balloon shows.
    spawner->isContinousBalloonData = true;
    spawner->spawnOnStart = true;  // no reveal needed
    RunCollecting(11);
    std::vector<int> entries;
    for (const Seen& s : seen) {
        entries.push_back(s.entry);
        EXPECT_FLOAT_EQ(s.position.y, kBottomY);
    }
    EXPECT_EQ(entries, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST_F(BalloonSpawnTest, RandomModeShowsEveryEntryOnceBeforeAnyRepeats) {
    BalloonSpawnner* spawner = MakeSpawner();
    // A middle spawn would add a balloon of its own and upset the count of one spawn per entry.
    spawner->noMiddleSpawn = true;
    spawner->spawnOnStart = true;
    RunCollecting(11);
    ASSERT_EQ(seen.size(), 5u);
    std::vector<int> entries;
    for (const Seen& s : seen) entries.push_back(s.entry);
    // The order is random, so the entries are sorted; five spawns from five entries must then give
    // each index exactly once.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(BalloonSpawnTest, ClearingCanSpawnStopsTheChainUntilRestart) {
    BalloonSpawnner* spawner = MakeSpawner();
    spawner->noMiddleSpawn = true;
    Frames(1);
    Reveal();
    RunCollecting(0.1);
    ASSERT_EQ(seen.size(), 1u);
    spawner->SetCanSpawn(false);
    // Ten seconds would have brought four more balloons at the interval of 2.5.
    RunCollecting(10);
    EXPECT_EQ(seen.size(), 1u);

    // Restarting also lifts the stop, with no SetCanSpawn(true) before it. It spawns at once and
    // the next balloon follows after the usual interval.
    spawner->RestartSpawn();
    RunCollecting(0.1);
    EXPECT_EQ(seen.size(), 2u);
    RunCollecting(2.5);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(BalloonSpawnTest, ASpeedUpShortensTheIntervalAndDoublesTravelForAWhile) {
    set->canBalloonsMove = true;
    set->balloonsMoveSpeed = 1;
    BalloonSpawnner* spawner = MakeSpawner();
    spawner->noMiddleSpawn = true;
    auto* controller = spawner->gameObject().AddComponent<BalloonFrequencyController>();
    controller->balloonSpawnner = spawner;
    // Equal limits take the chance out of the random wait: the speed-up begins after exactly one
    // second.
    controller->randomMinTime = controller->randomMaxTime = 1;
    controller->moreBalloonForTime = 2;
    auto speedOf = [](const Seen& s) { return s.balloon->GetComponent<BalloonMainMovement>()->balloonSpeed; };

    Frames(1);
    Reveal();
    RunCollecting(0.9);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(speedOf(seen[0]), 1);
    EXPECT_FLOAT_EQ(spawner->defaultMoveSpeed, 1);
    EXPECT_FALSE(Logged("Increase Freq"));

    RunCollecting(0.2);  // the speed-up begins
    EXPECT_TRUE(Logged("Increase Freq"));
    // The interval drops from 2.5 to 1.875, but the wait already under way is not cut short: the
    // second balloon still comes at 2.5 seconds.
    EXPECT_FLOAT_EQ(spawner->balloonSpawnInterval, 2.5f * 0.75f);
    EXPECT_FLOAT_EQ(speedOf(seen[0]), 2);  // balloons already up speed up too
    EXPECT_TRUE(spawner->speedChangeInProgress);
    EXPECT_TRUE(spawner->freqChangeMiddleSpawnBan);

    RunCollecting(1.5);  // a balloon spawned during the speed-up travels fast
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(speedOf(seen[1]), 2);
    // The default stays at 1 while balloons travel at 2; it is the speed that new balloons return
    // to afterwards.
    EXPECT_FLOAT_EQ(spawner->defaultMoveSpeed, 1);

    RunCollecting(0.5);  // 2 seconds after it began, it is over
    EXPECT_FLOAT_EQ(spawner->balloonSpawnInterval, 2.5f);
    EXPECT_FALSE(spawner->speedChangeInProgress);
    EXPECT_TRUE(spawner->freqChangeMiddleSpawnBan);  // lifted 3 seconds later
    EXPECT_FLOAT_EQ(speedOf(seen[0]), 2);  // the balloons up keep their speed
    EXPECT_FLOAT_EQ(speedOf(seen[1]), 2);
    // SetBalloonData spawns from currentBalloonData, so the entry is set first. The chain's own
    // next balloon is not due yet, which makes the third one recorded this one.
    spawner->currentBalloonData = set->balloonData[0];
    spawner->SetBalloonData(false);
    RunCollecting(0.05);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(speedOf(seen[2]), 1);
}

TEST_F(BalloonSpawnTest, MiddleSpawnsStartFromTheBottomDuringASpeedUpAndThreeSecondsAfter) {
    BalloonSpawnner* spawner = MakeSpawner();
    // This flag holds back the middle spawns of the chain, not a direct SetBalloonData(true). With
    // no reveal either, the balloons here are just those the test asks for.
    spawner->noMiddleSpawn = true;
    Frames(1);
    auto middleSpawnY = [&] {
        spawner->currentBalloonData = set->balloonData[0];
        spawner->SetBalloonData(true);
        // A new balloon is added as the last child, so back() is the one just spawned.
        return parent->children().back()->transform().position().y;
    };
    EXPECT_LE(std::abs(middleSpawnY()), 1.0f);
    spawner->IncreaseDecreaseBalloonSpeed(2);
    EXPECT_FLOAT_EQ(middleSpawnY(), kBottomY);
    spawner->SetBalloonMoveSpeedToDefault();
    // The ban outlasts the speed-up by 3 seconds: at 2.9 a middle spawn still starts from the
    // bottom, at 3.1 it is back near the middle.
    RunFor(2.9);
    EXPECT_FLOAT_EQ(middleSpawnY(), kBottomY);
    RunFor(0.2);
    EXPECT_LE(std::abs(middleSpawnY()), 1.0f);
}

TEST_F(BalloonSpawnTest, ABadDataSetSaysSoOnceAndTheGameGoesOn) {
    struct Case {
        const char* what;
        // Takes the pointer by reference, so a case can replace the whole set with null as well as
        // change what is in it.
        std::function<void(std::shared_ptr<BalloonDataSO>&)> spoil;
        const char* says;
        int triesOfTheTemplate;
    };
    const Case cases[] = {
        {"no data set", [](auto& s) { s = nullptr; }, "has no balloon data set", 0},
        {"no entries", [](auto& s) { s->balloonData.clear(); }, "without entries", 0},
        {"no template", [](auto& s) { s->balloonPrefab = nullptr; }, "without a balloon template", 0},
        {"a broken template",
         [](auto& s) { s->balloonPrefab = ParseTemplate(R"({"name": "B", "components": [{"type": "NoSuch"}]})", "B"); },
         "cannot build the balloon template", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs.clear();
        // A copy, so that spoiling it leaves the fixture's set intact for the next case and for
        // the good spawner at the end.
        auto bad = std::make_shared<BalloonDataSO>(*set);
        c.spoil(bad);
        BalloonSpawnner* spawner = MakeSpawner();
        spawner->balloonDataSO = bad;
        spawner->isContinousBalloonData = true;  // ordered mode would index the empty list
        spawner->spawnOnStart = true;
        // Six seconds cover the spawns due at 0, 2.5 and 5, and the restart tries once more. One
        // message and at most one template build after all that show that the failure is
        // remembered.
        RunFor(6);
        spawner->RestartSpawn();
        RunFor(1);
        EXPECT_EQ(CountLogged(c.says), 1);
        EXPECT_EQ(CountLogged("NoSuch"), c.triesOfTheTemplate);
        EXPECT_EQ(parent->transform().childCount(), 0);
        // The spawner is removed so that it cannot log into the next case's count.
        E().Destroy(&spawner->gameObject());
    }
    // A good spawner beside them keeps working.
    MakeSpawner()->spawnOnStart = true;
    Frames(3);
    EXPECT_EQ(parent->transform().childCount(), 1);
}

TEST_F(BalloonSpawnTest, WallsLineThePlayFieldEdgesWithTheirSizesAndTags) {
    // Set before the walls are built, because their places and sizes follow from the screen: 1920
    // / 1200 * 5.76 is 9.216.
    Screen::SetSize(1920, 1200);  // half-width 9.216, half-height 5.76
    auto* walls = Make("Walls")->AddComponent<ColliderGenerator>();
    walls->generateHorizontalColliders = true;
    walls->generateVerticalColliders = true;
    walls->upColliderTag = "Top";
    walls->leftColliderTag = "Side";
    Frames(1);
    SceneObject* wallsParent = walls->WallsParent();
    ASSERT_NE(wallsParent, nullptr);
    EXPECT_EQ(wallsParent->name, "Walls Parent");

    struct Case {
        const char* name;
        Vec2 centre, size;
        const char* tag;
    };
    // Walls are 4 thick. The sides sit fully outside (9.216 + 2 = 11.216) and are 11.52 + 2 * 4 =
    // 19.52 tall, so they close the corners. The top reaches 0.5 into the field (5.76 + 2 - 0.5 =
    // 7.26), while the bottom is centred on the edge.
    const Case cases[] = {
        {"Top Edge", {0, 7.26f}, {18.432f, 4}, "Top"},
        {"Bottom Edge", {0, -5.76f}, {18.432f, 4}, "Untagged"},
        {"Left Edge", {-11.216f, 0}, {4, 19.52f}, "Side"},
        {"Right Edge", {11.216f, 0}, {4, 19.52f}, "Untagged"},
    };
    ASSERT_EQ(wallsParent->transform().childCount(), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = wallsParent->transform().Find(c.name);
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->position().x, c.centre.x, 1e-4f);
        EXPECT_NEAR(t->position().y, c.centre.y, 1e-4f);
        auto* box = t->gameObject().GetComponent<BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->size.x, c.size.x, 1e-4f);
        EXPECT_NEAR(box->size.y, c.size.y, 1e-4f);
        EXPECT_FALSE(box->isTrigger);
        EXPECT_EQ(t->gameObject().tag, c.tag);
    }
    // The bottom wall covers the lowest 2 units of the field; the middle is free.
    Frames(1);
    // The bottom wall spans -7.76 to -3.76, so a point at -4 lies just inside its upper face.
    Collider2D* low = Physics2D::OverlapPoint({0, -4});
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->gameObject().name, "Bottom Edge");
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 5.0f}), nullptr);  // the top wall starts at 5.26
    EXPECT_NE(Physics2D::OverlapPoint({0, 5.5f}), nullptr);
}

TEST_F(BalloonSpawnTest, OnlyTheWallsAskedForAreBuilt) {
    auto* walls = Make("Walls")->AddComponent<ColliderGenerator>();
    // Vertical means the left and right walls. The horizontal flag is left at its default, which
    // has to mean no top or bottom wall.
    walls->generateVerticalColliders = true;
    Frames(1);
    ASSERT_EQ(walls->WallsParent()->transform().childCount(), 2);
    EXPECT_NE(walls->WallsParent()->transform().Find("Left Edge"), nullptr);
    EXPECT_EQ(walls->WallsParent()->transform().Find("Top Edge"), nullptr);
}

}  // namespace balloon_spawn_test
