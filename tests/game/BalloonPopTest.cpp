// Popping balloons by touch: the sounds, the tinted burst, the dropped picture and its removal
// below the field, one pop for two fingers, the tutorial finger, the speaking figure, the plain
// games' music and the routines the game managers share.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestWorld.h"
#include "game/TestBalloon.h"
#include "app/AudioHandler.h"
#include "app/PluginManager.h"
#include "app/SoundManager.h"
#include "balloons/core/BalloonDataSO.h"
#include "balloons/core/BalloonGameManager.h"
#include "balloons/core/BalloonSpawnner.h"
#include "balloons/core/BalloonTapHandler.h"
#include "balloons/core/DroppedAttachment.h"
#include "balloons/core/FingerTapScript.h"
#include "balloons/core/SoundOnTouch.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/content/Catalog.h"
#include "engine/input/ColliderRaycaster.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/Sprite.h"
#include "engine/content/Template.h"
#include "engine/render/Texture.h"
#include "screens/GameScreenHandler.h"
#include "screens/SelectionScreenHandler.h"

namespace balloon_pop_test {

using namespace engine;

namespace {

// Lists every template the tests load. Look-ups use the end of the path, such as
// "/Balloon.template.json", and the two variants differ only in their number, which the variant
// loader fills in.
constexpr const char* kCatalog = R"({"assets": [
  {"path": "Assets/GamePrefabs/Balloon.template.json", "file": "Balloon.template.json", "label": "GamePrefabs", "kind": "template"},
  {"path": "Assets/GamePrefabs/PopEffect.template.json", "file": "PopEffect.template.json", "label": "GamePrefabs", "kind": "template"},
  {"path": "Assets/GamePrefabs/Variant_0.template.json", "file": "Variant_0.template.json", "label": "GamePrefabs", "kind": "template"},
  {"path": "Assets/GamePrefabs/Variant_1.template.json", "file": "Variant_1.template.json", "label": "GamePrefabs", "kind": "template"}
]})";

// The colour handler and the particle system sit on one object, so a test can read the tint
// straight from the burst's root.
constexpr const char* kPopEffect = R"({
  "name": "PopEffect",
  "components": [
    {"type": "ParticleColorHandler", "fields": {"_particleSystems": ["."]}},
    {"type": "ParticleSystem", "fields": {"stopAction": 1}}
  ]
})";

// The name is what the checks read back later. The length matters only where a test waits for a
// clip to end.
std::shared_ptr<AudioClip> Tone(const std::string& name, double seconds = 0.1) {
    return AudioClip::FromSamples(name, std::vector<float>(static_cast<size_t>(seconds * AudioClip::kSampleRate) * 2, 0.2f));
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// An unusual colour, so finding it on a burst proves that it came from the balloon's entry and not
// from a default.
constexpr Color kLetterTint{0.2f, 0.8f, 0.1f, 1};

// Builds a small world with one spawner, a set of two balloon entries and named tones for sounds,
// so a test can read from the clip names alone what was played. Spawn puts a balloon up, Tap
// touches it and Heard tells what started since the last call. The order in SetUp matters: files
// before the catalogue, the catalogue before the balloon template, and the sound objects before
// the first balloon.
class BalloonPopTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        const std::filesystem::path content = dataDir / "content";
        std::filesystem::create_directories(content);
        WriteFile(content / "catalog.json", kCatalog);
        // A letter balloon: the game's pop sound plus the letter's voice.
        WriteFile(content / "Balloon.template.json",
                  BalloonTemplateJson(R"("isVoiceOvers": true, "popEffectPrefab": "Assets/GamePrefabs/PopEffect.template.json")"));
        WriteFile(content / "PopEffect.template.json", kPopEffect);
        WriteFile(content / "Variant_0.template.json", R"({"name": "Variant_0"})");
        WriteFile(content / "Variant_1.template.json", R"({"name": "Variant_1"})");
        catalog = &E().Module<Catalog>();
        ASSERT_TRUE(catalog->Open({content}));

        // ScreenOf turns world points into touches through the main camera, so without this object
        // no tap could be aimed.
        SceneObject* cam = Make("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        E().Module<ColliderRaycaster>();

        // The facade plays the pop sounds; the sound manager the voice-overs and music.
        SceneObject* app = Make("App");
        // Both sources are added before the handler, so they are already on the object when it is
        // created.
        app->AddComponent<AudioSource>()->SetLoop(true);
        app->AddComponent<AudioSource>();
        app->AddComponent<AudioHandler>();
        app->AddComponent<PluginManager>();
        SceneObject* sounds = Make("Sounds");
        sounds->AddComponent<AudioSource>();
        sounds->AddComponent<SoundManager>();

        // The visit's sounds; the screen's own first frame (loading, reveal) is not tested here.
        SceneObject* screenObject = Make("GameScreen");
        // The clip arrays are filled inside the construction bracket, so the screen has its sounds
        // by the time the bracket closes.
        E().BeginConstruction();
        screen = screenObject->AddComponent<GameScreenHandler>();
        screen->popSoundArray = {Tone("pop")};
        screen->victorySoundArray = {Tone("victory")};
        screen->bgMusicArray = {Tone("track", 1)};
        E().EndConstruction();
        screen->SetEnabled(false);

        set = std::make_shared<BalloonDataSO>();
        set->name = "Letters";
        set->balloonPrefab = catalog->LoadNow<TemplateAsset>("/Balloon.template.json");
        ASSERT_TRUE(set->balloonPrefab);
        // Every override is switched on with a value of its own, so each one can be recognised in
        // the result of a pop.
        BalloonData letter;
        letter.overRideBalloonPopAudio = true;
        letter.balloonPopAudio = Tone("letter A");
        letter.overRideBalloonPopEffectColor = true;
        letter.balloonPopEffectColor = kLetterTint;
        letter.overRideBalloonPopEffectScale = true;
        letter.balloonPopEffectScale = 0.5f;
        letter.overRideAttachment = true;  // a picture of one unit square on the string
        letter.balloonAttachmentSprite = Sprite::Whole("apple", Texture::Create(100, 100, {255, 0, 0, 255}));
        set->balloonData.push_back(letter);
        // A copy that differs in the picture alone. The attachment override stays on, so the
        // missing sprite is what hides the attachment.
        BalloonData bare = letter;
        bare.balloonAttachmentSprite = nullptr;  // hides the attachment
        set->balloonData.push_back(bare);

        parent = Make("Balloons");
        spawner = Make("Spawner")->AddComponent<BalloonSpawnner>();
        spawner->balloonDataSO = set;
        spawner->balloonParent = parent;
        // Set high, so a balloon goes because of a tap or a destroy call and not because its time
        // ran out.
        spawner->balloonDestroyTime = 100;
        spawner->isFixedSpawnPoint = true;
        Frames(2);
        // Drops whatever started during set-up, so the first reading in a test begins empty.
        Heard();
    }

    // A balloon of `entry` at `at`, grown to full size.
    SceneObject* Spawn(Vec3 at, int entry = 0) {
        // Position and entry have to be set before SetBalloonData, which makes the balloon from
        // them. The new balloon is then found as the parent's last child, so nothing else may be
        // added to that parent in between. The pointer is a plain one: a test that pops the
        // balloon and still wants to ask about it keeps a Ref.
        spawner->fixedSpawnPos = at;
        spawner->currentBalloonData = set->balloonData[static_cast<size_t>(entry)];
        spawner->SetBalloonData(false);
        SceneObject* balloon = parent->children().back().get();
        RunFor(0.35);
        return balloon;
    }
    static Vec2 ScreenOf(Vec3 world) { return Camera::main()->WorldToScreenPoint(world).xy(); }
    // Fingers down together on a world point, then up.
    void Tap(Vec3 world, std::vector<int> fingers = {0}) {
        // All the presses are queued before the one frame that handles them, so several fingers
        // really land together. The lifts follow in the next frame.
        for (int f : fingers) Input().Push({RawTouchKind::Down, f, ScreenOf(world)});
        Frames(1);
        for (int f : fingers) Input().Push({RawTouchKind::Up, f, ScreenOf(world)});
        Frames(1);
    }
    // Takes the starts out of the audio system as it reads them. Each call reports only what began
    // since the last one, and a call whose result is dropped serves to clear the list.
    std::vector<std::string> Heard() {
        std::vector<std::string> names;
        for (const AudioStart& s : E().Module<AudioSystem>().TakeStarts()) names.push_back(s.clipName);
        return names;
    }
    // Leaves out objects already marked for destruction, which can still be listed until the frame
    // ends.
    std::vector<SceneObject*> Named(const std::string& name) {
        std::vector<SceneObject*> out;
        E().ForEachObject([&](SceneObject& o) {
            if (o.name == name && !o.IsDestroyRequested()) out.push_back(&o);
        });
        return out;
    }
    // The picture must still hang on the balloon, so this has to be called before the pop.
    static SceneObject* AttachmentOf(SceneObject* balloon) {
        return &balloon->transform().Find("Attachment")->gameObject();
    }

    Catalog* catalog = nullptr;
    // May be destroyed by a test; nothing in the fixture reads it after SetUp.
    GameScreenHandler* screen = nullptr;
    std::shared_ptr<BalloonDataSO> set;
    SceneObject* parent = nullptr;
    // Spawn goes through this pointer, so a test that replaces the spawner has to update it too.
    BalloonSpawnner* spawner = nullptr;
};

}  // namespace

// Follows one pop through all its results, in the order sound, burst, picture. The balloon and its
// picture are held as Refs, which turn false once their object is gone.
TEST_F(BalloonPopTest, ATouchPopsWithTheVisitsSoundTheLettersVoiceATintedBurstAndADrop) {
    Ref<SceneObject> balloon = Spawn({2, 1, 0});
    Ref<SceneObject> attachment = AttachmentOf(balloon.get());
    Tap({2, 1.2f, 0});

    // The exact list also fixes the order, pop before voice, and rules out any further sound.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"pop", "letter A"}));
    EXPECT_FALSE(balloon);

    const std::vector<SceneObject*> bursts = Named("PopEffect");
    ASSERT_EQ(bursts.size(), 1u);
    // The burst stands at the balloon's centre, not at the touched point, which was 0.2 higher.
    // Its scale of 0.5 is the entry's own.
    EXPECT_EQ(bursts[0]->transform().position(), Vec3(2, 1, 0));
    EXPECT_EQ(bursts[0]->transform().localScale(), Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(bursts[0]->GetComponent<ParticleSystem>()->startColor.min, kLetterTint);

    // The picture leaves the balloon where it hung and falls.
    ASSERT_TRUE(attachment);
    // The picture now belongs to the balloons' common parent; had it stayed a child, it would have
    // gone with its balloon.
    EXPECT_EQ(attachment->parentObject(), parent);
    EXPECT_NEAR(attachment->transform().position().x, 2, 1e-4f);
    ASSERT_NE(attachment->GetComponent<Rigidbody2D>(), nullptr);
    // The height is taken first and compared after 0.3 seconds, with a margin of 0.2 units, so a
    // tiny shift does not pass for a fall.
    const float hungAt = attachment->transform().position().y;
    RunFor(0.3);
    ASSERT_TRUE(attachment);
    EXPECT_LT(attachment->transform().position().y, hungAt - 0.2f);
}

TEST_F(BalloonPopTest, WhichClipsAPopPlays) {
    struct Case {
        const char* what;
        bool voiceOvers, fromGameScreen, hasGameScreen;
        std::vector<std::string> heard;
    };
    // The case without a game screen has to stay last, because the screen is destroyed for it and
    // not made again.
    const Case cases[] = {
        {"letters: pop and voice", true, true, true, {"pop", "letter A"}},
        {"plain: the visit's pop only", false, true, true, {"pop"}},
        {"own pop sound", false, false, true, {"letter A"}},
        {"no game screen: the entry's clip", false, true, false, {"letter A"}},
    };
    // A reference into the loaded template itself: a change here reaches each balloon spawned
    // afterwards. It relies on the tap handler being the second component of the balloon template.
    nlohmann::json& tap = (*set->balloonPrefab->root)["components"][1]["fields"];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tap["isVoiceOvers"] = c.voiceOvers;
        tap["isPopAudioFromGameScreenHandler"] = c.fromGameScreen;
        if (!c.hasGameScreen) {
            // The frame after the call lets the removal take effect before the next balloon is
            // popped.
            E().Destroy(&screen->gameObject());
            Frames(1);
        }
        Spawn({-2, 0, 0});
        Tap({-2, 0, 0});
        EXPECT_EQ(Heard(), c.heard);
    }
}

// Played with multi-touch on and off, since two presses in one frame may take different ways
// through the input in the two modes. The result has to be the same: one pop, one voice, one
// burst.
TEST_F(BalloonPopTest, TwoFingersOnOneBalloonPopItOnce) {
    for (const bool multiTouch : {true, false}) {
        SCOPED_TRACE(multiTouch ? "multi-touch" : "one finger at a time");
        Input().multiTouchEnabled = multiTouch;
        Ref<SceneObject> balloon = Spawn({0, 2, 0});
        // Four units away, so it shows that the second finger did not pop a neighbour instead.
        Ref<SceneObject> beside = Spawn({4, 2, 0});
        // Counted before the tap, so the check asks for exactly one more burst whatever is still
        // playing.
        const size_t burstsBefore = Named("PopEffect").size();
        Tap({0, 2, 0}, {0, 1});
        EXPECT_EQ(Heard(), (std::vector<std::string>{"pop", "letter A"}));
        EXPECT_EQ(Named("PopEffect").size(), burstsBefore + 1);
        EXPECT_FALSE(balloon);
        EXPECT_TRUE(beside);
        E().Destroy(beside.get());
        RunFor(2.5);  // the bursts play out and go
    }
}

// Drops six pictures, then watches the last one frame by frame, as it has fallen the least when
// the watching starts.
TEST_F(BalloonPopTest, DroppedPicturesGoOnceTheyAreBelowTheFieldSoNothingPilesUp) {
    std::vector<Ref<SceneObject>> dropped;
    for (int i = 0; i < 6; ++i) {
        // Places the balloons at x -5, -3, -1, 1, 3 and 5, so one tap cannot reach two of them.
        const Vec3 at{-5.0f + 2 * static_cast<float>(i), 3, 0};
        SceneObject* balloon = Spawn(at);
        dropped.emplace_back(AttachmentOf(balloon));
        Tap(at + Vec3{0, 0.2f, 0});
        ASSERT_TRUE(dropped.back() && dropped.back()->GetComponent<DroppedAttachment>());
    }

    // Still there while any of the picture shows; gone in the frame after its top passes the edge.
    Ref<SceneObject> watched = dropped.back();
    float lastTop = watched->GetComponent<DroppedAttachment>()->TopY();
    // At the top of each pass lastTop is the height before the frame just run. If the picture
    // outlived that frame, its top must not have been below the edge at -5.76, or it should have
    // gone. The limit of 600 frames ends the loop when the picture never leaves.
    for (int frame = 0; frame < 600 && watched; ++frame) {
        EXPECT_GE(lastTop, -5.76f);
        lastTop = watched->GetComponent<DroppedAttachment>()->TopY();
        Frames(1);
    }
    EXPECT_FALSE(watched);
    EXPECT_LT(lastTop, -5.3f);  // within a frame's fall of the edge
    RunFor(1);
    for (auto& d : dropped) EXPECT_FALSE(d);
    // Neither a balloon nor a picture is left under the parent.
    EXPECT_EQ(parent->transform().childCount(), 0);
}

// Uses entry 1, whose picture is missing. The attachment object exists but is inactive, so the pop
// must not release it: it disappears along with the balloon instead of falling.
TEST_F(BalloonPopTest, AHiddenAttachmentDoesNotDrop) {
    Ref<SceneObject> balloon = Spawn({1, 1, 0}, 1);
    Ref<SceneObject> attachment = AttachmentOf(balloon.get());
    EXPECT_FALSE(attachment->activeSelf());
    Tap({1, 1.2f, 0});
    EXPECT_FALSE(balloon);
    EXPECT_FALSE(attachment);  // it went with its balloon
    EXPECT_EQ(parent->transform().childCount(), 0);
}

// One balloon is popped by touch and two through DestroyAllBalloons, so a falling picture is
// already among the children when the call goes through them.
TEST_F(BalloonPopTest, DestroyAllBalloonsPopsEveryBalloonSilentlyAndLeavesDroppedPictures) {
    SceneObject* first = Spawn({-3, 2, 0});
    Ref<SceneObject> firstPicture = AttachmentOf(first);
    Spawn({0, 2, 0});
    Spawn({3, 2, 0});
    Tap({-3, 2.2f, 0});
    Heard();
    ASSERT_EQ(parent->transform().childCount(), 3);  // two balloons and a falling picture

    spawner->DestroyAllBalloons();
    spawner->DestroyAllBalloons();  // a second call in the same frame bursts nothing more
    // One burst from the tap and one from each of the two balloons. Had the second call popped
    // them again, there would be five.
    EXPECT_EQ(Named("PopEffect").size(), 3u);
    Frames(1);
    // The tap's own sounds were cleared above, so anything heard here would come from the mass
    // pop.
    EXPECT_TRUE(Heard().empty());
    ASSERT_TRUE(firstPicture);
    int pictures = 0;
    for (const auto& child : parent->children()) pictures += child->GetComponent<DroppedAttachment>() ? 1 : 0;
    // The tapped balloon's picture and the two new ones. Since the parent has exactly three
    // children, no balloon can be left among them.
    EXPECT_EQ(pictures, 3);
    EXPECT_EQ(parent->transform().childCount(), 3);
}

// Runs the same steps with and without the flag that the grid sets; most checks compare directly
// with that flag.
TEST_F(BalloonPopTest, TheTutorialFingerRidesOnlyTheFirstBalloonAfterAPressOnTheGrid) {
    for (const bool cameFromGrid : {true, false}) {
        SCOPED_TRACE(cameFromGrid ? "from the grid" : "not from the grid");
        // The registered spawner goes first, so the new one takes its place.
        E().Destroy(&spawner->gameObject());
        Frames(1);
        auto* fresh = Make("Spawner")->AddComponent<BalloonSpawnner>();
        fresh->balloonDataSO = set;
        fresh->balloonParent = parent;
        fresh->balloonDestroyTime = 100;
        fresh->isFixedSpawnPoint = true;
        fresh->isAttachTuto = true;
        SceneObject* hand = Make("Finger");
        // Starts hidden, so if the finger shows later, the spawner must have switched it on.
        hand->SetActive(false);
        fresh->fingerTapScript = hand->AddComponent<FingerTapScript>();
        spawner = fresh;
        Frames(1);
        // Makes sure the new spawner really took over the shared instance; otherwise the rest
        // would test the old one.
        ASSERT_EQ(BalloonSpawnner::Instance.get(), fresh);
        // Set right before the first balloon, because that balloon uses the flag up. Afterwards it
        // has to be false in both rounds.
        SelectionScreenHandler::cameFromSelectionScreen = cameFromGrid;

        SceneObject* firstBalloon = Spawn({-2, 0, 0});
        SceneObject* second = Spawn({2, 0, 0});
        EXPECT_EQ(hand->activeSelf(), cameFromGrid);
        EXPECT_EQ(hand->parentObject() == firstBalloon, cameFromGrid);
        EXPECT_NE(hand->parentObject(), second);
        EXPECT_FALSE(SelectionScreenHandler::cameFromSelectionScreen);

        // This is the second balloon, not the one that carries the finger.
        Tap({2, 0.2f, 0});  // any pop hides it for the rest of the game
        EXPECT_FALSE(hand->activeSelf());
        EXPECT_EQ(fresh->isTutoShown, cameFromGrid);
        if (cameFromGrid) {  // shown once per game, whatever the flag says later
            SelectionScreenHandler::cameFromSelectionScreen = true;
            Spawn({4, 0, 0});
            EXPECT_FALSE(hand->activeSelf());
        }
        // Clears the field, so the next round starts with its own first balloon.
        spawner->DestroyAllBalloons();
        Frames(1);
    }
}

// Covers the two meanings of the scale argument: 0.8 is applied as it is, while -1 asks for no
// change and leaves the hand at its own 1.5.
TEST_F(BalloonPopTest, TheFingerGoesToItsTargetAndTakesTheAskedScaleWhenParented) {
    for (const float scaleReq : {0.8f, -1.0f}) {
        SCOPED_TRACE(scaleReq);
        SceneObject* target = Make("Target");
        target->transform().SetPosition({1, 2, 3});
        SceneObject* hand = Make("Finger");
        hand->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
        auto* animator = hand->AddComponent<Animator>();
        // Two states, so the tap animation can be told apart from the idle one.
        animator->controller.resize(2);
        animator->controller[0].name = "Idle";
        animator->controller[1].name = "HandTapAnimSR";
        auto* finger = hand->AddComponent<FingerTapScript>();
        finger->anim = animator;
        finger->isTap = true;
        // The target has to be known before ShowTutoMethod, which moves the hand there.
        finger->SetTargetTransform(target, true, scaleReq);
        finger->ShowTutoMethod();
        EXPECT_EQ(hand->parentObject(), target);
        // x and y come from the target, but z ends at 0 although the target stands at 3.
        EXPECT_EQ(hand->transform().position(), Vec3(1, 2, 0));
        const float expected = scaleReq == -1 ? 1.5f : scaleReq;
        EXPECT_EQ(hand->transform().localScale(), Vec3(expected, expected, expected));
        EXPECT_EQ(animator->CurrentState(), "HandTapAnimSR");
    }
}

TEST_F(BalloonPopTest, ASpeakingFigureAlternatesItsClipsAndIgnoresTouchesWhileSpeaking) {
    SceneObject* figure = Make("Figure");
    figure->AddComponent<BoxCollider2D>()->size = {2, 2};
    auto* speaker = figure->AddComponent<SoundOnTouch>();
    // At 0.2 seconds each, a clip is still playing when the second tap of a round arrives and is
    // over after the 0.3 second wait.
    speaker->toPlaySound = {Tone("a", 0.2), Tone("b", 0.2)};
    int touched = 0, ended = 0;
    GameScreenHandler::OnTouched.Subscribe([&] { ++touched; });
    GameScreenHandler::OnTouchAudioEnds.Subscribe([&] { ++ended; });
    Frames(1);

    std::vector<std::string> said;
    // Eight taps in four rounds. Only the first of each round may count, hence four clips, four
    // touches and four endings.
    for (int i = 0; i < 4; ++i) {
        Tap({0, 0, 0});
        Tap({0, 0, 0});  // while it speaks: ignored
        for (const std::string& s : Heard()) said.push_back(s);
        RunFor(0.3);
    }
    ASSERT_EQ(said.size(), 4u);
    // Compares neighbours only, so it does not matter which of the two clips comes first.
    for (size_t i = 1; i < said.size(); ++i) EXPECT_NE(said[i], said[i - 1]);
    EXPECT_EQ(touched, 4);
    EXPECT_EQ(ended, 4);

    // A figure with nothing to say keeps taking touches and says so once.
    speaker->toPlaySound.clear();
    Tap({0, 0, 0});
    Tap({0, 0, 0});
    EXPECT_EQ(CountLogged("has no clips to play"), 1);
    EXPECT_EQ(touched, 6);
    EXPECT_EQ(ended, 4);
}

// The managers of the plain balloon games, as the built games name them: the first component of each
// game template that carries the plain spawner.
namespace {
// Reads the game list from the built content, so a new plain game is tested without being named
// here. The content has to be built first; without it the list comes back empty.
std::vector<std::string> PlainGameManagers() {
    const std::filesystem::path content = std::filesystem::path(TOBBI_BINARY_DIR) / "content";
    const auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        // With exceptions switched off, a missing or malformed file gives a value that is not an
        // object, which the callers check for.
        return nlohmann::json::parse(in, nullptr, false);
    };
    const nlohmann::json category = read(content / "data/Category.json");
    std::vector<std::string> managers;
    if (!category.is_object()) return managers;
    for (const nlohmann::json& row : category["categoryButtons"]) {
        const nlohmann::json game = read(content / "templates" / (row.value("categoryName", "") + ".template.json"));
        // A row without a usable template of its own is passed over.
        if (!game.is_object() || !game.contains("components")) continue;
        bool plain = false;
        // The spawner may stand anywhere in the list, but the manager is taken from the first
        // place.
        for (const nlohmann::json& c : game["components"]) plain = plain || c.value("type", "") == "BalloonSpawnner";
        if (plain) managers.push_back(game["components"][0].value("type", ""));
    }
    return managers;
}
}  // namespace

TEST_F(BalloonPopTest, EachPlainPopGameStartsARandomTrackWhenCreated) {
    const std::vector<std::string> managers = PlainGameManagers();
    // Guards against passing with nothing tested: an empty or very short list would let the loop
    // below succeed without a single manager.
    ASSERT_GE(managers.size(), 5u);
    for (const std::string& name : managers) {
        SCOPED_TRACE(name);
        AudioSource* music = SoundManager::Instance->gameObject().GetComponent<AudioSource>();
        // Stops the music and takes its clip away before each manager, so a track found afterwards
        // was started by this one and not by the one before.
        music->Stop();
        music->SetClip(nullptr);
        // No frame is run between this and the checks, so the music has to start as part of
        // creating the component.
        ASSERT_NE(AddComponentByName(*Make(name), name), nullptr);
        ASSERT_NE(music->clip(), nullptr);
        EXPECT_EQ(music->clip()->Name(), "track");
        EXPECT_TRUE(music->isPlaying());
    }
}

TEST_F(BalloonPopTest, SharedManagerRoutinesPlayVoiceOversAndTheVictoryClip) {
    // This component only lends itself to run the routine; no click is sent to it.
    auto* host = Make("Manager")->AddComponent<PointerClickHandler>();
    BalloonGameManager::PlayAudio({Tone("well done")});
    EXPECT_EQ(Heard(), (std::vector<std::string>{"well done"}));
    // An empty list plays nothing and leaves one line in the log.
    BalloonGameManager::PlayAudio({});
    EXPECT_EQ(CountLogged("voice-over list is empty"), 1);
    EXPECT_TRUE(Heard().empty());

    host->StartRoutine(BalloonGameManager::DelayPlayAudio({Tone("next picture")}, 1));
    // The delay is one second: still silent after 0.9, heard by 1.1.
    RunFor(0.9);
    EXPECT_TRUE(Heard().empty());
    RunFor(0.2);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"next picture"}));

    BalloonGameManager::PlayLevelCompleteAudio();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"victory"}));
}

TEST_F(BalloonPopTest, TheTutorialCueIsTakenOnlyOnceAndOnlyAfterAPressOnTheGrid) {
    struct Case {
        bool shownAlready, cameFromGrid, hintExists, show;
    };
    // The first row is the only one where all conditions hold; each of the others breaks exactly
    // one of them.
    const Case cases[] = {
        {false, true, true, true},
        {true, true, true, false},
        {false, false, true, false},
        {false, true, false, false},
    };
    for (const Case& c : cases) {
        SelectionScreenHandler::cameFromSelectionScreen = c.cameFromGrid;
        // The call both answers and changes the flag. In the second row the hint was shown
        // already, so the answer is false and the flag stays true; in the first the answer is true
        // and the flag is cleared.
        EXPECT_EQ(BalloonGameManager::TakeTutorialCue(c.shownAlready, c.hintExists), c.show);
        // The cue is used up only when the hint shows.
        EXPECT_EQ(SelectionScreenHandler::cameFromSelectionScreen, c.cameFromGrid && !c.show);
    }
}

TEST_F(BalloonPopTest, VariantsLoadOneAtATimeUnderTheManagersParent) {
    auto* host = Make("Manager")->AddComponent<PointerClickHandler>();
    SceneObject* holder = Make("Stage");
    GameVariantLoader loader;
    // The {0} is replaced by the variant's number and the file ending is added after it, as the
    // check on AddressOf(1) shows.
    loader.addressPattern = "/Variant_{0}";
    loader.variantCount = 2;
    EXPECT_EQ(loader.AddressOf(1), "/Variant_1.template.json");
    RunFor(0.2);  // the facade's catalogue look-ups

    std::vector<std::string> placed;
    for (int i = 0; i < 2; ++i) {
        // The same loader is used twice, because it has to remember which variant it has already
        // given out.
        host->StartRoutine(loader.Load(holder));
        RunFor(0.2);
        ASSERT_NE(loader.Current(), nullptr);
        EXPECT_EQ(loader.Current()->parentObject(), holder);
        EXPECT_TRUE(Logged("ChoosenGameIndex : " + std::to_string(loader.choosenGameIndex)));
        placed.push_back(loader.Current()->name);
    }
    // Both variants, each once.
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, (std::vector<std::string>{"Variant_0", "Variant_1"}));

    GameVariantLoader none;
    none.addressPattern = "/Missing_{0}";
    // When no address fits, loading ends with no current variant and a log line that quotes the
    // pattern with its {0} unfilled.
    host->StartRoutine(none.Load(holder));
    RunFor(0.1);
    EXPECT_EQ(none.Current(), nullptr);
    EXPECT_TRUE(Logged("no variants for '/Missing_{0}'"));
}

}  // namespace balloon_pop_test
