// The two catalogue modules (the facade's and the static one with its readiness gate and scene
// unload releases) and the start-up splash that hands over to the selection scene.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/AddressableAssetHandler.h"
#include "app/AddressablesHelper.h"
#include "app/AppServices.h"
#include "app/AudioHandler.h"
#include "app/Log.h"
#include "app/SceneHandler.h"
#include "app/SplashScreenHandler.h"
#include "app/SplashVideoPlayer.h"
#include "app/TouchBlockHandler.h"
#include "engine/content/Assets.h"
#include "engine/loaders/MediaLoaders.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/content/Catalog.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/content/Template.h"
#include "engine/render/Texture.h"

namespace catalog_modules_test {

using namespace engine;

namespace {

// A content root of its own: two templates whose names end alike (the longer one listed first),
// a text listed twice under one name, and no sounds, sprites or atlases at all.
class CatalogModulesTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The tests check log lines, so the logging switch has to answer true.
        Log::IsEnabled = [] { return true; };
        root = dataDir / "content";
        // The order of this list matters, as loads take the first match in it. The two pictures
        // carry the label Splash, so a look-up of the Sprites label still finds nothing. Their
        // files are not written here; the test that shows them makes them itself.
        Write("catalog.json", R"({"assets": [
  {"path": "Assets/GamePrefabs/SmallLetters.template.json", "file": "t/SmallLetters.template.json", "label": "GamePrefabs", "kind": "template"},
  {"path": "Assets/GamePrefabs/Letters.template.json", "file": "t/Letters.template.json", "label": "GamePrefabs", "kind": "template"},
  {"path": "Assets/Splash/Logo.template.json", "file": "t/Logo.template.json", "label": "Splash", "kind": "template"},
  {"path": "Assets/Splash/Frame1.png", "file": "p/Frame1.png", "label": "Splash", "kind": "sprite"},
  {"path": "Assets/Splash/Frame2.png", "file": "p/Frame2.png", "label": "Splash", "kind": "sprite"},
  {"path": "Assets/Json/Category.json", "file": "j/Category.json", "label": "Json", "kind": "text"},
  {"path": "Assets/Json/Twin.json", "file": "j/Twin.json", "label": "Json", "kind": "text"},
  {"path": "Assets/Extra/Twin.json", "file": "j/TwinToo.json", "label": "Json", "kind": "text"}
]})");
        Write("t/SmallLetters.template.json", R"({"name": "SmallLetters"})");
        Write("t/Letters.template.json", R"({"name": "Letters"})");
        Write("t/Logo.template.json", R"({"name": "Logo"})");
        Write("j/Category.json", "categories");
        Write("j/Twin.json", "first twin");
        Write("j/TwinToo.json", "second twin");
        // Opened after the files are written, and a failure here keeps the test body from running.
        ASSERT_TRUE(E().Module<Catalog>().Open({root}));
    }
    // Creates the folders on the way and replaces a file that is already there. The stream is a
    // temporary, so the text is flushed and the file closed before the function returns.
    void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // Steps frames until `done` holds (at most a second); false when it never does.
    template <class F>
    bool FramesUntil(F done) {
        // The condition is tested before each step, so one that already holds costs no frame. It
        // is asked again for the result, so it must bear being called repeatedly.
        for (int i = 0; i < 60 && !done(); ++i) Frames(1);
        return done();
    }
    // Keeps the order in which the lines were logged, so a test can check the sequence as well as
    // the number.
    std::vector<std::string> LinesWith(const std::string& needle) const {
        std::vector<std::string> out;
        for (const auto& l : logs)
            if (l.text.find(needle) != std::string::npos) out.push_back(l.text);
        return out;
    }

    std::filesystem::path root;
};

}  // namespace

TEST_F(CatalogModulesTest, FacadeModuleLoadsTheFirstMatchAndNamesWhatItCannotFind) {
    // Constructing the module starts the look-ups, but they need frames to finish, so the load
    // right below comes too early.
    AddressableAssetHandler assets(AddressableLabels::FacadeOrder());
    // No gate: a load before its label's look-up has finished finds no label.
    EXPECT_FALSE(assets.Load<TextAsset>("Category.json").Valid());
    EXPECT_TRUE(Logged("Plugin Manager: No label found: TextAsset"));
    ASSERT_TRUE(FramesUntil([&] { return assets.LookupsDone(); }));

    auto category = assets.Load<TextAsset>("Category.json");
    EXPECT_TRUE(Logged("Plugin Manager: Loading asset: Assets/Json/Category.json"));
    // The leading slash ties the match to a whole file name. Without it, "Letters.template.json"
    // also fits the end of SmallLetters.template.json, which is listed first and wins.
    auto exact = assets.Load<TemplateAsset>("/Letters.template.json");
    auto loose = assets.Load<TemplateAsset>("Letters.template.json");
    auto twin = assets.Load<TextAsset>("Twin.json");
    // The list form collects each match of each name, in the order of the names: both twins come
    // before the category, although the catalogue lists the category first. "Twin" without an
    // ending is enough to match.
    auto both = assets.Load<TextAsset>(std::vector<std::string>{"Twin", "Category"});

    // An unknown name in a known kind and a kind without an entry both give an invalid handle; the
    // log line tells them apart.
    auto missing = assets.Load<TextAsset>("Nope.json");
    EXPECT_FALSE(missing.Valid());
    EXPECT_TRUE(Logged("Plugin Manager: No asset found: Nope.json"));
    // The label had no locations, so its kind has no entry.
    EXPECT_FALSE(assets.Load<AudioClip>("Pop").Valid());
    EXPECT_TRUE(Logged("Plugin Manager: No label found: AudioClip"));
    EXPECT_FALSE(assets.Load<AudioClip>(std::vector<std::string>{"Pop"}).Valid());

    // The loads above finish during this frame, so the results are read after it.
    Frames(1);
    ASSERT_NE(category.Result(), nullptr);
    EXPECT_EQ(category.Result()->text, "categories");
    ASSERT_TRUE(exact.Result() && loose.Result());
    EXPECT_EQ(exact.Result()->path, "Assets/GamePrefabs/Letters.template.json");
    EXPECT_EQ(loose.Result()->path, "Assets/GamePrefabs/SmallLetters.template.json");
    ASSERT_NE(twin.Result(), nullptr);
    EXPECT_EQ(twin.Result()->text, "first twin");
    ASSERT_NE(both.Result(), nullptr);
    std::vector<std::string> texts;
    for (auto& t : *both.Result()) texts.push_back(t->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"first twin", "second twin", "categories"}));
}

TEST_F(CatalogModulesTest, StaticModuleRefusesLoadsUntilItsLookupsAreDone) {
    // A refused load returns an empty optional, so there is nothing to wait on, and it logs a line
    // each time.
    EXPECT_FALSE(AddressablesHelper::LoadAsset<TextAsset>("Twin.json", nullptr).has_value());
    EXPECT_EQ(CountLogged("is not initialised yet"), 1);

    AddressablesHelper::Init(AddressableLabels::HelperOrder());
    // Init just starts the look-ups. Until they finish the gate stays closed and a load is refused
    // as before, which brings the count to 2.
    EXPECT_TRUE(AddressablesHelper::WaitForInit.keepWaiting());
    EXPECT_FALSE(AddressablesHelper::LoadAsset<TextAsset>("Twin.json", nullptr).has_value());
    EXPECT_EQ(CountLogged("is not initialised yet"), 2);

    // A routine parked on the gate goes on once the last label is in.
    auto* waiter = Make("Waiter")->AddComponent<Component>();
    bool ready = false;
    // The flag is passed as a parameter and not captured: the lambda is a temporary that is gone
    // after this statement, while the routine lives on across frames and would be left with
    // dangling captures.
    waiter->StartRoutine([](bool& flag) -> Routine {
        co_await AddressablesHelper::WaitForInit;
        flag = true;
    }(ready));
    ASSERT_TRUE(FramesUntil([&] { return ready; }));
    EXPECT_FALSE(AddressablesHelper::WaitForInit.keepWaiting());
    // Labels without locations are reported in the module's own order.
    EXPECT_EQ(LinesWith("No resource locations found for "),
              (std::vector<std::string>{"No resource locations found for Sprites",
                                        "No resource locations found for SpriteAtlas",
                                        "No resource locations found for Audios"}));

    std::shared_ptr<TextAsset> got;
    // The load gives back something to wait on and hands the asset to the callback. Both happen a
    // frame later: the wait is still on right after the call and over once the frame has run.
    std::optional<WaitForAddressablesHelper> wait =
        AddressablesHelper::LoadAsset<TextAsset>("Twin.json", [&](std::shared_ptr<TextAsset> t) { got = t; });
    ASSERT_TRUE(wait.has_value());
    EXPECT_TRUE(wait->keepWaiting());
    Frames(1);
    EXPECT_FALSE(wait->keepWaiting());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->text, "first twin");

    // Past the gate, an unmatched name and a type with no locations still return an empty
    // optional, each with its own log line.
    EXPECT_FALSE(AddressablesHelper::LoadAsset<TemplateAsset>("/Nothing.template.json", nullptr).has_value());
    EXPECT_TRUE(Logged("No asset found matching: /Nothing.template.json"));
    EXPECT_FALSE(AddressablesHelper::LoadAsset<AudioClip>("Pop", nullptr).has_value());
    EXPECT_TRUE(Logged("No asset found of type: AudioClip"));
}

TEST_F(CatalogModulesTest, StaticModuleInstanceInitialisesItselfWithTheFiveLabels) {
    // Asking for the instance is enough to start the look-ups; no call to Init is needed.
    AddressablesHelper::Instance();
    EXPECT_TRUE(AddressablesHelper::WaitForInit.keepWaiting());
    ASSERT_TRUE(FramesUntil([] { return !AddressablesHelper::WaitForInit.keepWaiting(); }));
    EXPECT_EQ(CountLogged("No resource locations found for "), 3);  // Sprites, SpriteAtlas, Audios
    std::shared_ptr<TemplateAsset> letters;
    // The slash picks Letters and not SmallLetters, so the static module matches names the way the
    // facade's does.
    auto wait = AddressablesHelper::LoadAsset<TemplateAsset>("/Letters.template.json",
                                                             [&](std::shared_ptr<TemplateAsset> t) { letters = t; });
    ASSERT_TRUE(wait.has_value());
    Frames(1);
    ASSERT_NE(letters, nullptr);
    EXPECT_EQ(letters->path, "Assets/GamePrefabs/Letters.template.json");
}

TEST_F(CatalogModulesTest, StaticModuleReleasesItsLoadsAtTheNextSceneUnloadUnlessKept) {
    E().scenes().SetBuildList({"scenes/A.scene.json", "scenes/B.scene.json"});
    // The builder accepts each scene without building anything, so no scene files are needed.
    E().scenes().SetSceneBuilder([](Engine&, Scene&) { return true; });
    // A first scene has to be loaded, or the switch further down would have nothing to unload.
    E().scenes().LoadSceneAsync(0);
    AddressablesHelper::Init(AddressableLabels::HelperOrder());
    ASSERT_TRUE(FramesUntil([] { return !AddressablesHelper::WaitForInit.keepWaiting(); }));

    // Nobody but the module holds on to the assets, so each lives exactly as long as its handle.
    std::weak_ptr<TextAsset> released, kept;
    // The callback stores a weak pointer and its shared one ends with the call, so the test itself
    // does not keep the asset alive.
    AddressablesHelper::LoadAsset<TextAsset>("Category.json", [&](std::shared_ptr<TextAsset> t) { released = t; });
    // The last argument marks the load as kept, which exempts it from the release at a scene
    // unload.
    AddressablesHelper::LoadAsset<TextAsset>("Twin.json", [&](std::shared_ptr<TextAsset> t) { kept = t; }, true);
    Frames(1);
    EXPECT_FALSE(released.expired());
    EXPECT_FALSE(kept.expired());

    // Loading scene 1 unloads scene 0, and that is the moment the unmarked load is let go.
    E().scenes().LoadSceneAsync(1);
    Frames(1);
    EXPECT_TRUE(released.expired());
    EXPECT_FALSE(kept.expired());
    // A second change of scene shows that the kept asset is not merely released one unload later.
    E().scenes().LoadSceneAsync(0);
    Frames(1);
    EXPECT_FALSE(kept.expired());
}

namespace {

// The start-up scene: the app object (scene handler, touch blocker, audio module) kept across
// scenes, and a camera with the splash player beside the splash handler.
class SplashTest : public CatalogModulesTest {
protected:
    void SetUp() override {
        CatalogModulesTest::SetUp();
        BuildApp();
    }
    // Kept apart from SetUp so that a test can call it again after Restart. For that reason it
    // sets the log switch and opens the catalogue once more.
    void BuildApp() {
        Log::IsEnabled = [] { return true; };
        ASSERT_TRUE(E().Module<Catalog>().Open({root}));
        // A scene is named after its file without the ending, so the second entry becomes
        // "Selection", the name the tests wait for.
        E().scenes().SetBuildList({"scenes/Startup.scene.json", "scenes/Selection.scene.json"});
        E().scenes().SetSceneBuilder([](Engine&, Scene&) { return true; });
        SceneObject* app = Make("App");
        auto* blocker = app->AddComponent<TouchBlockHandler>();
        blocker->touchBlockPanel = Make("TouchBlockPanel", app);
        // Both sources are in place before the audio module is added. The first one loops, and the
        // home track is later expected to start as a loop.
        app->AddComponent<AudioSource>()->SetLoop(true);
        app->AddComponent<AudioSource>();
        auto* audio = app->AddComponent<AudioHandler>();
        auto* scenes = app->AddComponent<SceneHandler>();
        // The splash ends with a change of scene, and the services set below point into this
        // object, so it has to survive the change.
        E().KeepAcrossScenes(app);
        AppServices::touchBlocker = blocker;
        AppServices::sceneHandler = scenes;
        AppServices::audio = audio;
        Frames(1);
    }
    // The splash file must be in place before this call, because the splash already starts in the
    // frame stepped at the end. The player sits on the camera's object, and the handler is given
    // just the camera.
    void StartSplash() {
        SceneObject* camera = Make("Main Camera");
        auto* cam = camera->AddComponent<Camera>();
        player = camera->AddComponent<SplashVideoPlayer>();
        auto* splash = Make("Splash")->AddComponent<SplashScreenHandler>();
        splash->mainCamera = cam;
        // Made from samples in memory, so no sound file is needed. HomeMusicStarted looks for the
        // name "home".
        splash->homeScreenMusic = AudioClip::FromSamples("home", std::vector<float>(48000 * 2, 0.1f));
        Frames(1);
    }
    // Gives an empty string when no scene is active, so a check that the selection scene is not up
    // yet also passes before the first scene is loaded.
    std::string ActiveScene() { return E().scenes().ActiveScene() ? E().scenes().ActiveScene()->name() : ""; }
    // The home track started looping at the audio module's first volume.
    bool HomeMusicStarted() {
        for (const AudioStart& s : E().Module<AudioSystem>().TakeStarts())
            if (s.clipName == "home" && s.loop && std::abs(s.volume - 0.85f) < 1e-6f) return true;
        return false;
    }

    SplashVideoPlayer* player = nullptr;
};

}  // namespace

TEST_F(SplashTest, TheSplashPlaysOnceThenHandsOverWithTheHomeMusic) {
    Write(SplashScreenHandler::SPLASH_FILE, R"({"duration": 1.0, "template": "Assets/Splash/Logo.template.json"})");
    StartSplash();
    EXPECT_TRUE(AddressablesHelper::WaitForInit.keepWaiting());  // the splash started the look-ups
    EXPECT_TRUE(player->isPlaying());
    // The splash template is built as a child of the player, which is why the search starts from
    // there.
    EXPECT_NE(player->transform().Find("Logo"), nullptr);
    // At 0.8 seconds the splash of 1.0 is still running, with no change of scene and no music; the
    // next run goes to 1.1, just past its end.
    RunFor(0.8);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NE(ActiveScene(), "Selection");
    EXPECT_FALSE(HomeMusicStarted());

    RunFor(0.3);
    EXPECT_EQ(ActiveScene(), "Selection");
    EXPECT_TRUE(HomeMusicStarted());
    EXPECT_FALSE(AddressablesHelper::WaitForInit.keepWaiting());
    EXPECT_FALSE(AppServices::touchBlocker->IsTouchEnabled());
    // One line means that the hand-over ran a single time, although frames went on after the
    // splash ended.
    EXPECT_EQ(CountLogged("Plugin Manager: Scene Loaded."), 1);
    EXPECT_FALSE(Logged("cannot play"));
}

TEST_F(SplashTest, FramesShowInTurnAndAPictureThatCannotLoadLeavesAGap) {
    // The pictures are real PNG files in this test, so the loaders that read them have to be
    // registered before the splash starts.
    RegisterMediaLoaders(E().Module<Catalog>());
    std::filesystem::create_directories(root / "p");
    ASSERT_TRUE(Texture::Create(4, 4)->SavePng(root / "p/Frame1.png"));
    ASSERT_TRUE(Texture::Create(4, 4)->SavePng(root / "p/Frame2.png"));
    Write(SplashScreenHandler::SPLASH_FILE,
          R"({"frameDuration": 0.25, "frames": ["Assets/Splash/Frame1.png", "Assets/Splash/Gone.png", "Assets/Splash/Frame2.png"]})");
    StartSplash();
    // Three frames of 0.25 seconds. The picture that cannot load still takes up its turn,
    // otherwise the length would be 0.5.
    EXPECT_FLOAT_EQ(player->length(), 0.75f);
    Transform* frame = player->transform().Find("SplashFrame");
    ASSERT_NE(frame, nullptr);
    auto* picture = frame->gameObject().GetComponent<SpriteRenderer>();
    ASSERT_TRUE(picture && picture->sprite);
    EXPECT_EQ(picture->sprite->name, "Frame1");
    // Already logged here, before the second frame's turn: the pictures are loaded at the start
    // and not when they are due.
    EXPECT_TRUE(Logged("cannot be shown"));
    // At 0.3 seconds the second frame is on, which runs from 0.25 to 0.5. The same renderer serves
    // the whole splash and shows nothing during the gap.
    RunFor(0.3);
    EXPECT_EQ(picture->sprite, nullptr);
    // At 0.55 seconds the third frame is on, so the gap has not stopped the sequence. The last run
    // ends at 0.85, past the length of 0.75.
    RunFor(0.25);
    ASSERT_NE(picture->sprite, nullptr);
    EXPECT_EQ(picture->sprite->name, "Frame2");
    EXPECT_NE(ActiveScene(), "Selection");
    RunFor(0.3);
    EXPECT_EQ(ActiveScene(), "Selection");
    EXPECT_TRUE(HomeMusicStarted());
}

TEST_F(SplashTest, ASplashThatCannotPlayHandsOverAtOnceWithAnErrorLine) {
    // Each text stops the splash in its own way: no file, unreadable JSON, no frames, no duration,
    // and a template that the catalogue does not list.
    const std::vector<std::string> files = {
        "",  // no file at all
        "not json",
        R"({"frames": [], "frameDuration": 0.1})",
        R"({"duration": 0})",
        R"({"duration": 1.0, "template": "Assets/Splash/Nope.template.json"})",
    };
    for (const std::string& text : files) {
        SCOPED_TRACE(text);
        // Each case gets a world of its own, since the one before has already moved on to the
        // selection scene.
        Restart();
        // The content folder stays on disk between the cases, so the file of the previous one is
        // removed first; the empty case depends on that. Removing a file that does not exist is no
        // error.
        std::filesystem::remove(root / SplashScreenHandler::SPLASH_FILE);
        if (!text.empty()) Write(SplashScreenHandler::SPLASH_FILE, text);
        BuildApp();
        // Cleared after BuildApp, so that the count at the end covers just this splash.
        logs.clear();
        StartSplash();
        // One frame more than StartSplash is enough for the hand-over: the scene changes and the
        // music starts without waiting for any splash length.
        Frames(1);
        EXPECT_EQ(ActiveScene(), "Selection");
        EXPECT_TRUE(HomeMusicStarted());
        EXPECT_EQ(CountLogged("cannot play"), 1);
    }
}

}  // namespace catalog_modules_test
