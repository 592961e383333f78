// Themed balloons: the order of matching and other balloons, the theme change after twenty matches,
// what a touch does to a matching and to another balloon, and the spotlight's ramps.
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "balloons/core/BalloonDataSO.h"
#include "balloons/core/BalloonDataSetter.h"
#include "balloons/games/themed_balloons/ThemeBalloonManager.h"
#include "balloons/games/themed_balloons/ThemedBalloonSpawnner.h"
#include "balloons/games/themed_balloons/ThemedBalloonTapHandler.h"
#include "engine/anim/Animator.h"
#include "engine/content/Template.h"
#include "engine/render/Light2D.h"
#include "engine/render/SpriteRenderer.h"
#include "screens/GameScreenHandler.h"

namespace themed_balloons_test {

using namespace engine;

namespace {

// A "." refers to the balloon's own object. There is no collider, so the tests raise the tap
// handler's OnDown themselves instead of sending touches.
constexpr const char* kBalloonTemplate = R"({
  "name": "Balloon",
  "components": [
    {"type": "BalloonDataSetter", "fields": {"balloonSpriteRenderer": "Body", "balloonTapHandler": ".",
      "balloonMainMovement": ".", "balloonEffectDirection": "."}},
    {"type": "ThemedBalloonTapHandler"},
    {"type": "BalloonMainMovement"},
    {"type": "BalloonEffectDirection"}
  ],
  "children": [{"name": "Body", "components": [{"type": "SpriteRenderer"}]}]
})";

// A record of the moment a balloon appeared. Match and theme are stored because the board's
// picture changes later, and asking again then would give another answer.
struct Spawned {
    // Turns null once the balloon is destroyed, which FirstSeen relies on to skip popped ones.
    Ref<SceneObject> balloon;
    bool matching;                         // carried the board's picture when it appeared
    std::shared_ptr<Sprite> theme;         // the board's picture then
};

// MakeGame builds the scene and starts the game, RunCollecting steps it and fills `seen`, and the
// tests then judge that record or act on balloons taken from it.
class ThemedBalloonsTest : public TestWorld {
protected:
    // Four entries, one more than the pick window: the smallest set the game allows, where a
    // trimmed pick cycle can lose the theme from the history.
    void MakeGame(int entries = 4) {
        set = std::make_shared<BalloonDataSO>();
        set->name = "Themes";
        set->balloonPrefab = ParseTemplate(kBalloonTemplate, "Balloon.template.json");
        ASSERT_TRUE(set->balloonPrefab);
        for (int i = 0; i < entries; ++i) {
            // Each entry has a Sprite object of its own, so a change of theme shows as a change of
            // pointer.
            auto picture = std::make_shared<Sprite>();
            picture->name = "picture" + std::to_string(i);
            BalloonData entry;
            entry.overRideSeparateBalloonForAnyPurpose = true;
            entry.separateBalloonSprite = picture;
            set->balloonData.push_back(entry);
        }
        SceneObject* root = Make("Themed");
        auto* faceObject = Make("Character", root);
        face = faceObject->AddComponent<Animator>();
        // The states the tests expect by name: Sad after a wrong touch, Happy after a right one.
        for (const char* state : {"Idle", "Happy", "Sad"}) {
            AnimatorState s;
            s.name = state;
            s.clip.name = state;
            s.clip.length = 5;
            face->controller.push_back(s);
        }
        manager = root->AddComponent<ThemeBalloonManager>();
        manager->characterAnimator = face;
        spot = Make("Spot", root)->AddComponent<Light2D>();
        shade = Make("Shade", root)->AddComponent<Light2D>();
        manager->spotLight = spot;
        manager->spotLight_supporter = shade;
        // Inner radius, outer radius and intensity, in the order the light test reads them back.
        manager->focusLightData = {1.5f, 3, 0.8f};
        manager->notFocusLightData = {20, 25, 0};
        board = Make("Board", root)->AddComponent<SpriteRenderer>();
        parent = Make("Balloons", root);
        spawner = root->AddComponent<ThemedBalloonSpawnner>();
        spawner->balloonDataSO = set;
        spawner->balloonParent = parent;
        spawner->themedSpriteRenderer = board;
        spawner->balloonSpawnInterval = 0.5f;
        // Far longer than any run here, so balloons don't time out of the parent's list, whose
        // indexes RunCollecting depends on.
        spawner->balloonDestroyTime = 10000;
        Frames(1);
        // Raised only after a frame has run with all references set, so the components have
        // started when the reveal reaches them.
        GameScreenHandler::OnSceneReveal.Raise();
    }

    // Steps frame by frame, noting each balloon as it appears and whether it carries the theme.
    void RunCollecting(double seconds) {
        const double end = E().time().time + seconds;
        while (E().time().time < end) {
            // One frame at a time, so that a balloon is compared with the board's picture of the
            // frame in which it appeared, not with a later theme.
            Frames(1);
            // Children from index `known` on are new. This holds while new balloons are appended
            // and none leaves during the run.
            for (size_t i = known; i < parent->children().size(); ++i) {
                SceneObject* b = parent->children()[i].get();
                const auto picture = b->GetComponent<BalloonDataSetter>()->GetSeparateBalloonSprite();
                seen.push_back({b, spawner->isSeparateBalloonMatch(picture), board->sprite});
            }
            known = parent->children().size();
        }
    }

    // Passes over balloons destroyed since they were noted; null when none of the wanted kind is
    // left.
    SceneObject* FirstSeen(bool matching) const {
        for (const Spawned& s : seen)
            if (s.matching == matching && s.balloon) return s.balloon.get();
        return nullptr;
    }

    std::shared_ptr<BalloonDataSO> set;
    ThemedBalloonSpawnner* spawner = nullptr;
    ThemeBalloonManager* manager = nullptr;
    Animator* face = nullptr;
    Light2D* spot = nullptr;
    Light2D* shade = nullptr;
    SpriteRenderer* board = nullptr;
    SceneObject* parent = nullptr;
    std::vector<Spawned> seen;
    // Number of children of `parent` already noted. MakeGame resets neither this nor `seen`.
    size_t known = 0;
};

}  // namespace

TEST_F(ThemedBalloonsTest, OneMatchAfterTwoToFourOthersAndANewThemeAfterTwentyMatches) {
    MakeGame();
    RunCollecting(150);  // about 300 decisions, middle spawns included: several themes
    ASSERT_GE(seen.size(), 2u);
    EXPECT_FALSE(seen[0].matching) << "the first balloon of a game never matches";
    EXPECT_TRUE(seen[1].matching) << "the second always does";

    // othersSinceMatch is -1 until the current theme has had its first match, so the balloons
    // before that match are not held to the gap rule. From then on it counts the others: match,
    // other, other, match reaches the check with 2, the smallest gap allowed.
    int themes = 0, matchesOfTheme = 0, othersSinceMatch = -1;
    for (size_t i = 0; i < seen.size(); ++i) {
        const Spawned& s = seen[i];
        // A theme's matches are judged when the next theme appears, so the last theme, cut off by
        // the end of the run, is not held to twenty.
        if (i > 0 && s.theme != seen[i - 1].theme) {
            // A new theme comes in the slot of the 21st match, with a balloon that does not match.
            EXPECT_EQ(matchesOfTheme, 20) << "balloon " << i;
            EXPECT_FALSE(s.matching) << "balloon " << i;
            ++themes;
            // Count and gap both start afresh, since the gap rule does not reach across a change
            // of theme.
            matchesOfTheme = 0;
            othersSinceMatch = -1;
        }
        if (s.matching) {
            if (othersSinceMatch >= 0) {
                EXPECT_GE(othersSinceMatch, 2) << "balloon " << i;
                EXPECT_LE(othersSinceMatch, 4) << "balloon " << i;
            }
            ++matchesOfTheme;
            othersSinceMatch = 0;
        } else if (othersSinceMatch >= 0) {
            ++othersSinceMatch;
        }
    }
    // Guards the loop above: without theme changes its check for twenty matches would never run.
    EXPECT_GE(themes, 2);
}

TEST_F(ThemedBalloonsTest, AnEntryWithoutASecondPictureNeverMatches) {
    MakeGame();
    // With no picture on the board both sides are null; being equal must still not count as a
    // match.
    board->sprite = nullptr;
    EXPECT_FALSE(spawner->isSeparateBalloonMatch(nullptr));
    board->sprite = set->balloonData[0].separateBalloonSprite;
    EXPECT_FALSE(spawner->isSeparateBalloonMatch(nullptr));
    EXPECT_TRUE(spawner->isSeparateBalloonMatch(set->balloonData[0].separateBalloonSprite));
}

TEST_F(ThemedBalloonsTest, AWrongBalloonShakesAndStaysTheMatchingOnePops) {
    MakeGame();
    // Long enough at a 0.5 s interval for the first two balloons, which are a wrong one and then a
    // matching one.
    RunCollecting(1.2);
    SceneObject* wrong = FirstSeen(false);
    SceneObject* right = FirstSeen(true);
    ASSERT_TRUE(wrong && right);
    auto* wrongTap = wrong->GetComponent<ThemedBalloonTapHandler>();

    wrongTap->OnDown.Raise(wrong, {});
    EXPECT_TRUE(Logged("Cannot Pop"));
    EXPECT_EQ(face->CurrentState(), "Sad");
    // Stops a few frames into the shake, while the balloon is tilted.
    Frames(6);
    EXPECT_NE(wrong->transform().localEulerAngles().z, 0.0f) << "it shakes";
    // A second touch in the middle of the shake starts it again from upright.
    wrongTap->OnDown.Raise(wrong, {});
    // Read without a frame in between, so the reset has to happen in the touch itself. A shake
    // begun from a tilted angle could settle askew, which the check after one second would show.
    EXPECT_EQ(wrong->transform().localEulerAngles().z, 0.0f);
    RunFor(1);
    EXPECT_FALSE(wrong->IsDestroyRequested()) << "a wrong balloon never pops";
    EXPECT_NEAR(wrong->transform().localEulerAngles().z, 0.0f, 1e-3f);

    // Taken before the touch, because the raw pointer `right` can't be used once the balloon is
    // destroyed, while the Ref can still be asked.
    Ref<SceneObject> popped = right;
    right->GetComponent<ThemedBalloonTapHandler>()->OnDown.Raise(right, {});
    EXPECT_EQ(face->CurrentState(), "Happy");
    // The balloon is gone only after the frame, not inside Raise.
    Frames(1);
    EXPECT_FALSE(popped) << "the matching balloon pops";
}

TEST_F(ThemedBalloonsTest, TheLightNarrowsOnANewThemeAndOpensThreeSecondsLater) {
    MakeGame();
    // By now the first theme has been chosen and the narrowing is complete, so the lights hold the
    // focus values exactly.
    RunFor(0.6);
    EXPECT_TRUE(Logged("Play Focus"));
    EXPECT_NEAR(spot->innerRadius, 1.5f, 1e-4f);
    EXPECT_NEAR(spot->outerRadius, 3.0f, 1e-4f);
    EXPECT_NEAR(spot->intensity, 0.8f, 1e-4f);
    EXPECT_NEAR(shade->intensity, 0.3f, 1e-4f);
    // Kept to show that opening only dims the supporting light. The radii are compared exactly,
    // since nothing should write to them.
    const float shadeInner = shade->innerRadius, shadeOuter = shade->outerRadius;
    RunFor(3);
    EXPECT_TRUE(Logged("Play Not Focus"));
    EXPECT_NEAR(spot->innerRadius, 20.0f, 1e-4f);
    EXPECT_NEAR(spot->intensity, 0.0f, 1e-4f);
    EXPECT_EQ(shade->intensity, 0.0f);
    EXPECT_EQ(shade->innerRadius, shadeInner);
    EXPECT_EQ(shade->outerRadius, shadeOuter);
}

TEST_F(ThemedBalloonsTest, AnotherVisitRegistersItsOwnSpawnerAndManager) {
    MakeGame();
    // The spawner's object is the root, so this also removes the manager, the lights, the board
    // and the balloons.
    E().Destroy(&spawner->gameObject());
    Frames(1);
    EXPECT_FALSE(ThemedBalloonSpawnner::Instance);
    EXPECT_FALSE(ThemeBalloonManager::Instance);
    // The new components must be able to register after the old ones; a stale Instance would still
    // differ from the new pointers.
    MakeGame();
    EXPECT_EQ(ThemedBalloonSpawnner::Instance.get(), spawner);
    EXPECT_EQ(ThemeBalloonManager::Instance.get(), manager);
}

}  // namespace themed_balloons_test
