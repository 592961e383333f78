// Templates and scenes from JSON: every field kind, references, nested instances, clones, dumps, errors.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Assets.h"
#include "engine/content/Catalog.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/FieldJson.h"
#include "engine/content/Template.h"
#include "engine/loaders/MediaLoaders.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"

namespace template_test {

using namespace engine;

namespace {

// Runs up over the whole test program and is not set back between tests, so a test has to take its
// value beforehand and compare, as the bad template test does.
int g_probeCreates = 0;

// A small component that other objects can refer to and call. Its field shows which instance was
// reached, and its two methods are the targets of buttons' and animation events' authored calls.
struct TemplateProbe : Component {
    TOBBI_COMPONENT(TemplateProbe)
    int value = 0;
    std::string said;
    void Fields(FieldVisitor& v) override {
        v("value", value);
        // Method makes the lambda callable from JSON under the given name, and the lambda's
        // parameter decides what argument it takes: Bump pairs with argKind int, Say with argKind
        // string. Each lambda captures this, so a call changes the probe it was declared on and
        // not a copy of that probe.
        v.Method("Bump", [this](int by) { value += by; });
        v.Method("Say", [this](std::string word) { said = std::move(word); });
    }
    // Counting here rather than in a constructor tells a probe that woke up from one that was
    // merely built and thrown away again.
    void OnCreate() override { ++g_probeCreates; }
};
// Registration ties the type to its name as text. The "type" entries in JSON and
// AddComponentByName both find the component through that name.
TOBBI_REGISTER_COMPONENT(TemplateProbe);

enum class Mood { Calm, Happy, Excited };

// A plain record with no base class: having a Fields method is enough for the visitor to go into
// it, both as a single field and as an element of a vector. Errors inside it carry the whole path,
// such as 'knobs[0].count'.
struct Knob {
    int count = 0;
    Color tint;
    Ref<SceneObject> pointsAt;
    void Fields(FieldVisitor& v) {
        v("count", count);
        v("tint", tint);
        v("pointsAt", pointsAt);
    }
};

// Carries a field of each kind the tests read from JSON. The strings passed in Fields are the JSON
// keys, so renaming one means changing the template files and the expected messages too.
struct TemplateGizmo : Component {
    TOBBI_COMPONENT(TemplateGizmo)
    bool flag = false;
    int count = 0;
    float speed = 1;
    double precise = 0;
    std::string label = "default";
    Vec2 size;
    Vec3 offset;
    Color color;
    Color hex;
    Rect area;
    Mood mood = Mood::Calm;
    std::vector<int> numbers;
    std::vector<Vec2> points;
    Knob knob;
    std::vector<Knob> knobs;
    Ref<SceneObject> self;
    Ref<SceneObject> target;
    Ref<TemplateProbe> probe;
    Ref<TemplateProbe> secondProbe;
    std::shared_ptr<TextAsset> notes;
    // Left out of Fields on purpose of the check: it is neither read from JSON nor dumped, so it
    // can become true only through this object's own OnCreate.
    bool readyInCreate = false;

    void Fields(FieldVisitor& v) override {
        v("flag", flag);
        v("count", count);
        v("speed", speed);
        v("precise", precise);
        v("label", label);
        v("size", size);
        v("offset", offset);
        v("color", color);
        v("hex", hex);
        v("area", area);
        v("mood", mood);
        v("numbers", numbers);
        v("points", points);
        v("knob", knob);
        v("knobs", knobs);
        v("self", self);
        v("target", target);
        v("probe", probe);
        v("secondProbe", secondProbe);
        v("notes", notes);
    }
    // Fields and references must all be in place before anything wakes up.
    void OnCreate() override { readyInCreate = target && probe && probe->value == 7 && count == 42; }
};
TOBBI_REGISTER_COMPONENT(TemplateGizmo);

// Has no fields and no methods, which makes it useful twice over: as a component whose updates can
// be counted, and as the wrong type or a target without the method in the bad template cases.
struct TemplateTicker : Component {
    TOBBI_COMPONENT(TemplateTicker)
    int updates = 0;
    void OnUpdate() override { ++updates; }
};
TOBBI_REGISTER_COMPONENT(TemplateTicker);

// Adds an opened catalogue to the test world, so that addresses such as "/Gizmo.template.json"
// resolve to the files under tests/data/catalog.
class TemplateTest : public TestWorld {
protected:
    // The base has to be set up first, since the catalogue is a module of its engine. A failed
    // ASSERT in SetUp keeps the test body from running against a catalogue that did not open.
    void SetUp() override {
        TestWorld::SetUp();
        catalog = &E().Module<Catalog>();
        ASSERT_TRUE(catalog->Open({std::string(TOBBI_SOURCE_DIR) + "/tests/data/catalog"}));
    }
    // Uses EXPECT because the ASSERT macros return without a value and so do not compile in a
    // function that returns one. The address is added to the failure text.
    std::shared_ptr<TemplateAsset> Template(const std::string& address) {
        auto t = catalog->LoadNow<TemplateAsset>(address);
        EXPECT_TRUE(t) << address;
        return t;
    }
    // Counts over the lines gathered in logs, so a test that wants the errors of one step clears
    // logs just before it.
    int ErrorCount() const {
        int n = 0;
        for (auto& l : logs) n += l.level == LogLevel::Error;
        return n;
    }
    // Points at the engine's module; the fixture does not own it.
    Catalog* catalog = nullptr;
};

// Hands a null object on as a null gizmo, so a lookup that failed can be caught by one check on
// the result.
TemplateGizmo* GizmoOf(SceneObject* o) { return o ? o->GetComponent<TemplateGizmo>() : nullptr; }

// Takes a path relative to the object, with slashes between levels, as in "Panel/Deep". A null
// object and a path that leads nowhere both give null.
SceneObject* Child(SceneObject* o, const std::string& path) {
    Transform* t = o ? o->transform().Find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

TEST_F(TemplateTest, InstantiatesEveryFieldKindAndReferenceUnderTheParentKeepingLocalPlacement) {
    auto tmpl = Template("/Gizmo.template.json");
    SceneObject* parent = Make("Parent");
    parent->transform().SetPosition({10, 0, 0});
    // Without a third argument the template's placement is taken as local to the parent, which is
    // why the local values below equal the authored ones.
    SceneObject* root = Instantiate(*tmpl, &parent->transform());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parentObject(), parent);
    EXPECT_EQ(root->transform().localPosition(), Vec3(1, 2, 0));
    EXPECT_EQ(root->transform().localEulerAngles(), Vec3(0, 0, 90));
    EXPECT_EQ(root->transform().localScale(), Vec3(2, 2, 1));
    // The parent stands at x = 10 and is neither turned nor scaled, so the local x of 1 ends up at
    // 10 + 1 = 11 in the world.
    EXPECT_NEAR(root->transform().position().x, 11, 1e-5);
    EXPECT_EQ(root->tag, "Player");
    EXPECT_EQ(root->layer, 3);

    SceneObject* panel = Child(root, "Panel");
    SceneObject* deep = Child(root, "Panel/Deep");
    ASSERT_TRUE(panel && deep);
    // Panel is inactive, yet the lookups above found it and Deep below it: finding by path does
    // not skip inactive objects.
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(deep->transform().localPosition(), Vec3(0, 1, 0));
    // The components come back in the order they were authored, so index 1 is the second probe,
    // the one that is switched off. The reference check on secondProbe further down relies on this
    // order.
    std::vector<TemplateProbe*> panelProbes;
    panel->GetComponents(panelProbes);
    ASSERT_EQ(panelProbes.size(), 2u);
    EXPECT_TRUE(panelProbes[0]->enabled());
    EXPECT_FALSE(panelProbes[1]->enabled());

    TemplateGizmo* g = GizmoOf(root);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->flag);
    EXPECT_EQ(g->count, 42);
    EXPECT_FLOAT_EQ(g->speed, 2.5f);
    EXPECT_DOUBLE_EQ(g->precise, 0.125);
    EXPECT_EQ(g->label, "hello");
    EXPECT_EQ(g->size, Vec2(3, 4));
    EXPECT_EQ(g->offset, Vec3(5, 6, 7));
    EXPECT_EQ(g->color, Color(0.5f, 0.25f, 1, 0.75f));
    EXPECT_EQ(g->hex, Color::Hex(0xFF800080u, true));
    EXPECT_EQ(g->area, (Rect{1, 2, 30, 40}));
    EXPECT_EQ(g->mood, Mood::Excited);
    EXPECT_EQ(g->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(g->points.size(), 2u);
    EXPECT_EQ(g->points[1], Vec2(2, 2));
    EXPECT_EQ(g->knob.count, 9);
    EXPECT_EQ(g->knob.tint, Color::Hex(0x00FF00u));
    EXPECT_EQ(g->knob.pointsAt.get(), panel);
    ASSERT_EQ(g->knobs.size(), 2u);
    EXPECT_EQ(g->knobs[0].pointsAt.get(), nullptr);
    EXPECT_EQ(g->knobs[1].pointsAt.get(), deep);  // a reference inside an array of records

    // References, forward ones included: Deep is built after the component that points at it.
    EXPECT_EQ(g->self.get(), root);
    EXPECT_EQ(g->target.get(), deep);
    EXPECT_EQ(g->probe.get(), deep->GetComponent<TemplateProbe>());
    EXPECT_EQ(g->secondProbe.get(), panelProbes[1]);
    // No frame has been run yet, so this also shows that OnCreate is called within Instantiate
    // itself.
    EXPECT_TRUE(g->readyInCreate);

    // Assets load with the template and are shared with the catalogue's other holders.
    ASSERT_NE(g->notes, nullptr);
    EXPECT_EQ(g->notes->text, "notes text\n");
    // Comparing shared pointers compares addresses: the field must hold the very object the
    // catalogue hands out, not another one with equal text.
    EXPECT_EQ(g->notes, catalog->LoadNow<TextAsset>("Assets/Json/Notes.json"));
}

TEST_F(TemplateTest, ATemplateKeepsTheAssetsItsInstancesUse) {
    auto tmpl = Template("/Gizmo.template.json");
    SceneObject* o = Instantiate(*tmpl);
    ASSERT_NE(o, nullptr);
    // A weak pointer watches the asset without keeping it alive, so it expires as soon as the last
    // real holder lets go.
    std::weak_ptr<TextAsset> notes = GizmoOf(o)->notes;
    E().Destroy(o);
    Frames(1);
    EXPECT_FALSE(notes.expired());  // the next instance finds it loaded
    tmpl.reset();
    // With the instance already gone, the template was the last holder. This fails if the
    // catalogue itself starts to keep a strong reference to the notes or to the template.
    EXPECT_TRUE(notes.expired());
}

TEST_F(TemplateTest, PlacementCanBeGivenInWorldSpace) {
    auto tmpl = Template("/Gizmo.template.json");
    SceneObject* parent = Make("Parent");
    parent->transform().SetPosition({10, 0, 0});
    // False takes the authored position as a world position. The object lands at x = 1 although
    // its parent is at 10, which makes its local x 1 - 10 = -9.
    SceneObject* asWorld = Instantiate(*tmpl, &parent->transform(), false);
    ASSERT_NE(asWorld, nullptr);
    EXPECT_NEAR(asWorld->transform().position().x, 1, 1e-5);
    EXPECT_NEAR(asWorld->transform().position().y, 2, 1e-5);

    // This overload replaces the authored placement with a world position and world angles. The
    // template's own turn of 90 degrees about z must therefore be gone, which the last check looks
    // at.
    SceneObject* placed = Instantiate(*tmpl, Vec3(4, 5, -2), Vec3(0, 0, 0), &parent->transform());
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(placed->transform().position().x, 4, 1e-5);
    EXPECT_NEAR(placed->transform().position().z, -2, 1e-5);
    EXPECT_NEAR(placed->transform().eulerAngles().z, 0, 1e-5);
}

// Sky holds two instances of one nested template. Star1 is given overrides and Star2 mostly shows
// the nested template's own values, so comparing the two tells an applied override from one that
// leaked into its neighbour.
TEST_F(TemplateTest, NestedInstancesTakeNameTransformActiveAndFieldOverrides) {
    SceneObject* sky = Instantiate(*Template("/Sky.template.json"));
    ASSERT_NE(sky, nullptr);
    SceneObject* star1 = Child(sky, "Star1");
    SceneObject* star2 = Child(sky, "Star2");
    ASSERT_TRUE(star1 && star2);
    EXPECT_EQ(star1->transform().localPosition(), Vec3(3, 0, 0));
    EXPECT_FALSE(star1->activeSelf());
    EXPECT_EQ(star2->transform().localPosition(), Vec3(0, 5, 0));  // the nested template's own placement
    EXPECT_TRUE(star2->activeSelf());

    EXPECT_EQ(Child(star1, "Glow")->GetComponent<TemplateProbe>()->value, 11);
    EXPECT_EQ(Child(star2, "Glow")->GetComponent<TemplateProbe>()->value, 5);

    // Inside an instance references are relative to its own root; an override's are the outer file's.
    TemplateGizmo* g1 = GizmoOf(star1);
    EXPECT_EQ(g1->label, "overridden");
    // Star2 lies outside Star1, so this path can only be resolved from the outer file's root. The
    // probe checked next stays within Star1, where a path starts at the instance itself.
    EXPECT_EQ(g1->target.get(), star2);
    EXPECT_EQ(g1->probe.get(), Child(star1, "Glow")->GetComponent<TemplateProbe>());
    EXPECT_EQ(GizmoOf(star2)->label, "star");
    EXPECT_EQ(GizmoOf(star2)->target.get(), Child(star2, "Glow"));
    // The outer file can also point at an object inside a nested instance, so the instance's
    // children must exist before the outer references are resolved.
    EXPECT_EQ(GizmoOf(sky)->target.get(), Child(star1, "Glow"));
}

TEST_F(TemplateTest, CloneRemapsReferencesInsideTheCopyAndKeepsOutsideOnes) {
    SceneObject* original = Instantiate(*Template("/Gizmo.template.json"));
    ASSERT_NE(original, nullptr);
    // Two children of one name: the copy must tell them apart.
    SceneObject* twinA = Make("Twin", original);
    SceneObject* twinB = Make("Twin", original);
    twinA->AddComponent<TemplateProbe>()->value = 100;
    twinB->AddComponent<TemplateProbe>()->value = 200;
    SceneObject* outside = Make("Outside");
    TemplateGizmo* g = GizmoOf(original);
    // One reference is moved to the second twin and one to an object outside the tree, giving the
    // clone a case it must remap and a case it must leave alone.
    g->probe = twinB->GetComponent<TemplateProbe>();
    g->self = outside;
    g->SetEnabled(false);

    SceneObject* holder = Make("Holder");
    holder->transform().SetPosition({0, 50, 0});
    // The copy keeps its local placement under the new parent, so in the world it stands 50 higher
    // than the original, which has no parent.
    SceneObject* copy = Clone(*original, &holder->transform());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->parentObject(), holder);
    EXPECT_EQ(copy->transform().localPosition(), original->transform().localPosition());

    TemplateGizmo* c = GizmoOf(copy);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->enabled());
    EXPECT_EQ(c->count, 42);
    EXPECT_EQ(c->target.get(), Child(copy, "Panel/Deep"));
    EXPECT_EQ(c->knobs[1].pointsAt.get(), Child(copy, "Panel/Deep"));
    ASSERT_EQ(copy->children().size(), 3u);
    // The children are Panel, Twin and Twin in that order, so index 2 is the copy of twinB. A path
    // cannot be used here because "Twin" names both; the value 200 confirms that it is not twinA,
    // which has 100.
    EXPECT_EQ(c->probe.get(), copy->children()[2]->GetComponent<TemplateProbe>());
    EXPECT_EQ(c->probe->value, 200);
    EXPECT_EQ(c->self.get(), outside);
    // Assets are shared between original and copy, unlike objects inside the tree, which get
    // counterparts of their own.
    EXPECT_EQ(c->notes, g->notes);
    EXPECT_FALSE(Child(copy, "Panel")->activeSelf());
}

TEST_F(TemplateTest, DumpWritesRelativeReferencesAndCataloguePathsAndReadsBack) {
    SceneObject* root = Instantiate(*Template("/Gizmo.template.json"));
    ASSERT_NE(root, nullptr);
    SceneObject* outside = Make("Outside");
    GizmoOf(root)->self = outside;

    // Index 0 of the root's components is the gizmo, and index 0 of its children is Panel.
    const nlohmann::json dump = WriteObjectTree(*root);
    const nlohmann::json& fields = dump["components"][0]["fields"];
    EXPECT_EQ(fields["target"], "Panel/Deep");
    // A component reference is written as the object's path, then # and the type name. A number
    // after a colon counts components of that type from zero, so ":1" below is Panel's second
    // probe, while the first goes without a number.
    EXPECT_EQ(fields["probe"], "Panel/Deep#TemplateProbe");
    EXPECT_EQ(fields["secondProbe"], "Panel#TemplateProbe:1");
    EXPECT_EQ(fields["knob"]["pointsAt"], "Panel");
    // The leading slash marks a path that starts at the scene's roots instead of at the dumped
    // object.
    EXPECT_EQ(fields["self"], "/Outside");
    EXPECT_EQ(fields["notes"], "Assets/Json/Notes.json");
    EXPECT_EQ(fields["speed"], 2.5);
    EXPECT_EQ(dump["children"][0]["active"], false);
    EXPECT_EQ(dump["children"][0]["components"][1]["enabled"], false);

    // The dump is itself a template (once the outside reference is dropped).
    nlohmann::json again = dump;
    again["components"][0]["fields"].erase("self");
    auto reparsed = ParseTemplate(again.dump(), "dump");
    ASSERT_NE(reparsed, nullptr);
    SceneObject* copy = Instantiate(*reparsed);
    ASSERT_NE(copy, nullptr);
    // Only the children are compared, because the roots differ: the copy was built without the
    // "self" reference that the first dump contains.
    EXPECT_EQ(WriteObjectTree(*copy)["children"], dump["children"]);
    EXPECT_EQ(GizmoOf(copy)->secondProbe.get(), Child(copy, "Panel")->components()[1].get());
}

TEST_F(TemplateTest, ABadTemplateIsReportedOnceAndLeavesNothingBehind) {
    struct Case {
        const char* what;
        const char* json;
        const char* message;
    };
    // Each template carries a valid probe before the fault: it must not wake up.
    const Case cases[] = {
        {"unknown component",
         R"({"name":"Root","children":[{"name":"Panel","components":[{"type":"TemplateProbe"},{"type":"Foo"}]}]})",
         "object 'Root/Panel': unknown component 'Foo'"},
        {"unknown field", R"({"name":"Root","components":[{"type":"TemplateProbe","fields":{"valu":1}}]})",
         "object 'Root': component 'TemplateProbe': unknown field 'valu'"},
        {"wrong type", R"({"name":"Root","components":[{"type":"TemplateProbe","fields":{"value":"seven"}}]})",
         "object 'Root': component 'TemplateProbe': field 'value': expected a whole number"},
        {"wrong type in a record of an array",
         R"({"name":"Root","components":[{"type":"TemplateProbe"},{"type":"TemplateGizmo","fields":{"knobs":[{"count":"x"}]}}]})",
         "object 'Root': component 'TemplateGizmo': field 'knobs[0].count': expected a whole number"},
        {"broken object reference",
         R"({"name":"Root","components":[{"type":"TemplateProbe"},{"type":"TemplateGizmo","fields":{"target":"Nope/Deep"}}]})",
         "object 'Root': component 'TemplateGizmo': field 'target': broken reference 'Nope/Deep'"},
        {"component of another type",
         R"({"name":"Root","components":[{"type":"TemplateGizmo","fields":{"probe":"Child"}}],
             "children":[{"name":"Child","components":[{"type":"TemplateTicker"}]}]})",
         "object 'Root': component 'TemplateGizmo': field 'probe': no component of the field's type on 'Child'"},
        {"missing asset",
         R"({"name":"Root","components":[{"type":"TemplateProbe"},{"type":"TemplateGizmo","fields":{"notes":"Assets/Json/Nothing.json"}}]})",
         "object 'Root': component 'TemplateGizmo': field 'notes': No asset found: Assets/Json/Nothing.json"},
        {"missing nested template",
         R"({"name":"Root","components":[{"type":"TemplateProbe"}],"children":[{"template":"/Nope.template.json","name":"X"}]})",
         "object 'Root/X': template '/Nope.template.json': No asset found"},
        {"call to an unknown method",
         R"({"name":"Root","components":[{"type":"TemplateProbe"},{"type":"Button","fields":{"onClick":[{"target":"Panel","method":"Bump"},{"target":"Panel","method":"Bumpp"}]}}],
             "children":[{"name":"Panel","components":[{"type":"TemplateProbe"}]}]})",
         "object 'Root': component 'Button': field 'onClick[1]': no method 'Bumpp' on 'Root/Panel'"},
        {"call to a component the target does not have",
         R"({"name":"Root","components":[{"type":"TemplateProbe"},{"type":"Button","fields":{"onClick":[{"target":".","component":"TemplateTicker","method":"Bump"}]}}]})",
         "object 'Root': component 'Button': field 'onClick[0]': no component 'TemplateTicker' on 'Root' for method 'Bump'"},
        {"animation event no component on its object declares",
         R"({"name":"Root","components":[{"type":"TemplateProbe"},{"type":"Animator","fields":{"controller":[{"name":"Idle","clip":{"events":[{"time":0,"function":"Bump"},{"time":0.5,"function":"Vanish"}]}}]}}]})",
         "object 'Root': component 'Animator': field 'controller[0].clip.events[1]': no method 'Vanish' on 'Root'"},
        {"bad nested override",
         R"({"name":"Root","components":[{"type":"TemplateProbe"}],"children":[{"template":"/Star.template.json","name":"S","overrides":{"Glow#TemplateProbe":{"valeu":1}}}]})",
         "object 'Root/S': override 'Glow#TemplateProbe': unknown field 'valeu'"},
    };
    // Made before the loop so that it is part of each case's starting object count and does not
    // look like something left behind.
    SceneObject* parent = Make("Parent");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsing succeeds for each of these texts, since they are well-formed JSON. The faults
        // come to light when the template is instantiated, and the name given here is the one that
        // opens the error line.
        auto tmpl = ParseTemplate(c.json, "templates/Bad.template.json");
        ASSERT_NE(tmpl, nullptr);
        logs.clear();
        const size_t before = E().LiveObjectCount();
        const int creates = g_probeCreates;
        EXPECT_EQ(Instantiate(*tmpl, &parent->transform()), nullptr);
        // Running a frame gives a leftover object the chance to show itself, by waking up or by
        // still being counted, before the checks below.
        Frames(1);
        EXPECT_EQ(E().LiveObjectCount(), before);
        EXPECT_EQ(parent->children().size(), 0u);
        EXPECT_EQ(g_probeCreates, creates);
        // Exactly one line: a fault must not set off further errors about the parts that depended
        // on it.
        EXPECT_EQ(ErrorCount(), 1);
        EXPECT_TRUE(Logged(std::string("Template 'templates/Bad.template.json': ") + c.message))
            << (logs.empty() ? std::string("(no log)") : logs.back().text);
    }
}

TEST_F(TemplateTest, AuthoredCallsRunTheDeclaredMethodWithTheirArgumentInInstancesAndClones) {
    // The first button call names no component, so Bump is looked for on the target object; the
    // second says which component it means. Root and Panel both have a probe, which makes a call
    // that reaches the wrong object visible.
    auto tmpl = ParseTemplate(R"({"name":"Root","components":[
        {"type":"Button","fields":{"onClick":[{"target":"Panel","method":"Bump","argKind":"int","int":5},
                                              {"target":"Panel","component":"TemplateProbe","method":"Say","argKind":"string","string":"hi"}]}},
        {"type":"Animator","fields":{"controller":[{"name":"Idle","clip":{"length":1,"events":[{"time":0,"function":"Bump","argKind":"int","int":2}]}}]}},
        {"type":"TemplateProbe"}],
      "children":[{"name":"Panel","components":[{"type":"TemplateProbe"}]}]})",
                              "templates/Calls.template.json");
    ASSERT_NE(tmpl, nullptr);
    SceneObject* root = Instantiate(*tmpl);
    ASSERT_NE(root, nullptr);
    TemplateProbe* panel = Child(root, "Panel")->GetComponent<TemplateProbe>();
    // Press runs both calls at once and no frame is needed, whereas the animation event at time 0
    // waits for the frame below.
    root->GetComponent<Button>()->Press();
    EXPECT_EQ(panel->value, 5);
    EXPECT_EQ(panel->said, "hi");
    Frames(1);  // the animation event calls its own object
    EXPECT_EQ(root->GetComponent<TemplateProbe>()->value, 2);

    // A copy's calls point into the copy (whose probe starts from the original's value).
    SceneObject* copy = Clone(*root);
    ASSERT_NE(copy, nullptr);
    copy->GetComponent<Button>()->Press();
    // The copied probe starts at 5 and the copied button adds 5, giving 10. Had the call still
    // pointed at the original, the copy would be at 5 and the original at 10.
    EXPECT_EQ(Child(copy, "Panel")->GetComponent<TemplateProbe>()->value, 10);
    EXPECT_EQ(panel->value, 5);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(TemplateTest, AMissingOrDamagedPictureOrSoundLeavesItsFieldEmptyWithOneErrorLine) {
    // A second root lists a picture with no file and a sound whose file is not a sound.
    const std::filesystem::path root = dataDir / "media";
    // Creates the media folder along with audio. No pictures folder is made, so the file listed
    // for Gone.png does not exist.
    std::filesystem::create_directories(root / "audio");
    std::ofstream(root / "catalog.json") << R"({"assets":[
        {"path":"Assets/Sprites/Gone.png","file":"pictures/Gone.png","label":"Sprites","kind":"sprite"},
        {"path":"Assets/Audios/Broken.ogg","file":"audio/Broken.ogg","label":"Audios","kind":"audio"}]})";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // catalogue opens the folder.
    std::ofstream(root / "audio/Broken.ogg") << "not a sound";
    RegisterMediaLoaders(*catalog);
    // SetUp opened the catalogue with the first root alone; this call lists both, so that the new
    // entries can be found.
    ASSERT_TRUE(catalog->Open({std::string(TOBBI_SOURCE_DIR) + "/tests/data/catalog", root}));
    auto tmpl = ParseTemplate(R"({"name":"Root","components":[
        {"type":"SpriteRenderer","fields":{"sprite":"Assets/Sprites/Gone.png"}},
        {"type":"AudioSource","fields":{"clip":"Assets/Audios/Broken.ogg"}},
        {"type":"TemplateProbe","fields":{"value":3}}]})",
                              "templates/Media.template.json");
    ASSERT_NE(tmpl, nullptr);
    logs.clear();
    SceneObject* first = Instantiate(*tmpl);
    // The instance is still built, unlike in the "missing asset" case above. An address the
    // catalogue does not list fails the whole template, while a listed asset whose file is absent
    // or unreadable costs just its own field.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetComponent<SpriteRenderer>()->sprite, nullptr);
    EXPECT_EQ(first->GetComponent<AudioSource>()->clip(), nullptr);
    EXPECT_EQ(first->GetComponent<TemplateProbe>()->value, 3);
    EXPECT_EQ(CountLogged("Template 'templates/Media.template.json': object 'Root': component 'SpriteRenderer': "
                          "field 'sprite': File 'pictures/Gone.png' of 'Assets/Sprites/Gone.png' was not found"),
              1);
    EXPECT_EQ(CountLogged("component 'AudioSource': field 'clip': Could not load 'Assets/Audios/Broken.ogg'"), 1);

    // Later instances say nothing new; records read from JSON degrade the same way.
    logs.clear();
    // The same two assets are still unavailable, but their errors were logged with the first
    // instance and are not repeated.
    ASSERT_NE(Instantiate(*tmpl), nullptr);
    EXPECT_EQ(ErrorCount(), 0);
    struct Tile {
        std::shared_ptr<Sprite> picture;
        int order = 0;
        void Fields(FieldVisitor& v) {
            v("picture", picture);
            v("order", order);
        }
    } tile;
    std::string error;
    // The absent picture does not make the read fail: it goes to the log, and the fields after it
    // are still filled.
    EXPECT_TRUE(FromJson(R"({"picture":"Assets/Sprites/Gone.png","order":4})", tile, &error)) << error;
    EXPECT_EQ(tile.order, 4);
    // Since logs were cleared after the first instance, this line comes from reading the record,
    // even though the same picture had been reported before for the template.
    EXPECT_EQ(CountLogged("field 'picture': File 'pictures/Gone.png' of 'Assets/Sprites/Gone.png' was not found"), 1);
}

TEST_F(TemplateTest, ScenesBuildFromTheirFilesWithReferencesAcrossRoots) {
    // Must come before the first load, as it is what lets the scene list's paths be built through
    // the catalogue.
    InstallTemplateSceneBuilder(E(), *catalog);
    E().scenes().SetBuildList({"scenes/Test.scene.json", "scenes/Missing.scene.json"});
    E().scenes().LoadSceneAsync(0);
    // The load is asynchronous, and one frame is enough for the new scene to be active with its
    // objects in place.
    Frames(1);
    Scene* scene = E().scenes().ActiveScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->roots().size(), 3u);
    SceneObject* panel = scene->Find("Canvas/Panel");
    ASSERT_NE(panel, nullptr);
    TemplateGizmo* manager = GizmoOf(scene->Find("Manager"));
    ASSERT_NE(manager, nullptr);
    // Manager and Canvas are separate roots, so this reference can only be resolved against the
    // scene as a whole.
    EXPECT_EQ(manager->target.get(), panel);
    EXPECT_EQ(manager->probe->value, 3);
    EXPECT_EQ(GizmoOf(scene->Find("Star"))->label, "star");

    E().scenes().LoadSceneAsync(1);
    Frames(1);
    EXPECT_TRUE(Logged("Scene 'scenes/Missing.scene.json': file not found"));
    // A scene whose file is missing still takes over: the earlier scene's three roots are gone and
    // the active scene exists but is empty.
    EXPECT_TRUE(E().scenes().ActiveScene()->roots().empty());
}

TEST_F(TemplateTest, RecordsFillFromJsonTextByFieldName) {
    struct Row {
        std::string categoryName;
        int order = -1;
        // The defaults differ from the values in the JSON below, so a field that was skipped
        // cannot pass for one that was read.
        std::vector<std::string> tags;
        Color color = Color::Black();
        void Fields(FieldVisitor& v) {
            v("categoryName", categoryName);
            v("order", order);
            v("tags", tags);
            v("color", color);
        }
    };
    Row row;
    std::string error;
    EXPECT_TRUE(FromJson(R"({"categoryName":"Letters","order":2,"tags":["a","b"]})", row, &error)) << error;
    EXPECT_EQ(row.categoryName, "Letters");
    EXPECT_EQ(row.order, 2);
    EXPECT_EQ(row.tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(row.color, Color::Black());  // missing: keeps its default

    // What can be read is read; the rest is named.
    Row other;
    // Two faults in one text: a key that no field has, and true where a number is wanted. Reading
    // goes on after each, so the returned error names both and the good field is filled all the
    // same.
    EXPECT_FALSE(FromJson(R"({"categoryName":"Shapes","colour":[1,0,0],"order":true})", other, &error));
    EXPECT_EQ(other.categoryName, "Shapes");
    EXPECT_NE(error.find("unknown field 'colour'"), std::string::npos) << error;
    EXPECT_NE(error.find("field 'order': expected a whole number"), std::string::npos) << error;
    EXPECT_FALSE(FromJson("{not json", other, &error));
    // An exact match, although the string still held the previous call's message: a failed read
    // replaces the text instead of adding to it.
    EXPECT_EQ(error, "not valid JSON");
}

TEST_F(TemplateTest, ComponentsAreAddedByRegisteredName) {
    SceneObject* o = Make("o");
    // The function returns a base pointer. The cast gives null both for a failed creation and for
    // a component of another type, so the one check below covers the two.
    auto* ticker = dynamic_cast<TemplateTicker*>(AddComponentByName(*o, "TemplateTicker"));
    ASSERT_NE(ticker, nullptr);
    Frames(2);
    EXPECT_EQ(ticker->updates, 2);  // created by name, it still joins the update list
    EXPECT_EQ(AddComponentByName(*o, "NoSuchThing"), nullptr);
    EXPECT_TRUE(Logged("Unknown component type 'NoSuchThing'"));
    const auto names = RegisteredComponentNames();
    // The name is listed although this test made no gizmo: registering a type is enough, without
    // an instance.
    EXPECT_NE(std::find(names.begin(), names.end(), "TemplateGizmo"), names.end());
}

}  // namespace template_test
