// The mini-game sequence: one completion per game, failed loads skipped, address lists checked
// before the first load, random groups per position, starting again after the last game; and the
// small helpers templates wire to it (pool, hint hand, events, shuffler).
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/AddressablesHelper.h"
#include "app/LoadingSceneHandler.h"
#include "app/SceneTransitionEventHandler.h"
#include "engine/content/Catalog.h"
#include "engine/anim/Animator.h"
#include "templates/sequence/GameSequenceHandler.h"
#include "templates/sequence/HandTutorialHandler.h"
#include "templates/sequence/ImplicitEvent.h"
#include "templates/sequence/PositionShuffler.h"
#include "templates/sequence/MiniGame.h"
#include "templates/sequence/SceneObjectPool.h"

namespace mini_game_sequence_test {

using namespace VantroBase::Core::Scripts;

namespace {

constexpr const char* kPrefabs = "Assets/GamePrefabs/";

// Gives the catalog key, not a place on disk: Entry() ties this key to a file under
// content/templates.
std::string Address(const std::string& name) { return std::string(kPrefabs) + name + ".template.json"; }

class MiniGameSequenceTest : public TestWorld {
protected:
    // Builds a small content folder on disk, then opens it. The templates and the catalog have to
    // be written before Open reads them.
    void SetUp() override {
        TestWorld::SetUp();
        // Game_10 is listed before Game_1: a full address must still pick Game_1.
        const std::vector<std::string> games = {"Game_10", "Game_1", "Game_2", "Game_3"};
        // Each entry is followed by a comma except NoGame, which closes the list. A new entry
        // therefore has to be added before that one, or the JSON breaks.
        std::string manifest = R"({"assets": [)";
        std::filesystem::create_directories(dataDir / "content/templates");
        for (const std::string& name : games) {
            // The stream is a temporary that closes at the end of the statement, so the file is
            // complete on disk before anything loads it.
            std::ofstream(dataDir / ("content/templates/" + name + ".template.json"))
                << R"({"name":")" << name << R"(","components":[{"type":"MiniGame"}]})";
            manifest += Entry(name, "templates/" + name + ".template.json") + ",";
        }
        std::ofstream(dataDir / "content/templates/Quick.template.json")
            << R"({"name":"Quick","components":[{"type":"MiniGame","fields":{"playConfettiOnEnd":false}}]})";
        manifest += Entry("Quick", "templates/Quick.template.json") + ",";
        // Listed, but its file is missing: the load fails.
        manifest += Entry("Broken", "templates/Broken.template.json") + ",";
        // Loads as a template but holds no MiniGame component, which is a different failure from
        // Broken, whose file does not exist.
        std::ofstream(dataDir / "content/templates/NoGame.template.json") << R"({"name":"NoGame"})";
        manifest += Entry("NoGame", "templates/NoGame.template.json") + "]}";
        std::ofstream(dataDir / "content/catalog.json") << manifest;
        ASSERT_TRUE(E().Module<engine::Catalog>().Open({dataDir / "content"}));
        // The fixture opens the catalog itself, so it also has to end the wait for initialisation
        // by hand.
        AddressablesHelper::WaitForInit.StopWaiting();
    }

    static std::string Entry(const std::string& name, const std::string& file) {
        return R"({"path": ")" + Address(name) + R"(", "file": ")" + file +
               R"(", "label": "GamePrefabs", "kind": "template"})";
    }

    // Sets the fields before any frame has run, and tests may still change more of them until
    // their first Frames call. An empty name stays an empty address instead of becoming prefix
    // plus suffix, which the bad-list test needs. The victory name is cleared because this catalog
    // lists no such template.
    GameSequenceHandler* MakeSequence(std::vector<std::string> names, bool startAgain = false) {
        GameSequenceHandler* s = Make("Sequence")->AddComponent<GameSequenceHandler>();
        for (const std::string& n : names) s->miniGameTemplateAddresses.push_back(n.empty() ? "" : Address(n));
        s->startAgainWhenOver = startAgain;
        s->VictoryTemplateName.clear();
        s->onSequenceComplete.AddListener([this] { ++sequenceCompletions; });
        return s;
    }

    // The object's name comes from the template, and each template here is named after its game,
    // so the result can be compared with the short name. It is empty when no game is current.
    static std::string Playing(const GameSequenceHandler* s) {
        return s->currentGame() ? s->currentGame()->gameObject().name : "";
    }

    int sequenceCompletions = 0;
};

// The list has just two games, so if a repeated report counted as another completion, the sequence
// would run past Game_2 and the checks on the current game and on gamesLoaded would show it.
TEST_F(MiniGameSequenceTest, EachGameCompletesOnceAndTheNextLoadsAfterTheCelebration) {
    GameSequenceHandler* s = MakeSequence({"Game_1", "Game_2"});
    Frames(3);
    ASSERT_EQ(Playing(s), "Game_1");
    MiniGame* first = s->currentGame();
    EXPECT_TRUE(first->initialised());
    EXPECT_EQ(first->gameSequenceHandler.get(), s);

    // A game that reports twice, and again while the confetti runs, still moves on by one game.
    first->EndGame();
    first->EndGame();
    RunFor(2);
    first->EndGame();
    // Together with the 2 s above this makes 5.6 s from the first report, the same wait the
    // random-group test allows per game. The repeated report at 2 s must not restart the
    // celebration, or Game_2 would be late.
    RunFor(3.6);
    ASSERT_EQ(Playing(s), "Game_2");
    EXPECT_TRUE(s->currentGame()->initialised());
    EXPECT_EQ(s->gamesLoaded(), 2);
    EXPECT_TRUE(Logged("Game Ended: Game_1"));

    s->currentGame()->EndGame();
    RunFor(6);
    EXPECT_EQ(s->phase(), GameSequenceHandler::Phase::Over);
    EXPECT_EQ(sequenceCompletions, 1);
    EXPECT_EQ(CountLogged("Sequence Over"), 1);
    EXPECT_EQ(Playing(s), "Game_2") << "the last game stays on screen";
    // Still two: reaching the end with startAgainWhenOver off loads nothing more.
    EXPECT_EQ(s->gamesLoaded(), 2);
}

TEST_F(MiniGameSequenceTest, AGameWithoutConfettiMovesOnWithoutTheCelebration) {
    GameSequenceHandler* s = MakeSequence({"Quick", "Game_2"});
    Frames(3);
    ASSERT_EQ(Playing(s), "Quick");
    s->currentGame()->EndGame();
    // One second is well short of the 5.6 s allowed after a game with confetti, so a celebration
    // played by mistake would still be holding Quick on screen.
    RunFor(1);
    EXPECT_EQ(Playing(s), "Game_2");
}

TEST_F(MiniGameSequenceTest, AFailedLoadIsLoggedAndSkippedEvenBehindTheLoadingScreen) {
    // A loading screen whose close has finished, so its reveal can call back.
    Make("Loading")->AddComponent<LoadingSceneHandler>();
    SceneTransitionEventHandler::SetIsLoadAnimationComplete(true);
    // Three different failures in a row: Broken is listed without a file, NoGame loads without a
    // MiniGame, and Missing is not in the catalog at all. One completion has to carry the sequence
    // past all of them to Game_2.
    GameSequenceHandler* s = MakeSequence({"Game_1", "Broken", "NoGame", "Missing", "Game_2"});
    Frames(3);
    ASSERT_EQ(Playing(s), "Game_1");
    // Loading and starting are separate steps here: the game is already current while the loading
    // screen still covers it, and initialised() turns true only after the reveal.
    EXPECT_FALSE(s->currentGame()->initialised()) << "it starts when the loading screen has opened";
    RunFor(1);
    EXPECT_TRUE(s->currentGame()->initialised());
    s->currentGame()->EndGame();
    // Longer than the usual 5.6 s, because the loading screen has to open again after the
    // celebration before Game_2 starts.
    RunFor(7);
    ASSERT_EQ(Playing(s), "Game_2");
    EXPECT_TRUE(s->currentGame()->initialised()) << "the loading screen opened and the next game started";
    EXPECT_EQ(s->failedLoads(), 3);
    EXPECT_TRUE(Logged("did not load"));
    // The quotes are part of the search, so the log must contain the full address and not just a
    // longer text that includes it.
    EXPECT_TRUE(Logged("'" + Address("Broken") + "'"));
    EXPECT_EQ(s->phase(), GameSequenceHandler::Phase::Playing);
}

TEST_F(MiniGameSequenceTest, NothingThatLoadsStopsTheSequenceWithAnError) {
    // Starting again is switched on deliberately: with no game that loads, the list could
    // otherwise be retried for ever. Two failed loads for two addresses show that it was tried
    // once.
    GameSequenceHandler* s = MakeSequence({"Broken", "Missing"}, true);
    Frames(5);
    EXPECT_EQ(s->phase(), GameSequenceHandler::Phase::Over);
    EXPECT_EQ(s->failedLoads(), 2);
    EXPECT_TRUE(Logged("none of the sequence's mini-games loads"));
}

TEST_F(MiniGameSequenceTest, BadAddressListsAreRefusedBeforeTheFirstLoad) {
    struct Case {
        const char* what;
        std::vector<std::string> addresses;
        bool random;
        std::vector<std::vector<std::string>> groups;
        const char* message;
    };
    // Positions in the messages count from zero, so a fault in the second entry is reported at
    // position 1. The address list sets the number of positions even in random mode: two addresses
    // need two groups, and neither may be empty.
    const std::vector<Case> cases = {
        {"no addresses", {}, false, {}, "has no mini-game addresses"},
        {"an empty address", {"Game_1", ""}, false, {}, "empty address at position 1"},
        {"fewer groups than positions", {"Game_1", "Game_2"}, true, {{"Game_1"}}, "from only 1 groups"},
        {"an empty group", {"Game_1", "Game_2"}, true, {{"Game_1"}, {}}, "empty group at position 1"},
    };
    for (const Case& c : cases) {
        // Without this, a message logged by an earlier case could satisfy the check of a later
        // one.
        logs.clear();
        GameSequenceHandler* s = MakeSequence(c.addresses);
        s->haveRandomGame = c.random;
        for (const auto& g : c.groups) {
            MiniGameGroupAddress group;
            for (const std::string& n : g) group.miniGamesGroup.push_back(Address(n));
            s->_miniGameGroupTemplateAddresses.push_back(group);
        }
        // The check happens in these frames, so the random flag and the groups had to be set
        // before them.
        Frames(3);
        EXPECT_EQ(s->phase(), GameSequenceHandler::Phase::Invalid) << c.what;
        EXPECT_EQ(s->currentGame(), nullptr) << c.what;
        EXPECT_TRUE(Logged(c.message)) << c.what;
        // Removes the refused sequence, so that only the next case's own sequence is running when
        // its log is read.
        E().Destroy(&s->gameObject());
        Frames(1);
    }
}

TEST_F(MiniGameSequenceTest, RandomGroupsDrawPerPositionAndTheSequenceStartsAgain) {
    GameSequenceHandler* s = MakeSequence({"Game_1", "Game_2"}, true);
    s->haveRandomGame = true;
    // The braces nest as list of positions, group, addresses. Position 0 has a single game and has
    // to repeat it in every round; position 1 has two to draw from.
    s->_miniGameGroupTemplateAddresses = {{{Address("Game_1")}}, {{Address("Game_2"), Address("Game_3")}}};
    Frames(3);
    std::vector<std::string> second;
    for (int round = 0; round < 4; ++round) {
        ASSERT_EQ(Playing(s), "Game_1") << "round " << round;
        s->currentGame()->EndGame();
        RunFor(5.6);
        const std::string now = Playing(s);
        ASSERT_TRUE(now == "Game_2" || now == "Game_3") << now;
        // With two games in the group and no repeats, the draw has to alternate, for example
        // Game_2, Game_3, Game_2, Game_3. The result can be checked although the first pick is
        // random.
        if (!second.empty()) {
            EXPECT_NE(now, second.back()) << "a position does not repeat its last game";
        }
        second.push_back(now);
        s->currentGame()->EndGame();
        RunFor(5.6);
    }
    EXPECT_EQ(sequenceCompletions, 4);
    // Four rounds of two games make eight loads, and the ninth is Game_1, loaded when the sequence
    // starts again after the last round.
    EXPECT_EQ(s->gamesLoaded(), 9);
}

TEST_F(MiniGameSequenceTest, APoolParksOneObjectPerName) {
    SceneObjectPool* pool = Make("Pool")->AddComponent<SceneObjectPool>();
    engine::SceneObject* a = Make("A");
    engine::SceneObject* b = Make("B");
    EXPECT_EQ(pool->GetObject("car"), nullptr);
    EXPECT_TRUE(pool->PutObject("car", a));
    // The name is taken, so b is refused and left as it was: still active and still without a
    // parent. The caller keeps responsibility for it.
    EXPECT_FALSE(pool->PutObject("car", b));
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(b->parentObject(), nullptr);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool->GetObject("car"), a);
    EXPECT_EQ(a->parentObject(), nullptr);
    // An object comes back detached but still inactive, so whoever takes it has to activate it.
    // Taking it also frees the name, and the next request returns null.
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool->GetObject("car"), nullptr);
}

TEST_F(MiniGameSequenceTest, TheHintHandPlaysItsHintsInTurnAndHidesAfterTheLast) {
    using namespace VantroBase::Core::Hand_Tutorial::Scripts;
    engine::SceneObject* target = Make("Target");
    target->transform().SetPosition({3, 1, 0});
    engine::SceneObject* holder = Make("HandHolder");
    // The hand sits two levels below the holder, so the handler has to find it deeper than among
    // its direct children.
    engine::SceneObject* hand = Make("Hand", Make("Pivot", holder));
    hand->AddComponent<engine::Animator>();
    engine::SceneObject* panel = Make("Panel");
    auto* hints = holder->AddComponent<HandTutorialHandler>();
    hints->touchPanel = panel;
    // No frame has run yet, so the hand must be hidden as soon as the handler is added.
    EXPECT_FALSE(hand->activeSelf()) << "hidden until the first hint";
    hints->handAnimations = {{HandTutorialType::Tap, target, nullptr, 1},
                             {HandTutorialType::Drag, target, holder, 0.5f}};
    hints->PlayNextTutorial();
    EXPECT_TRUE(hand->activeSelf());
    // The holder is what moves to the target, and the hand follows as its descendant.
    EXPECT_FLOAT_EQ(holder->transform().position().x, 3);
    hints->PlayNextTutorial();
    // No frames run between these calls, so the drag is still under way when the next call comes.
    // That call has to stop it as well as hide the hand.
    EXPECT_TRUE(hints->dragRoutine.IsRunning());
    // Switched on by the test itself, so that finding it inactive afterwards proves the handler
    // switched it off.
    panel->SetActive(true);
    hints->PlayNextTutorial();  // past the last: hidden, not a failure
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(hints->dragRoutine.IsRunning());
}

TEST_F(MiniGameSequenceTest, EventsAreRaisedInOrderAndTheDelayedOneLater) {
    std::string heard;
    auto* sequence = Make("Events")->AddComponent<EventSequence>();
    // Sized before the listeners are added, so each index already has its event when the loop
    // reaches it.
    sequence->events.resize(3);
    // The index is captured by value because the loop variable is gone by the time the events are
    // raised; the text is captured by reference so that all of them append to one string.
    for (int i = 0; i < 3; ++i) sequence->events[static_cast<size_t>(i)].AddListener([&, i] { heard += std::to_string(i); });
    sequence->InvokeEventSequence();
    // Checked without running a frame, so the sequence has to raise its events within the call.
    EXPECT_EQ(heard, "012");
    auto* delayed = Make("Later")->AddComponent<DelayedEvent>();
    delayed->delayInSeconds = 1;
    delayed->event.AddListener([&] { heard += "!"; });
    // The delay is 1 s: at 0.9 s nothing may be heard yet, and at 1.1 s the event must have been
    // raised.
    RunFor(0.9);
    EXPECT_EQ(heard, "012");
    RunFor(0.2);
    EXPECT_EQ(heard, "012!");
}

TEST_F(MiniGameSequenceTest, TheShufflerSwapsPlacesAndKeepsEveryPlace) {
    std::vector<engine::SceneObject*> things;
    // A multiset ignores order but keeps duplicates, so the comparison passes after a swap and
    // fails if two things end up in one place.
    std::multiset<float> before;
    for (int i = 0; i < 6; ++i) {
        things.push_back(Make("Thing" + std::to_string(i)));
        things.back()->transform().SetPosition({static_cast<float>(i), 0, 0});
        before.insert(static_cast<float>(i));
    }
    engine::SceneObject* o = Make("Shuffler");
    // Inactive while it is being set up: the shuffle runs on enabling, and on an active object it
    // would run before the list has been filled.
    o->SetActive(false);
    auto* shuffler = o->AddComponent<PositionShuffler>();
    for (auto* t : things) shuffler->transforms.emplace_back(t);
    o->SetActive(true);  // shuffles when enabled
    std::multiset<float> after;
    bool moved = false;
    for (int i = 0; i < 6; ++i) {
        after.insert(things[static_cast<size_t>(i)]->transform().position().x);
        // Thing i began at x = i. Exact comparison works because places are exchanged rather than
        // computed, and small whole numbers are exact as floats.
        moved = moved || things[static_cast<size_t>(i)]->transform().position().x != static_cast<float>(i);
    }
    EXPECT_EQ(after, before);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(Logged("Shuffled"));
}

}  // namespace

}  // namespace mini_game_sequence_test
