// Puzzle pop's rules: pieces and empty balloons take turns within limits; overlapping releases open
// the board once and a fifth piece never comes; the board's rise never takes for ever; a released
// piece is as big as the piece it stands for; placed pieces lock and a puzzle finishes once.
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "VantroBase/GameUtils/Scripts/Basic/Container.h"
#include "VantroBase/GameUtils/Scripts/Basic/Draggable.h"
#include "balloons/core/BalloonSpawnner.h"
#include "balloons/games/puzzle_pop/PuzzleBalloonSpawnner.h"
#include "balloons/games/puzzle_pop/PuzzlePopHandler.h"
#include "balloons/games/puzzle_pop/PuzzlePopScript.h"
#include "engine/content/Template.h"

namespace puzzle_pop_rules_test {

using namespace engine;
using VantroBase::GameUtils::Scripts::Container;
using VantroBase::GameUtils::Scripts::Basic::Draggable;

namespace {

// Template JSON for loose piece k, laid out in a row at x = -6 + 4k, so pieces 0 to 3 sit at -6,
// -2, 2 and 6. Its tagToCompare equals its name, and Slot(k) carries the same text, which is what
// pairs the two. The sprite sits on a child.
std::string Piece(int k) {
    const std::string name = "Piece_" + std::to_string(k);
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(-6 + 4 * k) + R"(, -3, 0],
      "components": [{"type": "Draggable", "fields": {"tagToCompare": ")" + name + R"("}},
                     {"type": "BoxCollider2D", "fields": {"size": [2, 2]}}],
      "children": [{"name": "Picture", "components": [{"type": "SpriteRenderer"}]}]})";
}

// Template JSON for the slot of piece k at x = -3 + 2k, that is -3, -1, 1 and 3. The name, the tag
// and the last part of storageParent must all stay the same Piece_k, since the storage path leads
// back to this very object in the tree built by Puzzle().
std::string Slot(int k) {
    const std::string name = "Piece_" + std::to_string(k);
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(-3 + 2 * k) + R"(, 0, 0],
      "components": [{"type": "Container", "fields": {"tagToCompare": ")" + name + R"(",
                       "storageParent": "Board/Final/Slots/)" + name + R"(", "useFixedPositions": true,
                       "fixedPositions": [[0, 0, 0]]}},
                     {"type": "BoxCollider2D", "fields": {"size": [1, 1]}}]})";
}

std::string Puzzle() {
    std::string pieces, slots;
    for (int k = 0; k < 4; ++k) {
        // The comma goes before each entry but the first, so the joined list has no trailing comma
        // and stays valid JSON.
        pieces += (k ? "," : "") + Piece(k);
        slots += (k ? "," : "") + Slot(k);
    }
    // The script's fields are paths to the objects listed under children, so renaming one means
    // changing both. The board starts inactive at y -9, the height the rise tests count from.
    return R"({"name": "PuzzlePop_0", "components": [{"type": "PuzzlePopScript", "fields": {
        "puzzlePiecesParent": "Pieces/Parent", "puzzleImage": "Board", "finalImage": "Board/Final",
        "piecesMainHolder": "Pieces", "containerGo": "Board/Final/Slots"}}],
      "children": [
        {"name": "Board", "active": false, "position": [0, -9, 0], "children": [
          {"name": "Final", "children": [{"name": "Slots", "children": [)" + slots + R"(]}]}]},
        {"name": "Pieces", "children": [{"name": "Parent", "children": [)" + pieces + R"(]}]}]})";
}

// Builds one picture in memory and drives the spawner, handler and puzzle script directly, without
// screen, taps or real assets.
class PuzzlePopRulesTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        game = Make("Puzzle Pop");
        flying = Make("Flying", game);
        plain = game->AddComponent<BalloonSpawnner>();
        handler = game->AddComponent<PuzzlePopHandler>();
        spawner = game->AddComponent<PuzzleBalloonSpawnner>();
        // The spawner's links are set by hand before the first frame runs.
        spawner->balloonSpawnner = plain;
        spawner->pieceSpawnParent = flying;
        Frames(1);
        const auto asset = ParseTemplate(Puzzle(), "PuzzlePop_0.template.json");
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may use
        // puzzleRoot unchecked.
        ASSERT_TRUE(asset);
        puzzleRoot = Instantiate(*asset, &game->transform());
        ASSERT_TRUE(puzzleRoot);
        Frames(1);
        // What loading a picture does, without a catalogue.
        handler->currentPuzzle = puzzleRoot;
        // Both lists get one entry per piece in the same order, so an index means the same piece
        // in each.
        for (SceneObject* p : Puzzle_()->GetAllPieces()) {
            handler->allPuzzlePiecesArray.emplace_back(p);
            handler->allPuzzlePiecesTransformPositionArray.emplace_back(p);
        }
        // Comes after the lists are filled. Clearing the logs next makes CountLogged count only
        // what the test itself causes.
        Puzzle_()->TurnOnPuzzlePieces(false);
        logs.clear();
    }

    PuzzlePopScript* Puzzle_() const { return puzzleRoot->GetComponent<PuzzlePopScript>(); }
    // Pops balloons a tenth of a second apart until every piece is out.
    void ReleaseAllPieces() {
        // With at most two empty balloons before each piece, four pieces need no more than 12
        // calls, so 20 is enough; the bound stops an endless loop if pieces cease to come.
        for (int i = 0; i < 20 && spawner->currentPiecesSpawnned < spawner->maxPieceToSpawn; ++i) {
            spawner->PuzzlePieceSpawnLogic({0, 0, 0}, nullptr);
            RunFor(0.1);
        }
        // A failure here ends only this helper; the calling test carries on.
        ASSERT_EQ(spawner->currentPiecesSpawnned, spawner->maxPieceToSpawn);
    }
    // Slots in child order, the order Puzzle() wrote them, so entry k belongs to piece k.
    std::vector<Container*> Slots() const {
        std::vector<Container*> slots;
        for (const auto& c : Puzzle_()->GetContainerTransform()->children()) slots.push_back(c->GetComponent<Container>());
        return slots;
    }

    SceneObject* game = nullptr;
    SceneObject* flying = nullptr;
    SceneObject* puzzleRoot = nullptr;
    BalloonSpawnner* plain = nullptr;
    PuzzlePopHandler* handler = nullptr;
    PuzzleBalloonSpawnner* spawner = nullptr;
};

}  // namespace

TEST_F(PuzzlePopRulesTest, PiecesAndEmptyBalloonsNeverComeThreeInARow) {
    // Raised far above the 400 calls here and the 160 below, so the limit is never reached and
    // every call still chooses between piece and empty.
    spawner->maxPieceToSpawn = 1000;
    std::string run;  // 'p' piece, 'e' empty
    for (int i = 0; i < 400; ++i) {
        const int before = CountLogged("Empty Balloon");
        spawner->PuzzlePieceSpawnLogic({0, 0, 0}, nullptr);
        // The choice is read from the log at once, with no time run between calls; a call that
        // logs no empty balloon counts as a piece.
        run += CountLogged("Empty Balloon") > before ? 'e' : 'p';
    }
    EXPECT_EQ(run.find("ppp"), std::string::npos) << run;
    EXPECT_EQ(run.find("eee"), std::string::npos) << run;
    EXPECT_NE(run.substr(0, 3), "eee");
    // Only a forced piece clears the empty count: from the start, empty, piece, empty brings a piece.
    for (int game = 0; game < 40; ++game) {
        // Each round starts with both counts at zero, as a new game would.
        spawner->currentSuccessCount = spawner->currentFailureCount = 0;
        std::string start;
        for (int i = 0; i < 4; ++i) {
            const int before = CountLogged("Empty Balloon");
            spawner->PuzzlePieceSpawnLogic({0, 0, 0}, nullptr);
            start += CountLogged("Empty Balloon") > before ? 'e' : 'p';
        }
        // The draw is random, so only rounds that happen to begin this way are checked; 40 rounds
        // give it many chances.
        if (start.rfind("epe", 0) == 0) {
            EXPECT_EQ(start[3], 'p') << start;
        }
    }
}

TEST_F(PuzzlePopRulesTest, OverlappingReleasesOpenTheBoardOnceAndNoFifthPieceComes) {
    ReleaseAllPieces();
    // Three more calls with no time between them, made while the fourth release may still be under
    // way.
    for (int i = 0; i < 3; ++i) spawner->PuzzlePieceSpawnLogic({0, 0, 0}, nullptr);
    RunFor(1.5);
    EXPECT_EQ(CountLogged("Spawn Piece"), 4);
    EXPECT_EQ(CountLogged("Move Balloons Up & Open Puzzle Area"), 1);
    EXPECT_TRUE(spawner->InPhaseTwo());
    RunFor(1.5);
    EXPECT_NEAR(Puzzle_()->GetPuzzleImage()->transform().localPosition().y, 1, 1e-4) << "the board is up";
    EXPECT_TRUE(Puzzle_()->GetContainerTransform()->activeInHierarchy());
    for (SceneObject* p : Puzzle_()->GetAllPieces()) EXPECT_TRUE(p->GetComponent<BoxCollider2D>()->enabled());
    Frames(1);
    EXPECT_EQ(flying->transform().childCount(), 0) << "the flying copies are gone";
}

TEST_F(PuzzlePopRulesTest, TheBoardRisesInItsTimeButNeverForEver) {
    struct Case {
        float speed, fromY, seconds;
    };
    // The board travels to y 1, so from -9 it has 10 units to go: 1 second at speed 10, 2 at speed
    // 5, and none if it is already there. Zero or negative speed gives no usable time, and 0.01
    // would take 1000 seconds, so all three get the cap.
    for (const Case c : {Case{10, -9, 1}, Case{5, -9, 2}, Case{10, 1, 0}, Case{0, -9, PuzzleBalloonSpawnner::MAX_RISE_TIME},
                         Case{-2, -9, PuzzleBalloonSpawnner::MAX_RISE_TIME},
                         Case{0.01f, -9, PuzzleBalloonSpawnner::MAX_RISE_TIME}}) {
        spawner->secondPhaseSpeed = c.speed;
        EXPECT_FLOAT_EQ(spawner->RiseTime(c.fromY), c.seconds) << "speed " << c.speed << " from " << c.fromY;
    }
    // A board that does not move by itself still comes up.
    spawner->secondPhaseSpeed = 0;
    ReleaseAllPieces();
    // The wait must outlast the longest rise, hence the cap itself plus time before and after it.
    RunFor(1.2 + PuzzleBalloonSpawnner::MAX_RISE_TIME + 0.2);
    EXPECT_NEAR(Puzzle_()->GetPuzzleImage()->transform().localPosition().y, 1, 1e-4);
    EXPECT_TRUE(Puzzle_()->GetContainerTransform()->activeInHierarchy());
}

TEST_F(PuzzlePopRulesTest, AReleasedPieceIsAsBigAsThePieceItStandsFor) {
    // The copy hangs under Flying, outside the puzzle, so it does not inherit this half scale and
    // must be given it.
    puzzleRoot->transform().SetLocalScale({0.5f, 0.5f, 1});
    // Called directly to skip the draw between piece and empty.
    spawner->SuccessBalloon({0, 0, 0}, nullptr);
    RunFor(0.6);
    ASSERT_EQ(flying->transform().childCount(), 1);
    const Vec3 copy = flying->transform().GetChild(0)->lossyScale();
    EXPECT_NEAR(copy.x, 0.5f, 1e-4);
    EXPECT_NEAR(copy.y, 0.5f, 1e-4);
    SceneObject& made = flying->transform().GetChild(0)->gameObject();
    EXPECT_EQ(made.GetComponent<Draggable>(), nullptr) << "the copy cannot be dragged";
}

TEST_F(PuzzlePopRulesTest, APlacedPieceLocksAndThePuzzleFinishesOnce) {
    ReleaseAllPieces();
    // Gives the board time to rise and its slots to become active before pieces are dropped.
    RunFor(3);
    const std::vector<SceneObject*> pieces = Puzzle_()->GetAllPieces();
    const std::vector<Container*> slots = Slots();
    ASSERT_EQ(pieces.size(), 4u);
    ASSERT_EQ(slots.size(), 4u);
    for (size_t k = 0; k < pieces.size(); ++k) {
        Draggable* piece = pieces[k]->GetComponent<Draggable>();
        ASSERT_TRUE(slots[k]->OnHandlingObject(*piece));
        EXPECT_FALSE(piece->enabled()) << "a placed piece is not picked up again";
        EXPECT_FALSE(slots[k]->OnHandlingObject(*piece)) << "its slot takes nothing more";
        if (k == 0) {
            // Tried in the first round, while piece 1 is still loose; the refusal must leave it
            // free for its own slot in the next round.
            EXPECT_FALSE(slots[0]->OnHandlingObject(*pieces[1]->GetComponent<Draggable>())) << "nor another piece";
        }
    }
    EXPECT_EQ(Puzzle_()->PlacedCount(), 4);
    Puzzle_()->OnGameOver();  // a second report of the same finish
    handler->GameOverMethod();
    RunFor(0.2);
    // The fourth placing already finished the puzzle, so the two further reports must add neither
    // a log line nor a finished puzzle.
    EXPECT_EQ(CountLogged("GameOver"), 1);
    EXPECT_EQ(handler->PuzzlesDone(), 1);
}

}  // namespace puzzle_pop_rules_test
