// Balloon clusters and the frog fed from them: how a cluster turns after each pop, where new
// clusters go once one is finished, and what food does when it lands on the frog or in the pond.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/AudioHandler.h"
#include "app/PluginManager.h"
#include "app/SoundManager.h"
#include "balloons/clusters/AttachmentScript.h"
#include "balloons/clusters/MultiBalloonDataSO.h"
#include "balloons/clusters/MultiBalloonInitializer.h"
#include "balloons/clusters/MultiBalloonSpawnner.h"
#include "balloons/clusters/MultiBalloonTapHandler.h"
#include "balloons/games/pop_to_feed/CharacterScript.h"
#include "balloons/games/pop_to_feed/PopToFeedManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Catalog.h"
#include "engine/content/Template.h"
#include "engine/physics/Physics.h"
#include "engine/render/Sprite.h"

namespace balloon_clusters_test {

using namespace engine;
using Side = MultiBalloonTapHandler::BalloonStringType;

namespace {

// Tests load the template as "/Cluster.template.json", the tail of the path given here, while
// "file" names what MakeSpawner writes next to the catalog. All three have to agree.
constexpr const char* kCatalog = R"({"assets": [
  {"path": "Assets/GamePrefabs/Cluster.template.json", "file": "Cluster.template.json", "label": "GamePrefabs", "kind": "template"}
]})";

// Two balloons over one picture, as the games' clusters are built.
constexpr const char* kCluster = R"({
  "name": "Cluster",
  "components": [
    {"type": "MultiBalloonInitializer", "fields": {
      "multiBalloonsData": [{"visualsTransform": "Balloons/Left", "visualSR": "Balloons/Left/Body"},
                            {"visualsTransform": "Balloons/Right", "visualSR": "Balloons/Right/Body"}],
      "randomAttachmentSR": "Attachment", "attachmentGameobject": "Attachment", "BalloonsHolderParent": "Balloons"}}
  ],
  "children": [
    {"name": "Balloons", "children": [
      {"name": "Left", "rotation": [0, 0, 20], "components": [
        {"type": "MultiBalloonTapHandler", "fields": {"multiBalloonInitialiser": "#MultiBalloonInitializer", "balloonStringType": 0}}],
       "children": [{"name": "Body", "components": [{"type": "SpriteRenderer"}]}]},
      {"name": "Right", "rotation": [0, 0, -20], "components": [
        {"type": "MultiBalloonTapHandler", "fields": {"multiBalloonInitialiser": "#MultiBalloonInitializer", "balloonStringType": 2}}],
       "children": [{"name": "Body", "components": [{"type": "SpriteRenderer"}]}]}
    ]},
    {"name": "Attachment", "components": [{"type": "SpriteRenderer"}, {"type": "AttachmentScript"}]}
  ]
})";

// The stream is a temporary, so the file is flushed and closed by the end of the statement and can
// be read straight away. The folder must already exist, since a stream does not create one.
void WriteFile(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

// Only the name is filled in, which is enough because the tests recognise sprites by the start of
// their names.
std::shared_ptr<Sprite> Picture(const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return s;
}

std::shared_ptr<AudioClip> Tone(const std::string& name) {
    return AudioClip::FromSamples(name, std::vector<float>(AudioClip::kSampleRate / 10 * 2, 0.2f));
}

class BalloonClustersTest : public TestWorld {
protected:
    // A cluster made in code: balloons (side, tilt in degrees) under a holder, and a picture.
    MultiBalloonInitializer* MakeCluster(const std::vector<std::pair<Side, float>>& balloons) {
        SceneObject* root = Make("Cluster");
        auto* cluster = root->AddComponent<MultiBalloonInitializer>();
        SceneObject* holder = Make("Balloons", root);
        cluster->BalloonsHolderParent = holder;
        for (const auto& [side, tilt] : balloons) {
            SceneObject* b = Make("Balloon", holder);
            b->transform().SetLocalEulerAngles({0, 0, tilt});
            auto* tap = b->AddComponent<MultiBalloonTapHandler>();
            tap->balloonStringType = side;
            tap->multiBalloonInitialiser = cluster;
            // Balloons are listed in the order given, so an index into the argument is also the
            // index Pop takes. The second member stays null: clusters made here have no balloon
            // sprites to dress.
            cluster->multiBalloonsData.push_back({b, nullptr});
        }
        SceneObject* picture = Make("Attachment", root);
        picture->AddComponent<AttachmentScript>();
        cluster->attachmentGameobject = picture;
        return cluster;
    }
    // Calls the tap handler directly, with no touch input involved. The index must be within
    // multiBalloonsData and its balloon must still exist, as nothing here checks for null.
    static void Pop(MultiBalloonInitializer& cluster, size_t index) {
        cluster.multiBalloonsData[index].visualsTransform->GetComponent<MultiBalloonTapHandler>()->PlayPopEffect();
    }
    // The spawner over `points` spawn points, with a data set of more sprites than its pick windows.
    MultiBalloonSpawnner* MakeSpawner(int points) {
        const std::filesystem::path content = dataDir / "content";
        std::filesystem::create_directories(content);
        WriteFile(content / "catalog.json", kCatalog);
        WriteFile(content / "Cluster.template.json", kCluster);
        auto& catalog = E().Module<Catalog>();
        // ASSERT_TRUE returns without a value and so cannot be used in a function that returns a
        // pointer. A failed open is therefore reported here, but the function carries on.
        EXPECT_TRUE(catalog.Open({content}));
        auto set = std::make_shared<MultiBalloonDataSO>();
        set->name = "Clusters";
        set->multiBalloonPrefab = catalog.LoadNow<TemplateAsset>("/Cluster.template.json");
        // The four arrays grow together, so an index that is valid in one is valid in all of them.
        for (int i = 0; i < 5; ++i) {
            set->balloonsSpriteArray.push_back(Picture("balloon" + std::to_string(i)));
            set->popEffectColorArray.push_back({1, 0, 0, 1});
            set->randomAttachmentSpriteArray.push_back(Picture("picture" + std::to_string(i)));
            set->randomAttachmentColorArray.push_back({0, 1, 0, 1});
        }
        SceneObject* game = Make("Game");
        SceneObject* spawnPoints = Make("SpawnPoints", game);
        for (int i = 0; i < points; ++i) Make("Point" + std::to_string(i), spawnPoints)->transform().SetPosition({i * 6.0f, 0, 0});
        // The spawn points exist before the spawner does, and its fields are set before any frame
        // runs. Callers that need clusters must run some time first, because none are expected on
        // return.
        auto* spawner = game->AddComponent<MultiBalloonSpawnner>();
        spawner->spawnTransformParent = spawnPoints;
        spawner->multiBalloonDataSO = set;
        return spawner;
    }
    // Looks at direct children only and leaves out those already marked for destruction. Without
    // that check, a finished cluster on its way out could be counted together with its
    // replacement, and the tests would see a pile-up that is not there.
    static std::vector<MultiBalloonInitializer*> ClustersAt(const SceneObject& point) {
        std::vector<MultiBalloonInitializer*> out;
        for (const auto& child : point.children())
            if (auto* c = child->GetComponent<MultiBalloonInitializer>(); c && !child->IsDestroyRequested()) out.push_back(c);
        return out;
    }
};

// The numbers in popped are positions in balloons, counted from 0, and they do not shift as
// balloons go. Left tilts are positive and right ones negative, in degrees.
struct TurnCase {
    const char* what;
    std::vector<std::pair<Side, float>> balloons;
    std::vector<size_t> popped;  // in this order, each turn given time to end
    float z;                     // where the cluster has turned to after the last of them
};

}  // namespace

// Balloons left on the left side turn the cluster to a negative angle, and those on the right to a
// positive one. The size of the turn depends on how many remain on each side and on whether a
// centre balloon is among them, so each case pins one combination.
TEST_F(BalloonClustersTest, EachPopTurnsTheClusterSoThePictureHangsUnderTheBalloonsLeft) {
    // Worked through: popping the right of 20, 0, -20 leaves 20 / 2 = 10, so -10. Lefts of 10 and
    // 30 against a right of 20 give (40 - 20) / 4 = 5, so -5. Rights of 10 and 30 give their mean,
    // 20, when alone, but 30 / 2 = 15 beside a centre. In the last case 340 counts as 20 and gives
    // 10, where the raw number would give 170.
    const std::vector<TurnCase> cases = {
        {"right of three popped: half the left tilt", {{Side::left, 20}, {Side::center, 0}, {Side::right, -20}}, {2}, -10},
        {"then the centre: the whole left tilt", {{Side::left, 20}, {Side::center, 0}, {Side::right, -20}}, {2, 1}, -20},
        {"both sides popped: upright again", {{Side::left, 20}, {Side::center, 0}, {Side::right, -20}}, {0, 2}, 0},
        {"two left and one right: a quarter of the difference", {{Side::left, 10}, {Side::left, 30}, {Side::right, -20}, {Side::center, 0}}, {3}, -5},
        {"two right without a centre: their mean", {{Side::right, -10}, {Side::right, -30}, {Side::left, 15}}, {2}, 20},
        {"two right with a centre: the largest over their count", {{Side::right, -10}, {Side::right, -30}, {Side::center, 0}, {Side::left, 15}}, {3}, 15},
        {"two left with a centre: minus the largest over their count", {{Side::left, 10}, {Side::left, 30}, {Side::center, 0}, {Side::right, -15}}, {3}, -15},
        // Authored as 340 rather than -20: the tilt is still 20 degrees.
        {"a tilt past a full turn counts as its small angle", {{Side::left, 20}, {Side::center, 0}, {Side::right, 340}}, {0}, 10},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.what);
        MultiBalloonInitializer* cluster = MakeCluster(c.balloons);
        for (size_t index : c.popped) {
            Pop(*cluster, index);
            // Each turn needs to end before the next pop or the reading. A shorter wait would
            // catch the cluster partway.
            RunFor(0.7);
        }
        // The angle is compared with its sign, so a turn of -10 has to read back as -10 and not as
        // 350.
        EXPECT_NEAR(cluster->transform().localEulerAngles().z, c.z, 0.01f);
        // The frame after Destroy lets the old cluster go before the next case builds its own.
        E().Destroy(&cluster->gameObject());
        Frames(1);
    }
}

TEST_F(BalloonClustersTest, OnlyTheLastPopLetsThePictureFallAndTheClusterGoes) {
    MultiBalloonInitializer* cluster = MakeCluster({{Side::left, 20}, {Side::right, -20}});
    SceneObject* picture = cluster->attachmentGameobject.get();
    // A colour unlike any default, so that finding its blue of 0.6 on the attachment script later
    // shows that the cluster handed it over.
    cluster->randomAttachmentColor = {0.2f, 0.4f, 0.6f, 1};
    Pop(*cluster, 0);
    Pop(*cluster, 0);  // a second report of the same pop counts once
    Frames(2);
    // Two calls for balloon 0 count as one. Had both counted, this cluster of two would be
    // finished and the picture would fall with a balloon still up.
    EXPECT_EQ(cluster->attachmentCounter, 1);
    EXPECT_EQ(picture->transform().parent(), &cluster->transform());
    // While the picture hangs it has no rigid body, so physics does not move it. The body appears
    // only once the last balloon is popped.
    EXPECT_EQ(picture->GetComponent<Rigidbody2D>(), nullptr);

    Pop(*cluster, 1);
    Frames(1);
    EXPECT_EQ(picture->transform().parent(), nullptr);  // out of the cluster, where it hung
    EXPECT_NE(picture->GetComponent<Rigidbody2D>(), nullptr);
    EXPECT_FLOAT_EQ(picture->GetComponent<AttachmentScript>()->attachmentColor.b, 0.6f);
    // Both refs are taken while the objects still exist, since the raw pointers cannot tell when
    // they are destroyed.
    Ref<SceneObject> root = &cluster->gameObject();
    Ref<SceneObject> fallen = picture;
    // The two waits bracket the removal: the cluster is still there 1.5 seconds after the frame
    // that followed the last pop, and gone by 1.7. The picture, now on its own, goes later, by 6.2
    // seconds.
    RunFor(1.5);
    EXPECT_TRUE(root);
    RunFor(0.2);
    EXPECT_FALSE(root) << "the finished cluster stays";
    RunFor(4.5);
    EXPECT_FALSE(fallen) << "the picture outlives its lifetime";
}

TEST_F(BalloonClustersTest, AFinishedClusterIsReplacedWhereItHungAndNowhereElse) {
    MultiBalloonSpawnner* spawner = MakeSpawner(2);
    // Gives the spawner time to fill its points. Before that the lists are empty, and taking
    // element 0 would be invalid.
    RunFor(0.1);
    SceneObject& first = spawner->spawnTransformParent->transform().GetChild(0)->gameObject();
    SceneObject& second = spawner->spawnTransformParent->transform().GetChild(1)->gameObject();
    ASSERT_EQ(ClustersAt(first).size(), 1u);
    ASSERT_EQ(ClustersAt(second).size(), 1u);
    // Kept so that it can be compared by address later. A count of one alone would not show
    // whether the cluster had been swapped for another.
    MultiBalloonInitializer* untouched = ClustersAt(second)[0];
    // The data set's sprites dress the balloons and the picture.
    MultiBalloonInitializer* done = ClustersAt(first)[0];
    ASSERT_TRUE(done->multiBalloonsData[0].visualSR);
    // rfind with position 0 can only match at the very start, so 0 means the name begins with
    // "balloon". Which of the five sprites was picked does not matter.
    EXPECT_EQ(done->multiBalloonsData[0].visualSR->sprite->name.rfind("balloon", 0), 0u);
    EXPECT_EQ(done->randomAttachmentSR->sprite->name.rfind("picture", 0), 0u);

    Pop(*done, 0);
    Pop(*done, 1);
    // At 1.4 seconds the one cluster found is still the popped one, so an early replacement would
    // make two. By 1.6 there must again be one, this time unfinished, which shows the change took
    // place between those moments.
    RunFor(1.4);
    EXPECT_EQ(ClustersAt(first).size(), 1u) << "a new cluster came before its time";
    RunFor(0.2);
    ASSERT_EQ(ClustersAt(first).size(), 1u);
    EXPECT_FALSE(ClustersAt(first)[0]->IsFinished());
    ASSERT_EQ(ClustersAt(second).size(), 1u) << "a cluster was stacked on one still being played";
    EXPECT_EQ(ClustersAt(second)[0], untouched);

    // Finishing the other one, and the new one, never piles them up either.
    for (int round = 0; round < 3; ++round) {
        for (SceneObject* point : {&first, &second}) {
            // Looked up afresh each round, because the cluster from the round before has been
            // destroyed by then.
            MultiBalloonInitializer* c = ClustersAt(*point)[0];
            Pop(*c, 0);
            Pop(*c, 1);
        }
        // Both points were finished in the same frame, so both replacements fall due together. Two
        // seconds is well past the 1.6 by which a new cluster is expected.
        RunFor(2);
        EXPECT_EQ(ClustersAt(first).size(), 1u);
        EXPECT_EQ(ClustersAt(second).size(), 1u);
    }
}

TEST_F(BalloonClustersTest, TheSpawnerAndTheFeedManagerRegisterAgainAfterTheirObjectsGo) {
    MultiBalloonSpawnner* spawner = MakeSpawner(1);
    SceneObject* feed = Make("Feed");
    auto* manager = feed->AddComponent<PopToFeedManager>();
    EXPECT_EQ(MultiBalloonSpawnner::instance.get(), spawner);
    EXPECT_EQ(PopToFeedManager::Instance.get(), manager);
    // The static instances outlast any one object, so they must read as empty once their owner is
    // destroyed. If one kept its old value, the next component could not be told from a duplicate,
    // and later scenes would be left with a dead instance.
    E().Destroy(&spawner->gameObject());
    E().Destroy(feed);
    Frames(1);
    EXPECT_FALSE(MultiBalloonSpawnner::instance);
    EXPECT_FALSE(PopToFeedManager::Instance);
    auto* again = Make("Again")->AddComponent<MultiBalloonSpawnner>();
    auto* feedAgain = Make("FeedAgain")->AddComponent<PopToFeedManager>();
    EXPECT_EQ(MultiBalloonSpawnner::instance.get(), again);
    EXPECT_EQ(PopToFeedManager::Instance.get(), feedAgain);
}

// The pond: food that falls past the frog makes it sad, lands in the water with one splash wave,
// and the kind word for a miss follows 0.8 seconds later.
TEST_F(BalloonClustersTest, FoodThatMissesTheFrogSplashesIntoThePond) {
    SceneObject* app = Make("App");
    // The looping music source goes before the one for sounds, and both before the audio module,
    // the same order as in the audio switch tests.
    app->AddComponent<AudioSource>()->SetLoop(true);
    app->AddComponent<AudioSource>();
    app->AddComponent<AudioHandler>();
    app->AddComponent<PluginManager>();
    SceneObject* soundObject = Make("Sounds");
    soundObject->AddComponent<AudioSource>();
    soundObject->AddComponent<SoundManager>();

    SceneObject* frog = Make("Frog");
    frog->tag = "Player";
    frog->transform().SetPosition({0, -3, 0});
    frog->AddComponent<CircleCollider2D>()->isTrigger = true;
    auto* character = frog->AddComponent<CharacterScript>();
    SceneObject* detector = Make("Detector");
    detector->tag = "Detector";
    // On its way down the food meets the detector first and the water after it: the band spans
    // -3.85 to -4.15 and the pond -4.75 to -5.25. That order lets the frog be sad already when the
    // splash comes. Both are 40 wide, so they reach well past x = 6, where the food falls.
    detector->transform().SetPosition({0, -4, 0});
    auto* band = detector->AddComponent<BoxCollider2D>();
    band->size = {40, 0.3f};
    band->isTrigger = true;
    SceneObject* water = Make("Water");
    water->tag = "Destroyer";
    water->transform().SetPosition({0, -5, 0});
    auto* pond = water->AddComponent<BoxCollider2D>();
    pond->size = {40, 0.5f};
    pond->isTrigger = true;

    const std::filesystem::path content = dataDir / "content";
    std::filesystem::create_directories(content);
    WriteFile(content / "catalog.json", R"({"assets": [{"path": "Assets/GamePrefabs/Wave.template.json",
        "file": "Wave.template.json", "label": "GamePrefabs", "kind": "template"}]})");
    WriteFile(content / "Wave.template.json", R"({"name": "Wave"})");
    // The files have to be written before the catalog is opened, and the catalog opened before the
    // wave template is loaded from it.
    ASSERT_TRUE(E().Module<Catalog>().Open({content}));
    SceneObject* feed = Make("Feed");
    SceneObject* waves = Make("Waves", feed);
    auto* manager = feed->AddComponent<PopToFeedManager>();
    manager->characterScript = character;
    manager->waveParent = waves;
    manager->waterEffectPrefab = E().Module<Catalog>().LoadNow<TemplateAsset>("/Wave.template.json");
    // Every reaction gets a clip with its own name, so the names alone tell which ones played.
    manager->wrongAudioArray = {Tone("oh_no")};
    manager->dropInWaterAudioArray = {Tone("splash")};
    manager->eatingAudioArray = {Tone("munch")};

    SceneObject* food = Make("Food");
    // Six units to the side of the frog and above everything else, so the food falls past it and
    // through both bands.
    food->transform().SetPosition({6, -2, 0});
    food->AddComponent<SpriteRenderer>();
    food->AddComponent<CircleCollider2D>()->isTrigger = true;
    auto* script = food->AddComponent<AttachmentScript>();
    script->visualSR = food->GetComponent<SpriteRenderer>();
    // The body makes the food fall, as the last pop does for a cluster's picture. It is added once
    // the collider, the sprite and the script are in place.
    food->AddComponent<Rigidbody2D>();
    Ref<SceneObject> gone = food;

    // When each clip started, by game time.
    std::vector<std::pair<std::string, double>> heard;
    // Has to run after every frame: a start is stamped with the time at which it is collected, so
    // a skipped frame would make its clips look late.
    const auto listen = [&] {
        for (const AudioStart& s : E().Module<AudioSystem>().TakeStarts()) heard.emplace_back(s.clipName, E().time().time);
    };
    // Gives the first start of a clip, or -1 if it never played. Game time is never negative, so
    // the sign alone tells the two apart.
    const auto startedAt = [&](const std::string& clip) {
        for (const auto& [name, at] : heard)
            if (name == clip) return at;
        return -1.0;
    };
    double splashAt = -1;
    // Stops in the first frame that finds the food in the water, and gives up after 240 so that
    // food that never lands fails the test instead of hanging it. Listening comes before the
    // check, so sounds of the landing frame keep that frame's time.
    for (int f = 0; f < 240 && splashAt < 0; ++f) {
        Frames(1);
        listen();
        if (script->IsInWater()) splashAt = E().time().time;
    }
    ASSERT_GE(splashAt, 0) << "the food never reached the water";
    EXPECT_EQ(character->LastPlayed(), "Sad");
    EXPECT_FALSE(script->IsEaten());
    EXPECT_EQ(waves->transform().childCount(), 1);
    // These frames must cover the 0.8 second wait before the miss word as well as the sinking of
    // the food, since both are checked afterwards.
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        listen();
    }
    EXPECT_GE(startedAt("splash"), 0);
    ASSERT_GE(startedAt("oh_no"), 0);
    // The tolerance is needed because both times are known only to the frame in which they were
    // noticed.
    EXPECT_NEAR(startedAt("oh_no") - splashAt, 0.8, 0.05);
    EXPECT_LT(startedAt("munch"), 0);
    EXPECT_FALSE(gone) << "the food stays after sinking";
    // Counted again after the food has sunk: it stays in contact with the water for a while, and
    // that must not add a second wave.
    EXPECT_EQ(waves->transform().childCount(), 1) << "one splash, one wave";
}

}  // namespace balloon_clusters_test
