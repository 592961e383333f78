// The content catalogue: loads by address on later frames, first-match rule, failures, shared and
// released assets, data and text assets, manifests over several roots.
#include <fstream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/content/Assets.h"
#include "engine/content/Catalog.h"
#include "engine/content/Template.h"
#include "engine/loaders/MediaLoaders.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace catalog_test {

using namespace engine;

namespace {

// Has a number, a string, a list and a reference to another asset, so one load covers these kinds
// of field and a dependency.
struct CatalogSettings : DataAsset {
    TOBBI_DATA_ASSET(CatalogSettings)
    float speed = 1;
    std::string title;
    std::vector<int> levels;
    std::shared_ptr<TextAsset> notes;
    // The string is the name by which a field is reached, so a member left out here could not be
    // filled by name and would keep its default.
    void Fields(FieldVisitor& v) override {
        v("speed", speed);
        v("title", title);
        v("levels", levels);
        v("notes", notes);
    }
};
TOBBI_REGISTER_DATA_ASSET(CatalogSettings);

// Has no fields, as it serves only as the wrong type to ask for: a load of the settings as this
// type must fail.
struct CatalogOtherData : DataAsset {
    TOBBI_DATA_ASSET(CatalogOtherData)
};
TOBBI_REGISTER_DATA_ASSET(CatalogOtherData);

// Input handling runs before the catalogue in the frame; a touch may ask for a load right there.
struct AskAtFrameBegin : EngineModule {
    explicit AskAtFrameBegin(Catalog& c) : catalog(c) {}
    void OnFrameBegin() override {
        // The Valid check makes this ask once. Without it every frame would replace the handle
        // with a new request, and the test would never see one finish.
        if (!handle.Valid()) handle = catalog.LoadAsset<TextAsset>("Notes.json");
    }
    Catalog& catalog;
    LoadHandle<TextAsset> handle;
};

// Filled in by a routine that waits on a load. The status starts as None, so a Failed seen later
// can only have been written after the wait ended.
struct Waiter : Component {
    bool resumed = false;
    LoadStatus seen = LoadStatus::None;
};

class CatalogTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        catalog = &E().Module<Catalog>();
        // Opens the stored fixtures for every test; a test that calls Open again replaces these
        // entries with its own. A failed ASSERT in SetUp also keeps the test body from running.
        ASSERT_TRUE(catalog->Open({fixtures}));
    }
    void Write(const std::filesystem::path& file, const std::string& text) {
        // An ofstream does not create folders, and without them the write would fail silently. The
        // stream is a temporary, so the file is flushed and closed by the end of the next
        // statement.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    const std::filesystem::path fixtures = std::filesystem::path(TOBBI_SOURCE_DIR) / "tests/data/catalog";
    Catalog* catalog = nullptr;
};

}  // namespace

TEST_F(CatalogTest, ALoadIsDoneOnALaterFrameThanItsRequest) {
    LoadHandle<TextAsset> h = catalog->LoadAsset<TextAsset>("Notes.json");
    int completedOnFrame = -1;
    h.OnCompleted([&](LoadHandle<TextAsset> done) {
        completedOnFrame = E().time().frameCount;
        EXPECT_EQ(done.Status(), LoadStatus::Succeeded);
    });
    // A request gives a usable handle at once, but until a frame has run it has no status and a
    // null result, so callers must check before they use it.
    EXPECT_TRUE(h.Valid());
    EXPECT_FALSE(h.IsDone());
    EXPECT_EQ(h.Status(), LoadStatus::None);
    EXPECT_EQ(h.Result(), nullptr);
    Frames(1);
    ASSERT_TRUE(h.IsDone());
    EXPECT_EQ(h.Status(), LoadStatus::Succeeded);
    ASSERT_NE(h.Result(), nullptr);
    EXPECT_EQ(h.Result()->name, "Notes");
    EXPECT_EQ(h.Result()->text, "notes text\n");
    // The callback runs in the first frame after the request and not inside LoadAsset, which had
    // already returned.
    EXPECT_EQ(completedOnFrame, 1);

    // Asked for earlier in a frame than the catalogue's turn: still not done when that frame ends.
    AskAtFrameBegin asker(*catalog);
    // Modules are called in the order they were added. Taking the catalogue out and adding it
    // after the asker puts the request ahead of the catalogue's turn in the same frame.
    E().RemoveModule(catalog);
    E().AddModule(&asker);
    E().AddModule(catalog);
    Frames(1);
    EXPECT_TRUE(asker.handle.Valid());
    // The first load of this address is still held by h, so even an asset that is already in
    // memory is not handed out in the frame that asks for it.
    EXPECT_FALSE(asker.handle.IsDone());
    Frames(1);
    EXPECT_TRUE(asker.handle.IsDone());
    // The asker is a local variable, so the engine has to let go of it before the test returns.
    E().RemoveModule(&asker);
}

TEST_F(CatalogTest, AnAddressMatchingTwoLocationsLoadsTheFirst) {
    auto twin = catalog->LoadAsset<TextAsset>("Twin.json");
    auto exact = catalog->LoadAsset<TemplateAsset>("/Star.template.json");
    // An address may match just the end of a path. \"Star.template.json\" also ends
    // \"BigStar.template.json\", which comes first and wins; the leading slash in the address
    // above it demands the whole file name.
    auto loose = catalog->LoadAsset<TemplateAsset>("Star.template.json");
    Frames(1);
    ASSERT_NE(twin.Result(), nullptr);
    EXPECT_EQ(twin.Result()->text, "first twin\n");
    ASSERT_TRUE(exact.Result() && loose.Result());
    EXPECT_EQ(exact.Result()->path, "Assets/GamePrefabs/Star.template.json");
    EXPECT_EQ(loose.Result()->path, "Assets/GamePrefabs/BigStar.template.json");
}

TEST_F(CatalogTest, LoadsThatCannotSucceedFailCleanly) {
    auto missing = catalog->LoadAsset<TextAsset>("/Nope.json");
    auto lost = catalog->LoadAsset<TextAsset>("Lost.json");  // listed, but its file is not there
    // The entry exists but is a template, and asking for text passes over it, so the error is the
    // same as for an address that is not listed.
    auto wrongKind = catalog->LoadAsset<TextAsset>("Gizmo.template.json");
    // Here the entry is found, since both types are data assets. The mismatch shows only against
    // the concrete type, so the message can name both.
    auto wrongType = catalog->LoadAsset<CatalogOtherData>("Settings");
    auto* waiter = Make("waiter")->AddComponent<Waiter>();
    // The lambda captures nothing and takes what it needs as parameters. A coroutine copies its
    // parameters into its frame, while captures live in the lambda object, which is gone after
    // this statement though the routine runs on.
    waiter->StartRoutine([](Waiter* w, LoadHandle<TextAsset> h) -> Routine {
        co_await h;
        w->resumed = true;
        w->seen = h.Status();
    }(waiter, missing));
    // More than the one frame a load needs, which leaves room for the waiting routine to resume
    // after the failure.
    Frames(2);

    EXPECT_TRUE(waiter->resumed);
    // A wait on a load that fails must end as well, with the status left for the routine to check;
    // otherwise the routine would hang.
    EXPECT_EQ(waiter->seen, LoadStatus::Failed);
    EXPECT_TRUE(missing.IsDone());
    EXPECT_EQ(missing.Status(), LoadStatus::Failed);
    EXPECT_EQ(missing.Result(), nullptr);
    EXPECT_EQ(missing.OperationException(), "No asset found: /Nope.json");
    EXPECT_TRUE(Logged("No asset found: /Nope.json"));
    EXPECT_EQ(lost.Status(), LoadStatus::Failed);
    EXPECT_NE(lost.OperationException().find("File 'text/DoesNotExist.json'"), std::string::npos);
    EXPECT_EQ(wrongKind.OperationException(), "No asset found: Gizmo.template.json");
    EXPECT_NE(wrongType.OperationException().find("is a CatalogSettings, not a CatalogOtherData"), std::string::npos);
    EXPECT_EQ(wrongType.Result(), nullptr);
}

TEST_F(CatalogTest, DataAndTextAssetsLoadTheSameWay) {
    auto settings = catalog->LoadAsset<CatalogSettings>("Settings.asset");
    auto notes = catalog->LoadAsset<TextAsset>("Notes.json");
    // Asks for the same file through the base type. It must give the very object the typed load
    // gave, not a second copy.
    auto base = catalog->LoadAsset<DataAsset>("Settings.asset");
    Frames(1);
    ASSERT_NE(settings.Result(), nullptr);
    const CatalogSettings& s = *settings.Result();
    // The name is the file name without its folder and without the whole \".asset.json\" ending.
    EXPECT_EQ(s.name, "Settings");
    EXPECT_FLOAT_EQ(s.speed, 3.5f);
    EXPECT_EQ(s.title, "Balloons");
    EXPECT_EQ(s.levels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.notes, notes.Result());  // a dependency loaded with it, shared through the cache
    // Both sides are compared as pointers to the base class, so the check is about the identity of
    // the object and not about equal contents.
    EXPECT_EQ(base.Result().get(), static_cast<const DataAsset*>(&s));
    EXPECT_EQ(catalog->PathOf(settings.Result().get()), "Assets/Data/Settings.asset.json");
}

TEST_F(CatalogTest, ALocationIsSharedWhileHeldAndFreedWhenReleased) {
    auto a = catalog->LoadAsset<TextAsset>("Notes.json");
    // A file name with its ending and a path without one lead to the same location, so both loads
    // share one object.
    auto b = catalog->LoadAsset<TextAsset>("Assets/Json/Notes");
    Frames(1);
    ASSERT_NE(a.Result(), nullptr);
    EXPECT_EQ(a.Result(), b.Result());
    // A weak pointer watches the asset without keeping it alive; a shared one held here would hide
    // whether the releases free it.
    std::weak_ptr<TextAsset> watch = a.Result();
    // Each load counts as one hold. The second still has its own, so the asset lives on until that
    // is released too, and is then freed at once without a frame.
    a.Release();
    EXPECT_FALSE(a.Valid());
    EXPECT_FALSE(watch.expired());
    b.Release();
    EXPECT_TRUE(watch.expired());
    // Locking an expired pointer gives null, and the path of null is an empty string.
    EXPECT_EQ(catalog->PathOf(watch.lock().get()), "");

    // Released before it completes: cancelled, nothing is called, waiting copies see the end.
    auto pending = catalog->LoadAsset<TextAsset>("Notes.json");
    // Copying a handle adds no hold of its own, unlike a second load: one Release below ends the
    // operation for both.
    LoadHandle<TextAsset> copy = pending;
    bool called = false;
    pending.OnCompleted([&](LoadHandle<TextAsset>) { called = true; });
    pending.Release();
    Frames(1);
    EXPECT_FALSE(called);
    EXPECT_FALSE(copy.Valid());
    // The copy is no longer valid yet counts as done, so code that loops until IsDone does not
    // wait for ever on a cancelled load.
    EXPECT_TRUE(copy.IsDone());
    EXPECT_EQ(copy.Result(), nullptr);
    EXPECT_EQ(catalog->PendingCount(), 0u);
}

TEST_F(CatalogTest, ManyAddressesAndLabelLocationsLoadAsOneOperation) {
    // LoadAssets takes every location that matches an address, where LoadAsset takes the first.
    // Results keep the order of the addresses, so both twins come before the notes.
    auto texts = catalog->LoadAssets<TextAsset>({"Twin", "Notes"});
    auto json = catalog->LoadLocations("Json");
    auto none = catalog->LoadLocations("NoSuchLabel");
    EXPECT_FALSE(texts.IsDone());
    EXPECT_FALSE(json.IsDone());
    Frames(1);
    ASSERT_NE(texts.Result(), nullptr);
    std::vector<std::string> got;
    for (auto& t : *texts.Result()) got.push_back(t->text);
    EXPECT_EQ(got, (std::vector<std::string>{"first twin\n", "second twin\n", "notes text\n"}));

    ASSERT_NE(json.Result(), nullptr);
    std::vector<std::string> paths;
    for (auto& e : *json.Result()) paths.push_back(e.path);
    // Finding locations does not open their files, so Lost.json is listed although loading it
    // would fail.
    EXPECT_EQ(paths, (std::vector<std::string>{"Assets/Json/Notes.json", "Assets/Json/Twin.json",
                                               "Assets/Extra/Twin.json", "Assets/Json/Lost.json"}));
    // A label that nothing carries is a failure, not a success with an empty list.
    EXPECT_EQ(none.Status(), LoadStatus::Failed);

    // Index 2 is Assets/Extra/Twin.json. The plain address \"Twin.json\" gives the first twin, so
    // loading by location is the way to reach this one alone.
    auto located = catalog->LoadAssetAt<TextAsset>(json.Result()->at(2));
    Frames(1);
    ASSERT_NE(located.Result(), nullptr);
    EXPECT_EQ(located.Result()->text, "second twin\n");
}

TEST_F(CatalogTest, ManifestProblemsAreReportedAndLeaveTheCatalogueEmpty) {
    struct Case {
        const char* what;
        const char* manifest;  // null: no manifest at all
        const char* message;
    };
    // Text that does not parse and JSON of the wrong shape share one message, while a missing
    // manifest has its own.
    const Case cases[] = {
        {"no manifest", nullptr, "no readable catalog.json"},
        {"not JSON", "{\"assets\": [", "expected {\"assets\":[...]}"},
        {"wrong shape", "{\"files\": []}", "expected {\"assets\":[...]}"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto root = dataDir / ("root" + std::to_string(n++));
        std::filesystem::create_directories(root);
        if (c.manifest) Write(root / "catalog.json", c.manifest);
        // Cleared for each case, or a message left by the case before could satisfy the check.
        logs.clear();
        EXPECT_FALSE(catalog->Open({root}));
        // The fixtures were open until now, so an empty list shows that a failed Open drops the
        // old entries and does not keep them.
        EXPECT_TRUE(catalog->Entries().empty());
        EXPECT_TRUE(Logged(c.message));
    }
    // An entry without its strings is skipped; the others stay.
    const auto root = dataDir / "partial";
    // The first entry has neither file nor kind. It is dropped with a message that counts from 0,
    // and Open still succeeds with the rest.
    Write(root / "catalog.json", R"({"assets":[{"path":"A"},{"path":"B","file":"b.txt","kind":"text"}]})");
    logs.clear();
    EXPECT_TRUE(catalog->Open({root}));
    ASSERT_EQ(catalog->Entries().size(), 1u);
    EXPECT_EQ(catalog->Entries()[0].path, "B");
    EXPECT_TRUE(Logged("entry 0 needs"));
}

TEST_F(CatalogTest, FilesAreFoundUnderAnyRootAndGeneratedManifestsJoinIn) {
    const auto source = dataDir / "source";
    const auto generated = dataDir / "generated";
    // The first root lists made/Made.json but does not contain it; the file lies under the second
    // root. Its load works only if the roots are searched for the file, whichever manifest named
    // it.
    Write(source / "catalog.json",
          R"({"assets":[{"path":"Assets/Json/Made.json","file":"made/Made.json","label":"Json","kind":"text"}]})");
    Write(generated / "catalog.generated.json",
          R"({"assets":[{"path":"Assets/Json/Extra.json","file":"Extra.json","label":"Json","kind":"text"}]})");
    Write(generated / "made/Made.json", "made at build time");
    Write(generated / "Extra.json", "extra");
    ASSERT_TRUE(catalog->Open({source, generated}));
    // One entry comes from catalog.json and one from catalog.generated.json, joined into a single
    // list.
    EXPECT_EQ(catalog->Entries().size(), 2u);
    auto made = catalog->LoadAsset<TextAsset>("Made.json");
    auto extra = catalog->LoadAsset<TextAsset>("Extra.json");
    Frames(1);
    ASSERT_TRUE(made.Result() && extra.Result());
    EXPECT_EQ(made.Result()->text, "made at build time");
    EXPECT_EQ(extra.Result()->text, "extra");
}

TEST_F(CatalogTest, EntriesThatLeaveTheirRootAreSkippedAndTheOthersLoad) {
    const auto root = dataDir / "content";
    // Paths are judged by where they end up. \"text/../../Secret.json\" goes into text, back to
    // the root and one level above it, so it is refused; \"text/../other/Detour.json\" comes out
    // at other/Detour.json inside the root and is kept.
    Write(root / "catalog.json", R"({"assets":[
      {"path":"Assets/Json/Good.json","file":"text/Good.json","label":"Json","kind":"text"},
      {"path":"Assets/Json/Passwd.json","file":"../../../../etc/passwd","label":"Json","kind":"text"},
      {"path":"Assets/Json/Absolute.json","file":"/etc/passwd","label":"Json","kind":"text"},
      {"path":"Assets/Json/Climber.json","file":"text/../../Secret.json","label":"Json","kind":"text"},
      {"path":"Assets/Json/Detour.json","file":"text/../other/Detour.json","label":"Json","kind":"text"}]})");
    Write(root / "text/Good.json", "good");
    Write(root / "other/Detour.json", "detour");
    // The file really exists just above the root, so the refusal is due to where it lies and not
    // to a missing file.
    Write(dataDir / "Secret.json", "secret");
    logs.clear();
    ASSERT_TRUE(catalog->Open({root}));

    std::vector<std::string> kept;
    for (const CatalogEntry& e : catalog->Entries()) kept.push_back(e.path);
    EXPECT_EQ(kept, (std::vector<std::string>{"Assets/Json/Good.json", "Assets/Json/Detour.json"}));
    const struct {
        const char* entry;
        const char* why;
    } refused[] = {
        {"entry 1 ('Assets/Json/Passwd.json')", "'../../../../etc/passwd' leads outside its content root"},
        {"entry 2 ('Assets/Json/Absolute.json')", "'/etc/passwd' is an absolute path"},
        {"entry 3 ('Assets/Json/Climber.json')", "'text/../../Secret.json' leads outside its content root"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.entry);
        EXPECT_EQ(CountLogged(r.entry), 1);
        EXPECT_TRUE(Logged(std::string(r.entry) + " is skipped: its file " + r.why));
    }
    // One message for each refused entry and none for those kept. This has to be counted before
    // the loads below, as a failed load logs a message too.
    EXPECT_EQ(logs.size(), 3u);

    auto good = catalog->LoadAsset<TextAsset>("Good.json");
    auto detour = catalog->LoadAsset<TextAsset>("Detour.json");
    auto passwd = catalog->LoadAsset<TextAsset>("Passwd.json");
    Frames(1);
    ASSERT_TRUE(good.Result() && detour.Result());
    EXPECT_EQ(good.Result()->text, "good");
    EXPECT_EQ(detour.Result()->text, "detour");
    EXPECT_EQ(passwd.Status(), LoadStatus::Failed);
    // A location handed in by hand is held to the same rule.
    CatalogEntry forged = catalog->Entries()[0];
    forged.path = "Assets/Json/Forged.json";
    forged.file = "../Secret.json";
    auto sneaked = catalog->LoadAssetAt<TextAsset>(forged);
    Frames(1);
    EXPECT_EQ(sneaked.Result(), nullptr);
    EXPECT_EQ(sneaked.OperationException(), "File '../Secret.json' of 'Assets/Json/Forged.json' leads outside its content root");
}

TEST_F(CatalogTest, LinksMayPointWithinTheirRootButNotOutOfIt) {
    const auto root = dataDir / "content";
    Write(root / "catalog.json", R"({"assets":[
      {"path":"Assets/Json/Alias.json","file":"Alias.json","label":"Json","kind":"text"},
      {"path":"Assets/Json/Escape.json","file":"Escape.json","label":"Json","kind":"text"},
      {"path":"Assets/Json/Through.json","file":"out/Secret.json","label":"Json","kind":"text"}]})");
    Write(root / "text/Real.json", "real");
    Write(dataDir / "Secret.json", "secret");
    // A relative link target is read from the folder of the link, so this one leads to
    // text/Real.json inside the root.
    std::filesystem::create_symlink("text/Real.json", root / "Alias.json");
    std::filesystem::create_symlink(dataDir / "Secret.json", root / "Escape.json");
    // Links a folder rather than a file: out/Secret.json looks like a path inside the root, and
    // only following the link in its middle shows that it leaves.
    std::filesystem::create_directory_symlink(dataDir, root / "out");
    ASSERT_TRUE(catalog->Open({root}));
    // All three are kept, because Open judges the path as written. Where a link leads is checked
    // when the file is loaded.
    ASSERT_EQ(catalog->Entries().size(), 3u);

    auto alias = catalog->LoadAsset<TextAsset>("Alias.json");
    auto escape = catalog->LoadAsset<TextAsset>("Escape.json");
    auto through = catalog->LoadAsset<TextAsset>("Through.json");
    logs.clear();
    Frames(1);
    ASSERT_NE(alias.Result(), nullptr);
    EXPECT_EQ(alias.Result()->text, "real");
    for (const auto* h : {&escape, &through}) {
        EXPECT_EQ(h->Result(), nullptr);
        EXPECT_NE(h->OperationException().find("leads outside its content root through a link"), std::string::npos)
            << h->OperationException();
    }
    // One message for the linked file and one for the linked folder; the link that stays inside
    // causes none.
    EXPECT_EQ(CountLogged("leads outside its content root"), 2);
}

TEST_F(CatalogTest, AtlasPicturesStayInsideTheRoot) {
    RegisterMediaLoaders(*catalog);
    const auto root = dataDir / "content";
    Write(root / "catalog.json", R"({"assets":[
      {"path":"Assets/SpriteAtlas/Things.atlas.json","file":"atlases/Things.atlas.json","label":"SpriteAtlas","kind":"atlas"}]})");
    // Picture paths start from the folder of the atlas file. \"../pictures/dot.png\" leads from
    // atlases to pictures inside the root, while \"../../far.png\" climbs one level too many.
    Write(root / "atlases/Things.atlas.json",
          R"({"images":{"dot":"../pictures/dot.png","far":"../../far.png","root":"/far.png"}})");
    const auto pixel = Texture::FromPixels(1, 1, {255, 0, 0, 255});
    std::filesystem::create_directories(root / "pictures");
    ASSERT_TRUE(pixel->SavePng(root / "pictures/dot.png"));
    // Written where the second picture path points, so that picture is left out for its place and
    // not because it could not be read.
    ASSERT_TRUE(pixel->SavePng(dataDir / "far.png"));
    ASSERT_TRUE(catalog->Open({root}));

    auto atlas = catalog->LoadAsset<SpriteAtlas>("Things.atlas.json");
    logs.clear();
    Frames(1);
    ASSERT_NE(atlas.Result(), nullptr);
    // A refused picture costs only its own sprite; the atlas still loads with the one that is
    // left.
    ASSERT_EQ(atlas.Result()->Sprites().size(), 1u);
    EXPECT_NE(atlas.Result()->GetSprite("dot"), nullptr);
    // The message shows the path already joined to the atlas folder, with its dots still in place,
    // while an absolute path is shown as it was written.
    EXPECT_TRUE(Logged("picture 'far' ('atlases/../../far.png') leads outside its content root"));
    EXPECT_TRUE(Logged("picture 'root' ('/far.png') is an absolute path"));
}

}  // namespace catalog_test
