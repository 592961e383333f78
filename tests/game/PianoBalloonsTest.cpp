// The toy piano over the real generated content: keys that play once per press and follow a
// sliding finger, the press effects (also after the keyboard has been fitted to a narrow screen),
// the balloons the keys release and their pops, the tutorial finger's way from the keys to the
// first balloon, the manager's registration, and a half hour of random play.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RandomPlay.h"
#include "TestWorld.h"
#include "app/AppSetup.h"
#include "app/GameScenes.h"
#include "app/PluginManager.h"
#include "balloons/core/FingerTapScript.h"
#include "balloons/games/piano/KeyBalloonSpawnner.h"
#include "balloons/games/piano/MusicalInstrumentKeyEffects.h"
#include "balloons/games/piano/MusicalInstrumentKeyHandler.h"
#include "balloons/games/piano/PianoBalloonPopManager.h"
#include "balloons/games/piano/PianoBalloonTapHandler.h"
#include "balloons/games/piano/PianoKeyboardFitter.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Catalog.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/input/ColliderRaycaster.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Camera.h"
#include "screens/CategoryManager.h"

namespace piano_balloons_test {

using namespace engine;

namespace {

constexpr const char* kPiano = "Assets/GamePrefabs/Piano.template.json";

// Tests call Boot, then PlacePiano, and then send touches at screen positions worked out from
// world positions. Touches so take the real way through camera, raycaster and colliders, and the
// results are read from the started clips and the balloons in the scene.
class PianoTest : public TestWorld {
protected:
    // The app with its facade and sounds, and empty menu scenes: each test places the piano itself.
    void Boot() {
        ASSERT_TRUE(app::SetUpContent(E()));
        E().Module<ColliderRaycaster>();
        Catalog& catalog = E().Module<Catalog>();
        // Only scene 0 is built from the catalog. The others report success but stay empty, so no
        // second piano or manager can get in the way of the one a test places.
        E().scenes().SetSceneBuilder([&catalog](Engine& e, Scene& s) {
            if (s.buildIndex() != 0) return true;
            return BuildScene(e, catalog, s);
        });
        E().scenes().LoadSceneAsync(0);
        // Gives scene 0 time to load and bring up the PluginManager, which the next line needs.
        RunFor(3.2);
        ASSERT_NE(PluginManager::Instance, nullptr);
        SceneObject* cam = Make("Main Camera");
        // Camera::main() finds the camera by this tag, and ScreenOf cannot work without it.
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        // This is half the height of the view, so the field is 11.52 units high: 20.48 wide at
        // 16:9 and 15.36 at 4:3, the widths used in the fitter's test.
        cam->AddComponent<Camera>()->orthographicSize = 5.76f;
    }
    SceneObject* PlacePiano() {
        std::string error;
        // Loads at once instead of over several frames. If it fails the helper returns null, so
        // each test checks the result before using it.
        auto asset = E().Module<Catalog>().LoadNow<TemplateAsset>(kPiano, &error);
        EXPECT_TRUE(asset) << error;
        if (!asset) return nullptr;
        SceneObject* piano = Instantiate(*asset);
        // Errors logged since the start of the test count as failures here, those from Boot
        // included.
        for (auto& l : logs)
            if (l.level == LogLevel::Error) ADD_FAILURE() << l.text;
        Frames(2);
        // Drops the clips started so far, so that a test counts only the sounds of its own
        // touches.
        E().Module<AudioSystem>().TakeStarts();
        return piano;
    }
    // Gives null for a number that has no key.
    SceneObject* Key(SceneObject* piano, int i) {
        Transform* t = piano->transform().Find("Keyboard/Key" + std::to_string(i));
        return t ? &t->gameObject() : nullptr;
    }
    Vec2 ScreenOf(Vec3 world) { return Camera::main()->WorldToScreenPoint(world).xy(); }
    Vec2 ScreenOf(SceneObject* o) { return ScreenOf(o->transform().position()); }
    // Each event gets a frame of its own, so it is handled before the next one is pushed.
    void Touch(RawTouchKind kind, Vec2 at, int finger = 0) {
        Input().Push({kind, finger, at});
        Frames(1);
    }
    // The clips started since the last call whose names hold `part`.
    std::vector<std::string> Started(const std::string& part) {
        // Taking the starts empties the whole list, so clips that do not match `part` are lost as
        // well. Two kinds of sound from the same touch cannot be asked for one after the other.
        std::vector<std::string> out;
        for (auto& s : E().Module<AudioSystem>().TakeStarts())
            if (s.clipName.find(part) != std::string::npos) out.push_back(s.clipName);
        return out;
    }
    // Counts only children that are balloons and not already marked for destruction, since those
    // stay in the list until the destruction is carried out.
    static int Balloons(SceneObject* piano) {
        int n = 0;
        for (const auto& c : piano->transform().Find("Balloons")->gameObject().children())
            n += c->GetComponent<PianoBalloonTapHandler>() && !c->IsDestroyRequested();
        return n;
    }
    static int Pressed(SceneObject* key) {
        return key->GetComponent<MusicalInstrumentKeyHandler>()->IsKeyPressed() ? 1 : 0;
    }
};

TEST_F(PianoTest, ASlideOverThreeKeysPlaysThreeNotesReleasesThreeBalloonsAndLiftingReleasesTheLastKey) {
    Boot();
    SceneObject* piano = PlacePiano();
    ASSERT_NE(piano, nullptr);
    // A tap lands (enter and down at once) and plays its key once.
    Touch(RawTouchKind::Down, ScreenOf(Key(piano, 0)));
    EXPECT_EQ(Started("piano/note_c4").size(), 1u);
    EXPECT_EQ(Pressed(Key(piano, 0)), 1);
    Touch(RawTouchKind::Up, ScreenOf(Key(piano, 0)));
    EXPECT_EQ(Pressed(Key(piano, 0)), 0);
    EXPECT_EQ(Balloons(piano), 1);

    // One finger goes down on key 3 and slides over 4 to 5 without lifting. The keys run c, d, e,
    // f, g, a, so these three are f4, g4 and a4.
    Touch(RawTouchKind::Down, ScreenOf(Key(piano, 3)));
    Touch(RawTouchKind::Move, ScreenOf(Key(piano, 4)));
    EXPECT_EQ(Pressed(Key(piano, 3)), 0) << "leaving a key releases it";
    Touch(RawTouchKind::Move, ScreenOf(Key(piano, 5)));
    // All three notes are read in one go, which also keeps the order in which they started.
    const std::vector<std::string> notes = Started("piano/note_");
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_NE(notes[0].find("note_f4"), std::string::npos);
    EXPECT_NE(notes[1].find("note_g4"), std::string::npos);
    EXPECT_NE(notes[2].find("note_a4"), std::string::npos);
    // One balloon from the first tap and three from the slide.
    EXPECT_EQ(Balloons(piano), 4);
    EXPECT_EQ(Pressed(Key(piano, 5)), 1);
    Touch(RawTouchKind::Up, ScreenOf(Key(piano, 5)));
    EXPECT_EQ(Pressed(Key(piano, 5)), 0);
    EXPECT_TRUE(Started("piano/note_").empty()) << "a release plays nothing";
}

TEST_F(PianoTest, AKeyHeldByOneFingerDoesNotPlayAgainWhenAnotherArrives) {
    Boot();
    SceneObject* piano = PlacePiano();
    ASSERT_NE(piano, nullptr);
    // The second finger only counts with multi-touch switched on; without it the test would prove
    // nothing.
    Input().multiTouchEnabled = true;
    const Vec2 at = ScreenOf(Key(piano, 2));
    Touch(RawTouchKind::Down, at, 0);
    // Six pixels to the side is still the same key, but it is a different finger.
    Touch(RawTouchKind::Down, at + Vec2{6, 0}, 1);
    EXPECT_EQ(Started("piano/note_e4").size(), 1u);
    EXPECT_EQ(Balloons(piano), 1);
}

TEST_F(PianoTest, PressEffectsReachTheirEndsAndComeBackInATenthOfASecondWhereverTheKeyboardStands) {
    Boot();
    SceneObject* piano = PlacePiano();
    ASSERT_NE(piano, nullptr);
    // The keyboard stands elsewhere (every field at least 16:10 wide holds it unshrunk): the effects
    // work from where the key is now.
    SceneObject* key = Key(piano, 7);
    const Vec3 wide = key->transform().position();
    // Moves the whole piano after its effects have started up. An effect that had remembered its
    // place from then would send the picture back to the old spot.
    piano->transform().SetPosition(piano->transform().position() + Vec3{-1.5f, 0.5f, 0});
    Frames(2);
    const Vec3 narrow = key->transform().position();
    ASSERT_LT(narrow.x, wide.x - 1) << "the keyboard did not move";

    // The effects work on the key's first child, the picture, while the position of the key itself
    // is what they are measured from.
    Transform& picture = *key->transform().GetChild(0);
    auto* fade = key->GetComponent<MusicalInstrumentKeyFadeEffect>();
    auto* move = key->GetComponent<MusicalInstrumentKeyMoveEffect>();
    auto* shrink = key->GetComponent<MusicalInstrumentKeyScaleDownEffect>();
    // The authored scale need not be 1, so the test keeps it for both the shrunken and the
    // restored size.
    const Vec3 rest = picture.localScale();
    const auto renderer = picture.gameObject().GetComponent<SpriteRenderer>();

    Touch(RawTouchKind::Down, ScreenOf(key));
    // Runs a little past the end of the effect, so the checks see its end value and not a point on
    // the way.
    RunFor(MusicalInstrumentKeyEffect::DURATION + 0.05);
    const Vec3 down = picture.position();
    // The move effect adds its factor to the key's present position, while the scale effect below
    // multiplies the scale at rest.
    EXPECT_NEAR(down.x, narrow.x + move->_moveFactor.x, 1e-3);
    EXPECT_NEAR(down.y, narrow.y + move->_moveFactor.y, 1e-3);
    EXPECT_NEAR(picture.localScale().x, rest.x * shrink->_scaleFactor, 1e-3);
    EXPECT_NEAR(renderer->GetColor().r, fade->_fadeColor.r, 1e-3);

    Touch(RawTouchKind::Up, ScreenOf(key));
    RunFor(MusicalInstrumentKeyEffect::DURATION + 0.05);
    EXPECT_NEAR(picture.position().x, narrow.x, 1e-3);
    EXPECT_NEAR(picture.position().y, narrow.y, 1e-3);
    EXPECT_NEAR(picture.localScale().x, rest.x, 1e-3);
    // White is the untinted colour, so red is back at 1 when the fade is undone.
    EXPECT_NEAR(renderer->GetColor().r, 1.0, 1e-3);
}

TEST_F(PianoTest, TheScaleUpEffectGrowsToItsFactorAndReturnsToOne) {
    Boot();
    SceneObject* key = Make("Key");
    SceneObject* picture = Make("Picture", key);
    auto* grow = key->AddComponent<MusicalInstrumentKeyScaleUpEffect>();
    Frames(1);
    // The effect is called directly, without a handler or a touch. The picture starts at scale 1,
    // so the factor is also the scale it ends at.
    grow->OnPressed();
    RunFor(0.15);
    EXPECT_NEAR(picture->transform().localScale().y, grow->_scaleFactor, 1e-3);
    grow->OnReleased();
    RunFor(0.15);
    EXPECT_NEAR(picture->transform().localScale().y, 1.0, 1e-3);
}

TEST_F(PianoTest, TheKeyboardShrinksOnlyAsFarAsTheScreenNeeds) {
    struct Case {
        float width, margin, field, scale;
    } cases[] = {
        {17.65f, 0.3f, 20.48f, 1.0f},               // 16:9: as authored
        {17.65f, 0.3f, 27.31f, 1.0f},               // 21:9: never larger
        {17.65f, 0.3f, 15.36f, 15.36f / 18.25f},    // 4:3: just fits
        {17.65f, 0.3f, 0.0f, 1.0f},                 // no screen yet
    };
    // The keyboard needs its width plus a margin on both sides: 17.65 + 2 * 0.3 = 18.25. A field
    // of 15.36 gives 15.36 / 18.25, about 0.84. A field of 20.48 would give 1.12 and is held at 1,
    // and a field of 0 gives 1 instead of a keyboard shrunk to nothing.
    for (const Case& c : cases)
        EXPECT_NEAR(PianoKeyboardFitter::FitScale(c.width, c.margin, c.field), c.scale, 1e-4) << c.field;
}

TEST_F(PianoTest, TheFingerLeavesTheKeysAtTheFirstPressRidesTheFirstBalloonAndGoesAtAPop) {
    Boot();
    SceneObject* piano = PlacePiano();
    ASSERT_NE(piano, nullptr);
    PianoBalloonPopManager* manager = PianoBalloonPopManager::Instance.get();
    ASSERT_NE(manager, nullptr);
    FingerTapScript* finger = manager->fingerTapScript.get();
    ASSERT_NE(finger, nullptr);
    EXPECT_TRUE(finger->gameObject().activeSelf()) << "the finger points at the keys first";
    // The finger starts at the third key. The test then presses another one, so any key will do to
    // send it on.
    EXPECT_NEAR(finger->transform().position().x, Key(piano, 2)->transform().position().x, 1e-3);

    Touch(RawTouchKind::Down, ScreenOf(Key(piano, 1)));
    Touch(RawTouchKind::Up, ScreenOf(Key(piano, 1)));
    Transform* balloons = piano->transform().Find("Balloons");
    // There has to be exactly one balloon, as the next line takes child 0 for the first.
    ASSERT_EQ(balloons->childCount(), 1);
    SceneObject* first = &balloons->GetChild(0)->gameObject();
    EXPECT_TRUE(finger->gameObject().activeSelf());
    EXPECT_EQ(finger->transform().parent(), &first->transform()) << "the finger rides the first balloon";

    // A second key's balloon does not take the finger.
    Touch(RawTouchKind::Down, ScreenOf(Key(piano, 6)));
    Touch(RawTouchKind::Up, ScreenOf(Key(piano, 6)));
    EXPECT_EQ(finger->transform().parent(), &first->transform());

    // Sliding onto the second balloon pops it, and the finger goes although it rode the first.
    RunFor(1.0);
    // Children stand in the order of their release, so child 1 is the second key's balloon.
    ASSERT_EQ(balloons->childCount(), 2);
    SceneObject* second = &balloons->GetChild(1)->gameObject();
    // A popped balloon may be destroyed at once, so the test holds a Ref and takes an empty one as
    // popped too.
    const Ref<PianoBalloonTapHandler> tap = second->GetComponent<PianoBalloonTapHandler>();
    // The balloon's origin lies below its body, so the test aims 1.3 units higher.
    const Vec3 body = second->transform().position() + Vec3{0, 1.3f, 0};
    // The finger goes down 2.6 units above the body, clear of the balloon, so that only the slide
    // can pop it.
    Touch(RawTouchKind::Down, ScreenOf(body + Vec3{0, 2.6f, 0}));
    // Drops the clips so far, so the pop sound found below comes from the slide.
    Started("");
    Touch(RawTouchKind::Move, ScreenOf(body));
    EXPECT_TRUE(!tap || tap->HasPopped()) << "a finger sliding onto a balloon pops it";
    EXPECT_FALSE(Started("/pop/").empty());
    EXPECT_FALSE(finger->gameObject().activeSelf());
    Touch(RawTouchKind::Up, ScreenOf(body));

    // One more key press releases another balloon, which must not bring the finger back.
    Touch(RawTouchKind::Down, ScreenOf(Key(piano, 4)));
    Touch(RawTouchKind::Up, ScreenOf(Key(piano, 4)));
    EXPECT_FALSE(finger && finger->gameObject().activeSelf()) << "the finger does not come back";
}

TEST_F(PianoTest, AKeyWithoutEffectsOrBalloonPicturesStillPlaysItsNote) {
    Boot();
    SceneObject* piano = PlacePiano();
    ASSERT_NE(piano, nullptr);
    // Borrows the note of a real key, so the clip can be recognised by its name.
    auto clip = Key(piano, 0)->GetComponent<MusicalInstrumentKeyHandler>()->_noteAudioClip;
    SceneObject* bare = Make("Bare");
    bare->transform().SetPosition({0, 3, 0});
    // Without a collider the raycaster could not hit this key and no press would arrive.
    bare->AddComponent<BoxCollider2D>()->size = {2, 2};
    bare->AddComponent<MusicalInstrumentKeyHandler>()->_noteAudioClip = clip;
    bare->AddComponent<KeyBalloonSpawnner>();
    Frames(1);
    // Two presses tell apart what happens each time from what happens once: the note plays twice,
    // while the missing pictures are reported a single time.
    for (int i = 0; i < 2; ++i) {
        Touch(RawTouchKind::Down, ScreenOf(bare));
        Touch(RawTouchKind::Up, ScreenOf(bare));
    }
    EXPECT_EQ(Started("piano/note_c4").size(), 2u);
    EXPECT_EQ(Balloons(piano), 0);
    EXPECT_EQ(CountLogged("has no balloon pictures"), 1);
}

TEST_F(PianoTest, TheManagerIsRegisteredOncePerVisitAndForgottenWhenItGoes) {
    Boot();
    SceneObject* first = PlacePiano();
    ASSERT_NE(first, nullptr);
    PianoBalloonPopManager* firstManager = first->GetComponent<PianoBalloonPopManager>();
    EXPECT_EQ(PianoBalloonPopManager::Instance.get(), firstManager);
    E().Destroy(first);
    // The destruction takes effect with the next frame, and only then is the instance empty.
    Frames(1);
    EXPECT_EQ(PianoBalloonPopManager::Instance.get(), nullptr);

    SceneObject* second = PlacePiano();
    ASSERT_NE(second, nullptr);
    // The instance must belong to the new piano. One left from the first visit would point at a
    // destroyed object.
    EXPECT_EQ(PianoBalloonPopManager::Instance.get(), second->GetComponent<PianoBalloonPopManager>());
    Touch(RawTouchKind::Down, ScreenOf(Key(second, 0)));
    EXPECT_EQ(Balloons(second), 1) << "the second visit's keys reach the second visit's manager";
}

// A child let loose on the piano for half an hour of virtual time, from the grid's press onwards:
// the game screen stays up (the back button is left alone), nothing crashes, and balloons that are
// released faster than they pop still go after their lifetime, so the scene stays bounded.
TEST_F(PianoTest, HalfAnHourOfRandomTapsAndSlidesKeepsTheSceneBounded) {
    // Does not use Boot, as this test needs the real game scene, which Boot leaves empty.
    ASSERT_TRUE(app::SetUpContent(E()));
    E().Module<ColliderRaycaster>();
    E().scenes().LoadSceneAsync(0);
    RunFor(3.2);
    ASSERT_NE(PluginManager::Instance, nullptr);
    // Set before the game scene loads, as the piano's manager is expected there soon afterwards.
    CategoryManager::SelectedCategory = "Piano";
    E().scenes().LoadSceneAsync(static_cast<int>(GameScenes::GameScene));
    RunFor(3);
    ASSERT_NE(PianoBalloonPopManager::Instance.get(), nullptr);

    // The fixed seed gives the same taps on every run, so a failure can be repeated.
    Random monkey(7);
    const auto randomPoint = [&] {
        // Below the top bar, where the back button is.
        return Vec2{monkey.Range(0.0f, static_cast<float>(Screen::width)),
                    monkey.Range(0.0f, Screen::height * 0.75f)};
    };
    constexpr double kFrame = 1.0 / 30.0;
    size_t peak = 0;
    int notes = 0;
    // Half an hour of 1800 seconds makes about 54000 passes. Taps and slides step further frames
    // within a pass, so the game time played is longer than that.
    for (long f = 0; f < static_cast<long>(randomplay::kSeconds / kFrame); ++f) {
        // About one pass in eight starts a gesture, and the others just let a frame go by.
        if (monkey.Range(0, 8) == 0) {
            const Vec2 p = randomPoint();
            Input().Push({RawTouchKind::Down, 0, p});
            E().Step(kFrame);
            // About one gesture in three slides to another point. For the rest `to` equals `p`, so
            // the loop below is skipped and it stays a tap.
            const Vec2 to = monkey.Range(0, 3) == 0 ? randomPoint() : p;
            // Six moves at 1/6, 2/6 and so on up to 6/6, so the finger crosses the keys in between
            // and arrives exactly where it is lifted.
            for (int i = 1; i <= 6 && to != p; ++i) {
                Input().Push({RawTouchKind::Move, 0, Vec2::Lerp(p, to, i / 6.0f)});
                E().Step(kFrame);
            }
            // The lift is handled by the step after this block, so down and up never share a
            // frame.
            Input().Push({RawTouchKind::Up, 0, to});
        }
        E().Step(kFrame);
        // The clips are taken on every pass, which also keeps the list of starts from growing
        // through the whole run.
        for (auto& s : E().Module<AudioSystem>().TakeStarts()) notes += s.clipName.find("piano/note_") != std::string::npos;
        peak = std::max(peak, E().LiveObjectCount());
    }
    EXPECT_EQ(E().scenes().ActiveScene()->buildIndex(), static_cast<int>(GameScenes::GameScene));
    EXPECT_NE(PianoBalloonPopManager::Instance.get(), nullptr);
    // The limit follows the length of the run: 1000 notes for 1800 seconds, 500 for 900.
    EXPECT_GT(notes, static_cast<int>(1000 * randomplay::kSeconds / 1800)) << "the monkey hardly reached the keys";
    // The peak over all passes is tested, not the count at the end, so a pile that went away again
    // would also be noticed.
    EXPECT_LT(peak, 3000u) << "live objects kept growing";
    RecordProperty("peakObjects", static_cast<int>(peak));
}

}  // namespace

}  // namespace piano_balloons_test
