// Keyframed clips, the animator played by state name, animation events and field tracks.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TestWorld.h"
#include "engine/content/Catalog.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/content/FieldSetter.h"
#include "engine/content/Fields.h"

namespace animator_test {

using namespace engine;

namespace {

// The mode belongs to the segment that starts at this key: a Step key at 1 followed by a key at 2
// holds its value from 1 up to 2.
Keyframe Key(float time, std::vector<float> value, Interpolation mode = Interpolation::Linear) {
    Keyframe k;
    k.time = time;
    k.value = std::move(value);
    k.interpolation = mode;
    return k;
}

// Leaves value empty, so SampleTrack finds no numbers in such a key; only tracks on asset fields
// can use it.
Keyframe AssetKey(float time, std::string asset) {
    Keyframe k;
    k.time = time;
    k.asset = std::move(asset);
    return k;
}

AnimationTrack Track(std::string path, std::string property, std::vector<Keyframe> keys) {
    return {std::move(path), std::move(property), std::move(keys)};
}

AnimationEvent Ev(float time, std::string function) {
    AnimationEvent e;
    e.time = time;
    e.function = std::move(function);
    return e;
}

// The clip name is copied from s.name, not from the parameter, which has already been moved from
// at that point. An empty next means no state follows.
AnimatorState State(std::string name, float length, bool loop, std::vector<AnimationTrack> tracks,
                    std::vector<AnimationEvent> events = {}, std::string next = "") {
    AnimatorState s;
    s.name = std::move(name);
    s.clip.name = s.name;
    s.clip.length = length;
    s.clip.loop = loop;
    s.clip.tracks = std::move(tracks);
    s.clip.events = std::move(events);
    s.next = std::move(next);
    return s;
}

struct FakeSprite {
    std::string path;
};

// Stands in for renderers others write: fields of every kind a track can reach, plus some it cannot.
struct Tinted : Component {
    // Lets a track address this component by name, as in "Tinted.alpha".
    TOBBI_COMPONENT(Tinted)
    enum class Mode { A, B, C };
    std::string label;
    std::vector<float> list;
    Color tint = Color::White();
    float alpha = 1;
    bool flag = false;
    int count = 0;
    Mode mode = Mode::A;
    Vec2 offset{};
    std::shared_ptr<FakeSprite> sprite;
    // The strings given here are what the part after the dot in a track property is matched
    // against. label and list are listed too, so the tests can show that a field may be visible
    // and still be refused.
    void Fields(FieldVisitor& v) override {
        v("label", label);
        v("list", list);
        v("tint", tint);
        v("alpha", alpha);
        v("flag", flag);
        v("count", count);
        v("mode", mode);
        v("offset", offset);
        v("sprite", sprite);
    }
};

// Declares the methods the clips below call (but not "MissingMethod"); records calls and runs a
// hook on each.
struct Listener : Component {
    TOBBI_COMPONENT(Listener)
    std::vector<std::string> calls;
    std::function<void(std::string_view)> hook;
    void Fields(FieldVisitor& v) override {
        // The lambda keeps name as a plain pointer, which is fine because the names are string
        // literals and outlive the component. A clip that calls a method not in this list gets an
        // error report instead of a call.
        for (const char* name : {"AfterVanish", "Begin", "Beyond", "Drop", "Early", "End", "IdleStart", "Late",
                                 "OnLoadingAnimationComplete", "OnLoadingAnimationStart", "Replay", "RiseStart",
                                 "Skipped", "SlideStart", "Tap", "TooLate", "Vanish"})
            v.Method(name, [this, name](const MethodArg& arg) { Record(name, arg); });
    }
    // An int or string argument is appended after a colon, so Tap with 3 is stored as "Tap:3".
    // Other kinds leave the bare name.
    void Record(std::string_view name, const MethodArg& arg) {
        std::string entry(name);
        if (arg.kind == MethodArg::Kind::Int) entry += ":" + std::to_string(arg.i);
        if (arg.kind == MethodArg::Kind::String) entry += ":" + arg.s;
        calls.push_back(entry);
        // Runs after the call is stored, so a hook that destroys or replays something still leaves
        // its own event in calls.
        if (hook) hook(name);
    }
    // Matches whole entries: "Tap:3" does not count towards "Tap".
    long Count(const std::string& name) const { return std::count(calls.begin(), calls.end(), name); }
};

class AnimatorTest : public TestWorld {
protected:
    // An object with a listener for events and an animator over `states`.
    Animator* Animate(std::vector<AnimatorState> states, std::string defaultState = "") {
        // Each call overwrites object and listener, so a test that animates twice must save
        // whatever it still needs from the first. Children and further components may be added
        // after this returns, as long as that happens before the first frame.
        object = Make("hero");
        listener = object->AddComponent<Listener>();
        Animator* a = object->AddComponent<Animator>();
        a->controller = std::move(states);
        a->defaultState = std::move(defaultState);
        return a;
    }
    SceneObject* object = nullptr;
    Listener* listener = nullptr;
};

}  // namespace

TEST(AnimationSampling, InterpolatesBetweenKeysAndHoldsOutside) {
    // Keys and events are out of order on purpose, and one event lies before the clip starts, to
    // give Prepare something to repair.
    AnimationTrack t = Track("", "position",
                             {Key(2, {20, 0}, Interpolation::Smooth), Key(0, {0, 10}), Key(3, {0, 0}),
                              Key(1, {10, 20}, Interpolation::Step)});
    AnimationClip clip;
    clip.tracks = {t};
    clip.events = {Ev(2.5f, "Late"), Ev(-1, "Early")};
    clip.Prepare();  // sorts keys and events, takes the length from the last key
    EXPECT_FLOAT_EQ(clip.length, 3);
    EXPECT_EQ(clip.events.front().function, "Early");
    EXPECT_FLOAT_EQ(clip.events.front().time, 0);  // pulled into the clip, so it can be crossed
    // A length that is already set is kept, and the event at 4 is pulled back to it. Without that
    // the event could never be reached.
    AnimationClip timed;
    timed.length = 1;
    timed.events = {Ev(4, "Beyond")};
    timed.Prepare();
    EXPECT_FLOAT_EQ(timed.length, 1);
    EXPECT_FLOAT_EQ(timed.events[0].time, 1);

    struct Case {
        float time;
        float x, y;
        bool stepped = false;
    };
    // At 2.25 the smooth segment is a quarter done: 3·0.25² − 2·0.25³ = 0.15625, so x = 20 · (1 −
    // 0.15625) = 16.875. The last row repeats t = 0.5 with stepping forced and gets the first key
    // back instead of the halfway point.
    const Case cases[] = {
        {-1, 0, 10},    {0, 0, 10},          {0.5f, 5, 15},       {1, 10, 20},  // linear segment
        {1.5f, 10, 20}, {1.99f, 10, 20},                                        // step segment holds
        {2, 20, 0},     {2.25f, 16.875f, 0}, {2.5f, 10, 0},                     // smooth: ease in and out
        {3, 0, 0},      {7, 0, 0},           {0.5f, 0, 10, true},               // after the end; forced step
    };
    for (const Case& c : cases) {
        float out[4] = {};
        // The return value is the number of parts written to out, here x and y.
        ASSERT_EQ(SampleTrack(clip.tracks[0], c.time, out, c.stepped), 2);
        EXPECT_FLOAT_EQ(out[0], c.x) << "t=" << c.time;
        EXPECT_FLOAT_EQ(out[1], c.y) << "t=" << c.time;
    }

    // The narrowest key sets the part count; a track without values samples nothing.
    float out[4];
    EXPECT_EQ(SampleTrack(Track("", "scale", {Key(0, {1, 2, 3}), Key(1, {4})}), 0, out), 1);
    EXPECT_EQ(SampleTrack(Track("", "scale", {AssetKey(0, "a.png")}), 0, out), 0);
    EXPECT_EQ(SampleTrack(Track("", "scale", {}), 0, out), 0);
}

TEST(AnimationSampling, TrackPropertiesParse) {
    EXPECT_EQ(ParseTrackProperty("uniformScale").target, TrackTarget::UniformScale);
    EXPECT_EQ(ParseTrackProperty("active").target, TrackTarget::Active);
    const TrackProperty f = ParseTrackProperty("SpriteRenderer.color");
    EXPECT_EQ(f.target, TrackTarget::Field);
    EXPECT_EQ(f.component, "SpriteRenderer");
    EXPECT_EQ(f.field, "color");
    // Names are case-sensitive, so "Position" fails, and a dotted name needs text on both sides of
    // the dot.
    for (const char* bad : {"", "wobble", ".color", "SpriteRenderer.", "Position"})
        EXPECT_EQ(ParseTrackProperty(bad).target, TrackTarget::Invalid) << bad;
}

TEST_F(AnimatorTest, TransformTracksFollowTheirKeysFrameByFrame) {
    Animate({State("Wave", 1, false,
                   {Track("", "position", {Key(0, {0, 0, 0}), Key(1, {4, 8, 0})}),
                    Track("Arm", "scaleX", {Key(0, {1}, Interpolation::Step), Key(0.5f, {2})}),
                    Track("Arm", "rotation", {Key(0, {0}), Key(1, {90})}),
                    Track("Arm/Hand", "uniformScale", {Key(0, {1}), Key(1, {3})}),
                    Track("Arm/Hand", "positionY", {Key(0, {0}), Key(1, {-2})}),
                    Track("Badge", "active", {Key(0, {1}), Key(0.5f, {0})})})});
    // Made after the animator but before any frame, so the track paths are looked up no earlier
    // than the first update. "Arm/Hand" walks down by child name.
    SceneObject* arm = Make("Arm", object);
    SceneObject* hand = Make("Hand", arm);
    SceneObject* badge = Make("Badge", object);
    // Only y has a track on this object; the odd x of 7 is there to reveal a track that overwrites
    // the whole position.
    hand->transform().SetLocalPosition({7, 1, 5});

    struct Expect {
        float x, y, armScaleX, armRot, handScale, handY;
        bool badgeActive;
    };
    // Frames of 0.25 s: the first evaluates the start, each later one advances a quarter; past the
    // end the last frame holds.
    const Expect frames[] = {
        {0, 0, 1, 0, 1, 0, true},    {1, 2, 1, 22.5f, 1.5f, -0.5f, true},
        {2, 4, 2, 45, 2, -1, false}, {3, 6, 2, 67.5f, 2.5f, -1.5f, false},
        {4, 8, 2, 90, 3, -2, false}, {4, 8, 2, 90, 3, -2, false},
    };
    // Entry i is the pose at i · 0.25 s. For the third, t = 0.5 gives position (2, 4), rotation 45
    // and hand scale 2; the arm's step key has just been passed, so its scale jumps from 1 to 2.
    for (size_t i = 0; i < std::size(frames); ++i) {
        Frames(1, 0.25);
        const Expect& e = frames[i];
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_FLOAT_EQ(object->transform().localPosition().x, e.x);
        EXPECT_FLOAT_EQ(object->transform().localPosition().y, e.y);
        EXPECT_FLOAT_EQ(arm->transform().localScale().x, e.armScaleX);
        EXPECT_FLOAT_EQ(arm->transform().localScale().y, 1);
        EXPECT_FLOAT_EQ(arm->transform().localEulerAngles().z, e.armRot);
        EXPECT_FLOAT_EQ(hand->transform().localScale().x, e.handScale);
        EXPECT_FLOAT_EQ(hand->transform().localScale().y, e.handScale);
        EXPECT_FLOAT_EQ(hand->transform().localPosition().y, e.handY);
        EXPECT_FLOAT_EQ(hand->transform().localPosition().x, 7);  // parts a track does not name stay
        EXPECT_EQ(badge->activeSelf(), e.badgeActive);
    }
}

TEST_F(AnimatorTest, FirstAndLastFrameEventsOfAClipFireOnce) {
    // The transition pattern: its close calls one method on its first frame and one on its last,
    // and its initial zero-length state reports completion once.
    Animator* a = Animate(
        {State("ClosedIdle", 0, false, {}, {Ev(0, "OnLoadingAnimationComplete")}),
         State("Close", 0.5f, false, {}, {Ev(0, "OnLoadingAnimationStart"), Ev(0.5f, "OnLoadingAnimationComplete")})},
        "ClosedIdle");
    std::vector<std::string> finished;
    a->stateFinished.Subscribe([&](std::string_view s) { finished.emplace_back(s); });
    // A zero-length state is both started and finished by its first frame. The other nine frames
    // must add neither an event nor a second stateFinished.
    Frames(10);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"OnLoadingAnimationComplete"}));

    listener->calls.clear();
    a->Play("Close");
    // The first frame after Play evaluates time 0 without advancing, so just the opening event
    // fires.
    Frames(1, 0.1);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"OnLoadingAnimationStart"}));
    Frames(20, 0.1);  // 0.1 s frames do not land exactly on the end
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"OnLoadingAnimationStart", "OnLoadingAnimationComplete"}));
    EXPECT_EQ(finished, (std::vector<std::string>{"ClosedIdle", "Close"}));
    // A finished state stays current and holds its last pose, but no longer counts as playing.
    // Code that waits for the end should use IsPlaying or stateFinished, not CurrentState.
    EXPECT_FALSE(a->IsPlaying("Close"));
    EXPECT_EQ(a->CurrentState(), "Close");
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 1);
}

TEST_F(AnimatorTest, LoopingEventsFireOncePerLoopEvenWhenAFrameSpansLoops) {
    AnimationEvent tap = Ev(0.25f, "Tap");
    tap.argKind = "int";
    tap.intArg = 3;
    Animator* a = Animate({State("Tap", 0.5f, true, {}, {Ev(0.5f, "End"), tap, Ev(0, "Begin")})});
    Frames(1, 0.125);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"Begin"}));
    // At each wrap End fires before Begin, because the end of one loop and the start of the next
    // are the same instant. The clip stops exactly on 1.0 s, so the last Begin has already fired.
    Frames(8, 0.125);  // up to 1.0 s: two whole loops
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"Begin", "Tap:3", "End", "Begin", "Tap:3", "End", "Begin"}));
    EXPECT_TRUE(a->IsPlaying("Tap"));

    listener->calls.clear();
    a->SetSpeed(10);
    // The clip runs from 1.0 s to 2.25 s. The Begin at 1.0 s was delivered in the previous frame
    // and is not repeated, so the list opens with Tap. The loop ends 0.25 s into 0.5 s, a
    // normalized time of 0.5.
    Frames(1, 0.125);  // 1.25 s of clip in one frame: two and a half loops
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"Tap:3", "End", "Begin", "Tap:3", "End", "Begin", "Tap:3"}));
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.5f);
}

TEST_F(AnimatorTest, PlaySwitchesByNameAndRestarts) {
    Animator* a =
        Animate({State("Slide", 1, false, {Track("", "positionX", {Key(0, {0}), Key(1, {10})})}, {Ev(0, "SlideStart")}),
                 State("Rise", 1, false, {Track("", "positionY", {Key(0, {0}), Key(1, {10})})}, {Ev(0, "RiseStart")})},
                "Rise");
    EXPECT_TRUE(a->HasState("Slide"));
    EXPECT_FALSE(a->HasState("Fly"));
    a->Play("Slide");  // before the first update: wins over the default state
    // Three frames evaluate 0, 0.25 and 0.5 s, so x is halfway to 10.
    Frames(3, 0.25);
    EXPECT_FLOAT_EQ(object->transform().localPosition().x, 5);
    EXPECT_EQ(listener->Count("RiseStart"), 0);

    a->Play("Rise");
    EXPECT_EQ(a->CurrentState(), "Rise");
    EXPECT_TRUE(a->IsPlaying("Rise"));
    Frames(3, 0.25);
    EXPECT_FLOAT_EQ(object->transform().localPosition().y, 5);
    EXPECT_FLOAT_EQ(object->transform().localPosition().x, 5);  // the old state no longer drives x

    a->Play("Rise");  // the same state again starts over
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(object->transform().localPosition().y, 0);
    EXPECT_EQ(listener->Count("RiseStart"), 2);

    // The second argument is where to start within the clip. The next frame shows that very point
    // (x = 5) and only the one after it moves on to 0.75.
    a->Play("Slide", 0.5f);
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.5f);
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(object->transform().localPosition().x, 5);
    EXPECT_EQ(listener->Count("SlideStart"), 1);  // its start event lies before the start point
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.75f);
}

TEST_F(AnimatorTest, BadNamesAreReportedOnceAndChangeNothing) {
    Animator* a =
        Animate({State("Bounce", 1, true,
                       {Track("", "uniformScale", {Key(0, {1}), Key(1, {2})}), Track("", "wobble", {Key(0, {1})}),
                        Track("Ghost", "position", {Key(0, {1})}), Track("", "Missing.tint", {Key(0, {1})}),
                        Track("", "Tinted.nothing", {Key(0, {1})}), Track("", "Tinted.label", {Key(0, {1})}),
                        Track("", "Tinted.alpha", {AssetKey(0, "a.png")})},
                       {Ev(0.5f, "MissingMethod")})});
    // Added so that the Tinted tracks fail on their field or their keys and not for want of the
    // component.
    object->AddComponent<Tinted>();
    a->Play("Nope");
    Frames(40, 0.125);  // five loops
    // Asked for a second time to show that a repeated bad name is not logged again.
    a->Play("Nope");
    Frames(2, 0.125);

    EXPECT_EQ(CountLogged("no state 'Nope'"), 1);
    EXPECT_EQ(CountLogged("'MissingMethod'"), 1);
    EXPECT_EQ(CountLogged("unknown property"), 1);
    EXPECT_EQ(CountLogged("no such child"), 1);
    EXPECT_EQ(CountLogged("no Missing component"), 1);
    EXPECT_EQ(CountLogged("no animatable field 'nothing'"), 1);
    EXPECT_EQ(CountLogged("no animatable field 'label'"), 1);
    EXPECT_EQ(CountLogged("keys without values"), 1);
    // No default state was given, so the first one in the list plays, and neither Play("Nope")
    // call disturbed it.
    EXPECT_EQ(a->CurrentState(), "Bounce");
    // 42 frames make 41 steps of 0.125 s, or 5.125 s. That is 0.125 into the sixth loop, and the
    // scale runs from 1 to 2 over one second.
    EXPECT_FLOAT_EQ(object->transform().localScale().x, 1.125f);  // the good track still plays
}

TEST_F(AnimatorTest, ComponentFieldTracksGoThroughTheFieldList) {
    Animator* a = Animate({State(
        "Glow", 1, false,
        {Track("", "Tinted.tint", {Key(0, {1, 0, 0, 1}), Key(1, {0, 0, 1, 0})}),
         Track("", "Tinted.alpha", {Key(0, {0}), Key(1, {1})}),
         Track("", "Tinted.flag", {Key(0, {0}), Key(0.5f, {1})}),  // bools step
         Track("", "Tinted.mode", {Key(0, {0}), Key(1, {2})}), Track("", "Tinted.offset", {Key(0, {2}), Key(1, {4})}),
         Track("", "Tinted.sprite", {AssetKey(0, "open.png"), AssetKey(0.5f, "shut.png")})})});
    auto* t = object->AddComponent<Tinted>();
    t->offset = {0, 9};
    std::vector<std::string> resolved;
    // The animator passes the type the field holds, which lets a resolver refuse a mismatch. The
    // void pointer it returns must really point to that type.
    a->SetAssetResolver([&](const std::string& path, std::type_index type) -> std::shared_ptr<void> {
        resolved.push_back(path);
        if (type != typeid(FakeSprite)) return nullptr;
        return std::make_shared<FakeSprite>(FakeSprite{path});
    });

    Frames(1, 0.25);
    EXPECT_EQ(t->tint, Color(1, 0, 0, 1));
    EXPECT_FALSE(t->flag);
    ASSERT_TRUE(t->sprite);
    EXPECT_EQ(t->sprite->path, "open.png");
    Frames(1, 0.25);
    // A quarter of the way from (1, 0, 0, 1) to (0, 0, 1, 0); each channel, alpha included, is
    // interpolated by itself.
    EXPECT_EQ(t->tint, Color(0.75f, 0, 0.25f, 0.75f));
    EXPECT_FLOAT_EQ(t->alpha, 0.25f);
    // Keys of 0 at 0 s and 1 at 0.5 s would blend to 0.5 here; the flag keeps the earlier key
    // until the later one is reached.
    EXPECT_FALSE(t->flag);
    EXPECT_EQ(t->mode, Tinted::Mode::B);  // 0.5 rounds up
    EXPECT_FLOAT_EQ(t->offset.x, 2.5f);
    EXPECT_FLOAT_EQ(t->offset.y, 9);  // one-number keys leave y alone
    Frames(1, 0.25);
    EXPECT_TRUE(t->flag);
    EXPECT_EQ(t->sprite->path, "shut.png");
    Frames(5, 0.25);
    EXPECT_EQ(t->mode, Tinted::Mode::C);
    EXPECT_EQ(t->tint, Color(0, 0, 1, 0));
    // Both sprites are loaded up front and reused, so passing a key during play costs no lookup.
    EXPECT_EQ(resolved, (std::vector<std::string>{"open.png", "shut.png"}));  // once, at the start
}

TEST_F(AnimatorTest, SpriteKeysUseTheDefaultResolverAndReportMisses) {
    // The animator below gets no resolver of its own, so this default one answers for it.
    SetDefaultAssetResolver([](const std::string& path, std::type_index) -> std::shared_ptr<void> {
        if (path == "gone.png") return nullptr;
        return std::make_shared<FakeSprite>(FakeSprite{path});
    });
    Animate(
        {State("Blink", 1, false, {Track("", "Tinted.sprite", {AssetKey(0, "eye.png"), AssetKey(0.5f, "gone.png")})})});
    auto* t = object->AddComponent<Tinted>();
    Frames(1, 0.25);
    ASSERT_TRUE(t->sprite);
    EXPECT_EQ(t->sprite->path, "eye.png");
    Frames(2, 0.25);
    // A key whose asset was not found clears the field when it is reached at 0.5 s; the previous
    // sprite does not linger.
    EXPECT_FALSE(t->sprite);
    EXPECT_TRUE(Logged("asset 'gone.png' not found"));
}

TEST_F(AnimatorTest, WithoutAResolverSpriteKeysComeFromTheContentCatalogue) {
    TempFolder root("tobbi-anim-catalog");
    std::ofstream(root.path() / "eye.fake") << "eye";
    // A track key names the "path", while the loader is handed the "file". The sprite ending up as
    // "eye.fake" therefore proves that the lookup went through the catalogue.
    std::ofstream(root.path() / "catalog.json")
        << R"({"assets": [{"path": "Assets/Sprites/eye.png", "file": "eye.fake", "label": "Sprites", "kind": "fake"}]})";
    Catalog& catalog = E().Module<Catalog>();
    // The kind must equal the "kind" in the JSON, and the type must be the one the sprite field
    // asks for.
    catalog.RegisterAssetLoader("fake", typeid(FakeSprite), [](const std::filesystem::path& file, const CatalogEntry&) {
        // The cast to void shares ownership with the original pointer, so the sprite is still
        // destroyed as a FakeSprite.
        return std::static_pointer_cast<void>(std::make_shared<FakeSprite>(FakeSprite{file.filename().string()}));
    });
    ASSERT_TRUE(catalog.Open({root.path()}));
    Animate({State("Look", 1, false, {Track("", "Tinted.sprite", {AssetKey(0, "Assets/Sprites/eye.png")})})});
    auto* t = object->AddComponent<Tinted>();
    Frames(1, 0.25);
    ASSERT_TRUE(t->sprite);
    EXPECT_EQ(t->sprite->path, "eye.fake");
    EXPECT_FALSE(Logged("no asset resolver"));
}

TEST(FieldSetter, SetsOnlyFieldsOfAFittingKind) {
    Tinted t;
    t.list = {1, 2};
    struct Case {
        const char* field;
        FieldValue value;
        bool ok;
    };
    // Accepted values come first, so the checks after the loop also show that the refused ones
    // left alpha and sprite untouched. The tint value carries three parts, so the 0 in fourth
    // place is ignored and alpha stays at the 1 of white.
    const Case cases[] = {
        {"alpha", FieldValue::Number(0.5f), true},
        {"tint", FieldValue{{0.1f, 0.2f, 0.3f, 0}, 3}, true},  // rgb only
        {"mode", FieldValue::Number(2), true},
        {"count", FieldValue::Number(6.6f), true},
        {"flag", FieldValue::Of(true), true},
        {"sprite", FieldValue::Asset(std::make_shared<FakeSprite>(FakeSprite{"x"})), true},
        {"label", FieldValue::Number(1), false},
        {"list", FieldValue::Number(1), false},
        {"nothing", FieldValue::Number(1), false},
        {"alpha", FieldValue::Asset(nullptr), false},
        {"sprite", FieldValue::Number(1), false},
        {"alpha", FieldValue{}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(SetField(t, c.field, c.value), c.ok) << c.field;
    EXPECT_FLOAT_EQ(t.alpha, 0.5f);
    EXPECT_EQ(t.tint, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(t.mode, Tinted::Mode::C);
    // 6.6 is rounded to the nearest integer, not cut down to 6.
    EXPECT_EQ(t.count, 7);
    EXPECT_TRUE(t.flag);
    ASSERT_TRUE(t.sprite);
    EXPECT_EQ(t.sprite->path, "x");
    EXPECT_EQ(t.list, (std::vector<float>{1, 2}));
}

TEST_F(AnimatorTest, FieldBindingGoesInertWithItsComponent) {
    auto* t = Make("o")->AddComponent<Tinted>();
    const FieldBinding alpha = FieldBinding::Find(*t, "alpha");
    ASSERT_EQ(alpha.kind(), FieldKind::Float);
    EXPECT_TRUE(alpha.Set(FieldValue::Number(0.3f)));
    EXPECT_FLOAT_EQ(t->alpha, 0.3f);
    // The frame that follows lets the destruction finish. From then on t must not be used, while
    // the binding notices that its component is gone and returns false instead of writing.
    E().Destroy(t);
    Frames(1);
    EXPECT_FALSE(alpha.Set(FieldValue::Number(0.9f)));
}

TEST_F(AnimatorTest, NextStateFollowsWhenANonLoopingClipEnds) {
    Animator* a =
        Animate({State("Pop", 0.25f, false, {Track("", "uniformScale", {Key(0, {0}), Key(0.25f, {1})})}, {}, "Idle"),
                 State("Idle", 1, true, {Track("", "rotation", {Key(0, {0}), Key(1, {360})})}, {Ev(0, "IdleStart")}),
                 State("Lost", 0.25f, false, {}, {}, "Nowhere")},
                "Pop");
    std::vector<std::string> finished;
    a->stateFinished.Subscribe([&](std::string_view s) { finished.emplace_back(s); });
    Frames(3, 0.125);  // start, half, end of Pop
    EXPECT_EQ(finished, (std::vector<std::string>{"Pop"}));
    EXPECT_EQ(a->CurrentState(), "Idle");
    // The closing pose of Pop is applied before the switch, so the scale reaches exactly 1 even
    // though Idle is current by the end of that frame.
    EXPECT_FLOAT_EQ(object->transform().localScale().x, 1);
    Frames(3, 0.125);  // Idle starts on the next frame, then turns
    EXPECT_EQ(listener->Count("IdleStart"), 1);
    // Idle has been evaluated at 0, 0.125 and 0.25 s: a quarter of 360 degrees.
    EXPECT_FLOAT_EQ(object->transform().localEulerAngles().z, 90);
    // Idle loops, so it never reports itself as finished.
    EXPECT_EQ(finished.size(), 1u);

    // A listener that plays something else overrides `next`; an unknown `next` is reported.
    a->Play("Lost");
    Frames(5, 0.125);
    EXPECT_EQ(CountLogged("no state 'Nowhere'"), 1);
    EXPECT_EQ(a->CurrentState(), "Lost");
    // Pop names Idle as its next state. The Play call made inside this handler has to win over
    // that, otherwise Idle would be current at the end.
    a->stateFinished.Subscribe([&](std::string_view s) {
        if (s == "Pop") a->Play("Lost");
    });
    a->Play("Pop");
    Frames(6, 0.125);
    EXPECT_EQ(a->CurrentState(), "Lost");
}

TEST_F(AnimatorTest, EventsThatDestroyOrReplayAreSafe) {
    // Destroying the object from an event: the rest of that frame's events still run, nothing after.
    Animate({State("Burst", 1, false, {Track("", "positionX", {Key(0, {0}), Key(1, {1})})},
                   {Ev(0.25f, "Vanish"), Ev(0.25f, "AfterVanish"), Ev(0.75f, "TooLate")})});
    // Turns false once the object is destroyed, which the raw object pointer can't tell.
    Ref<SceneObject> ref(object);
    std::vector<std::string> seen;
    // The object is captured by value as doomed because the second Animate call below points the
    // member at a new one.
    listener->hook = [this, &seen, doomed = object](std::string_view name) {
        seen.emplace_back(name);
        if (name == "Vanish") E().Destroy(doomed);
    };
    Frames(10, 0.25);
    EXPECT_FALSE(ref);
    EXPECT_EQ(seen, (std::vector<std::string>{"Vanish", "AfterVanish"}));

    // Destroying only the animator, and replaying from an event.
    Animator* b =
        Animate({State("Tick", 0.5f, true, {}, {Ev(0.25f, "Replay"), Ev(0.25f, "Skipped"), Ev(0.5f, "Drop")})});
    Listener* l = listener;
    Ref<Animator> bRef(b);
    int replays = 0;
    // The counter goes up only for "Replay", and only the first one restarts the clip; otherwise
    // it would restart at 0.25 s for ever and never reach "Drop".
    l->hook = [&](std::string_view name) {
        if (name == "Replay" && ++replays == 1) b->Play("Tick");  // the rest of this frame's events are dropped
        if (name == "Drop") E().Destroy(b);
    };
    // Frames 1 to 3 reach 0.25 s, where Replay restarts the clip and Skipped is dropped. Frames 4
    // to 8 run from 0 to 0.5 s and deliver Replay, Skipped and Drop, so all eight are needed.
    Frames(8, 0.125);
    EXPECT_FALSE(bRef);
    EXPECT_EQ(l->Count("Skipped"), 1);  // only on the second pass
    EXPECT_EQ(l->Count("Replay"), 2);
    EXPECT_EQ(l->Count("Drop"), 1);
}

TEST_F(AnimatorTest, DeactivationPausesAndReactivationResumes) {
    Animator* a = Animate({State("Float", 1, false, {Track("", "positionY", {Key(0, {0}), Key(1, {8})})})});
    a->updateMode = AnimatorUpdateMode::UnscaledTime;
    Time::SetTimeScale(0);  // a paused game does not stop an unscaled animator
    Frames(3, 0.125);
    EXPECT_FLOAT_EQ(object->transform().localPosition().y, 2);
    object->SetActive(false);
    // These frames must not count: the clip stands at 0.25 s before them, and the one active frame
    // afterwards brings it to 0.375 s, where y is 3.
    Frames(4, 0.125);
    object->SetActive(true);
    EXPECT_EQ(a->CurrentState(), "Float");  // re-enabling does not restart the default state
    Frames(1, 0.125);
    EXPECT_FLOAT_EQ(object->transform().localPosition().y, 3);

    // Back on scaled time with the scale still 0, the clip gets no time at all and y stays where
    // it was.
    a->updateMode = AnimatorUpdateMode::Normal;
    Frames(2, 0.125);
    EXPECT_FLOAT_EQ(object->transform().localPosition().y, 3);
}

}  // namespace animator_test
