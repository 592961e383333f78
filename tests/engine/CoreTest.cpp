// The frame loop, lifecycles, routines, timed calls, events and scenes.
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Event.h"
#include "engine/core/RoutineScheduler.h"

namespace core_test {

using namespace engine;

namespace {

// The log Recorder writes to while a CoreTest runs. It points into the fixture, which owns the
// strings, and is null outside a test, so a callback that fires then is dropped instead of writing
// through a dead pointer.
std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

// Logs each lifecycle callback as "id.callback", so a test can compare the order across several
// objects with a single vector of strings.
struct Recorder : Component {
    TOBBI_COMPONENT(Recorder)
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    void OnCreate() override { Trace(id + ".create"); }
    void OnEnable() override { Trace(id + ".enable"); }
    void OnStart() override { Trace(id + ".start"); }
    void OnFixedUpdate() override { Trace(id + ".fixed"); }
    void OnUpdate() override { Trace(id + ".update"); }
    void OnLateUpdate() override { Trace(id + ".late"); }
    void OnDisable() override { Trace(id + ".disable"); }
    void OnDestroy() override { Trace(id + ".destroy"); }
};

// A component without callbacks of its own, for tests that just need an owner for routines and
// timed calls.
struct Plain : Component {
    TOBBI_COMPONENT(Plain)
};

class CoreTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        g_trace = &trace;
    }
    void TearDown() override {
        // The world comes down while g_trace is still set, since `trace` is alive until the
        // fixture itself is destroyed. The pointer is cleared afterwards, so nothing can reach the
        // vector once it is gone.
        TestWorld::TearDown();
        g_trace = nullptr;
    }
    std::vector<std::string> trace;
};

// Writes the clock to the caller's variable when the wait ends. The routine keeps the bare
// pointer, so the variable must outlive it. Callers preset it to -1, which lets a negative value
// mean "still waiting".
Routine WaitThenMark(double seconds, double* resumedAt) {
    co_await Seconds(seconds);
    *resumedAt = Time::time();
}

}  // namespace

TEST_F(CoreTest, CallbacksRunInFrameOrderAndStartPrecedesFirstUpdate) {
    SceneObject* o = Make("o");
    auto* r = o->AddComponent<Recorder>("a");
    // The lambda captures nothing on purpose: the closure is a temporary that dies with this
    // statement, while the coroutine lives on across frames, so a capture would dangle. Values a
    // routine needs are passed as parameters, which are copied into its frame.
    r->StartRoutine([]() -> Routine {
        for (;;) {
            co_await NextFrame();
            Trace("a.routine");
            co_await EndOfFrame();
            Trace("a.endOfFrame");
        }
    }());
    // Adding the component creates and enables it on the spot, but OnStart waits for the first
    // frame. The routine has run as far as its first wait and has logged nothing yet.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.create", "a.enable"}));
    trace.clear();
    Frames(1, 0.02);  // exactly one physics step
    // Start comes before even the fixed update. NextFrame resumes between update and late update,
    // and EndOfFrame resumes after late update, in the same frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.start", "a.fixed", "a.update", "a.routine", "a.late",
                                               "a.endOfFrame"}));
}

TEST_F(CoreTest, EnableAndDisableFollowActiveInHierarchy) {
    SceneObject* parent = Make("p");
    SceneObject* child = Make("c", parent);
    child->AddComponent<Recorder>("c");
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    child->SetActive(false);  // already inactive through the parent: nothing happens
    parent->SetActive(true);  // child is still inactive itself
    child->SetActive(true);
    // Four SetActive calls leave just two entries after creation: one disable when the parent goes
    // inactive and one enable when both the parent and the child are active again.
    EXPECT_EQ(trace, (std::vector<std::string>{"c.create", "c.enable", "c.disable", "c.enable"}));

    // A component added to an inactive object is created only when the object first becomes active.
    trace.clear();
    SceneObject* sleeping = Make("s");
    sleeping->SetActive(false);
    sleeping->AddComponent<Recorder>("s");
    EXPECT_TRUE(trace.empty());
    sleeping->SetActive(true);
    // No start entry: the object is active now, but no frame has run since.
    EXPECT_EQ(trace, (std::vector<std::string>{"s.create", "s.enable"}));
}

TEST_F(CoreTest, StartRunsOnceEvenAfterReenabling) {
    SceneObject* o = Make("o");
    auto* r = o->AddComponent<Recorder>("a");
    Frames(1);
    r->SetEnabled(false);
    Frames(1);
    r->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "a.start"), 1);
    // Three frames ran, but the middle one had the component disabled, so updates came in the
    // first and third. Start belongs to the first and is not repeated.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "a.update"), 2);
}

TEST_F(CoreTest, DestroyHappensAtFrameEndWithChildrenAndAfterDelay) {
    SceneObject* parent = Make("p");
    SceneObject* child = Make("c", parent);
    parent->AddComponent<Recorder>("p");
    child->AddComponent<Recorder>("c");
    // A Ref turns false once its object is destroyed, which a raw pointer cannot show.
    Ref<SceneObject> childRef(child);
    Frames(1);
    trace.clear();
    E().Destroy(parent);
    EXPECT_TRUE(childRef);  // still there until the frame ends
    Frames(1);
    EXPECT_FALSE(childRef);
    // A 1/60 s frame is shorter than the 0.02 s physics step, so whether this frame has a fixed
    // update depends on time left over from earlier frames. Those entries are removed to keep the
    // comparison on destruction.
    std::erase(trace, "p.fixed");
    std::erase(trace, "c.fixed");
    // The condemned objects still get a full frame of updates. Disabling then goes from parent to
    // child, while destroying goes from child to parent.
    EXPECT_EQ(trace, (std::vector<std::string>{"p.update", "c.update", "p.late", "c.late", "p.disable",
                                               "c.disable", "c.destroy", "p.destroy"}));

    SceneObject* later = Make("later");
    Ref<SceneObject> laterRef(later);
    E().Destroy(later, 0.5f);
    RunFor(0.49);
    EXPECT_TRUE(laterRef);
    Frames(1);
    EXPECT_FALSE(laterRef);
}

TEST_F(CoreTest, SecondsWaitResumesOnFirstFrameAtOrAfterTheDelay) {
    auto* c = Make("o")->AddComponent<Plain>();
    double resumedAt = -1;
    c->StartRoutine(WaitThenMark(0.45, &resumedAt));
    // 26 frames give 26/60 = 0.433 s, short of the delay. The 27th gives 27/60 = 0.45 s exactly,
    // so a wait that needed more than the delay would resume a frame late.
    Frames(26);
    EXPECT_LT(resumedAt, 0);
    Frames(1);  // the 27th frame of 1/60 s reaches 0.45 s
    EXPECT_NEAR(resumedAt, 0.45, 1e-6);

    // With frames that do not divide the delay, it resumes on the first frame past it.
    resumedAt = -1;
    // The clock runs on from the first wait, so the second one is measured from here. Four frames
    // of 0.1 s reach 0.4 s and the fifth 0.5 s: the routine resumes 0.05 s late, not between
    // frames.
    const double start = Time::time();
    c->StartRoutine(WaitThenMark(0.45, &resumedAt));
    Frames(4, 0.1);
    EXPECT_LT(resumedAt, 0);
    Frames(1, 0.1);
    EXPECT_NEAR(resumedAt - start, 0.5, 1e-6);
}

TEST_F(CoreTest, UntilIsTestedFirstOnTheFrameItStarts) {
    auto* c = Make("o")->AddComponent<Plain>();
    int tests = 0;
    bool done = false;
    // StartRoutine runs the body straight away up to its first real wait. As the condition holds
    // on its first test, the routine finishes inside this call.
    c->StartRoutine([](int* t, bool* d) -> Routine {
        co_await Until([t] { return ++*t >= 1; });
        *d = true;
    }(&tests, &done));
    EXPECT_TRUE(done);  // true at once: no frame was needed
    EXPECT_EQ(tests, 1);

    bool flag = false;
    done = false;
    tests = 0;
    c->StartRoutine([](bool* f, int* t, bool* d) -> Routine {
        co_await Until([f, t] {
            ++*t;
            return *f;
        });
        *d = true;
    }(&flag, &tests, &done));
    // The first test happened inside StartRoutine, so three more frames bring the count to 1 + 3 =
    // 4, and the flag set after that is seen on the next frame.
    EXPECT_EQ(tests, 1);
    Frames(3);
    EXPECT_EQ(tests, 4);  // once per frame
    flag = true;
    Frames(1);
    EXPECT_TRUE(done);
}

TEST_F(CoreTest, RoutinesStopWithTheirObjectAndByHandle) {
    SceneObject* o = Make("o");
    auto* c = o->AddComponent<Plain>();
    int ticks = 0;
    auto ticker = [](int* t) -> Routine {
        for (;;) {
            ++*t;
            co_await NextFrame();
        }
    };
    // The body ticks once inside StartRoutine and once in each of the two frames, which makes 3.
    RoutineHandle h = c->StartRoutine(ticker(&ticks));
    Frames(2);
    EXPECT_EQ(ticks, 3);
    o->SetActive(false);  // deactivation stops the routine for good
    EXPECT_FALSE(h.IsRunning());
    o->SetActive(true);
    Frames(2);
    EXPECT_EQ(ticks, 3);

    // The count goes to 4 at the start and 5 after one frame. After Stop, two more frames leave it
    // there.
    RoutineHandle h2 = c->StartRoutine(ticker(&ticks));
    Frames(1);
    h2.Stop();
    Frames(2);
    EXPECT_EQ(ticks, 5);

    c->StartRoutine(ticker(&ticks));
    E().Destroy(o);
    Frames(3);
    EXPECT_EQ(ticks, 7);  // started (6), one more frame before the end-of-frame destruction (7)
    // Routines ended by deactivation, by handle and by destruction must all leave the scheduler.
    // One left behind would be resumed for an owner that no longer exists.
    EXPECT_EQ(E().routines().RunningCount(), 0u);
}

TEST_F(CoreTest, NestedRoutineRunsToItsEndBeforeTheParentContinues) {
    auto* c = Make("o")->AddComponent<Plain>();
    std::vector<int> order;
    auto child = [](std::vector<int>* o) -> Routine {
        o->push_back(2);
        co_await Seconds(0.1);
        o->push_back(3);
    };
    RoutineHandle h = c->StartRoutine([](std::vector<int>* o, decltype(child) ch) -> Routine {
        o->push_back(1);
        // Awaiting a routine starts it at once, within the same call, so 2 is logged before
        // StartRoutine returns. The parent resumes when the child has ended, not when the child
        // first waits.
        co_await ch(o);
        o->push_back(4);
    }(&order, child));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    RunFor(0.2);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(CoreTest, TimedCallsRunOnceAndCanBeCancelled) {
    auto* c = Make("o")->AddComponent<Plain>();
    int a = 0, b = 0;
    c->Invoke("A", 0.5f, [&] { ++a; });
    c->Invoke("B", 0.5f, [&] { ++b; });
    EXPECT_TRUE(c->IsInvoking("A"));
    // Cancelling by name leaves other pending calls alone: B has the same delay and still fires.
    c->CancelInvoke("A");
    RunFor(1.0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(c->IsInvoking("B"));

    int r = 0;
    // The first number is the delay before the first call, the second the gap between calls. Calls
    // at 0.1, 0.2 and 0.3 s fit into the 0.35 s below, hence 3.
    c->InvokeRepeating("R", 0.1f, 0.1f, [&] { ++r; });
    RunFor(0.35);
    EXPECT_EQ(r, 3);
    // Without a name, this cancels every timed call of the component.
    c->CancelInvoke();
    RunFor(0.5);
    EXPECT_EQ(r, 3);
}

TEST(EventTest, UnsubscribingDuringARaiseSkipsTheRemovedAndDefersTheNew) {
    Event<int> ev;
    std::vector<std::string> calls;
    int second = 0;
    // `second` is captured by reference because its number is known only after the next Subscribe.
    // By the time the event is raised it has been filled in.
    int first = ev.Subscribe([&](int v) {
        calls.push_back("first" + std::to_string(v));
        ev.Unsubscribe(second);  // removes a later callback before it runs
        ev.Subscribe([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    second = ev.Subscribe([&](int) { calls.push_back("second"); });
    ev.Subscribe([&](int v) {
        calls.push_back("third" + std::to_string(v));
        ev.Unsubscribe(first);  // removes itself's predecessor, which already ran
    });
    ev.Raise(1);
    // In the first raise, "second" is skipped because it was removed before its turn, and "late"
    // is held back because it was added during the raise.
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "third1"}));
    calls.clear();
    ev.Raise(2);
    // Now "first" is gone, so no further "late" is added, and the one from the first raise takes
    // its turn after "third".
    EXPECT_EQ(calls, (std::vector<std::string>{"third2", "late2"}));
}

TEST(EventTest, ACallbackMayClearTheEventItRunsIn) {
    Event<> ev;
    int n = 0;
    ev.Subscribe([&] {
        ++n;
        ev.Clear();
    });
    ev.Subscribe([&] { ++n; });
    ev.Raise();
    ev.Raise();
    // The clear takes effect within the running raise, so the second callback is skipped, and the
    // second raise finds no callbacks at all.
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(ev.Empty());
}

TEST_F(CoreTest, SceneSwitchKeepsKeptObjectsAndDestroysTheRest) {
    E().scenes().SetBuildList({"content/scenes/A.scene.json", "content/scenes/B.scene.json"});
    // Each scene is built in code: one object named after the scene, with a Recorder of the same
    // name, so "A.destroy" in the trace tells that scene A's content went.
    E().scenes().SetSceneBuilder([](Engine& e, Scene& s) {
        e.CreateObject("from-" + s.name())->AddComponent<Recorder>(s.name());
        return true;
    });
    std::vector<std::string> loaded, unloaded;
    E().scenes().sceneLoaded.Subscribe([&](Scene& s) { loaded.push_back(s.name()); });
    E().scenes().sceneUnloaded.Subscribe([&](Scene& s) { unloaded.push_back(s.name()); });

    AsyncOperation op = E().scenes().LoadSceneAsync(0);
    // Loading is put off to the next frame, so code that asks for a switch can finish its own
    // frame in the old scene.
    EXPECT_FALSE(op.IsDone());
    Frames(1);
    ASSERT_TRUE(op.IsDone());
    SceneObject* keeper = Make("keeper");
    keeper->AddComponent<Recorder>("keeper");
    Make("child", keeper);
    // Only the parent is marked. The child has to come along through the hierarchy, which is
    // checked after the switch.
    E().KeepAcrossScenes(keeper);
    Ref<SceneObject> fromA(E().scenes().ActiveScene()->Find("from-A"));
    ASSERT_TRUE(fromA);

    AsyncOperation op2 = E().scenes().LoadSceneAsync(1);
    Frames(1);
    EXPECT_TRUE(op2.IsDone());
    EXPECT_FALSE(fromA);
    EXPECT_TRUE(keeper->Alive());
    EXPECT_NE(keeper->transform().Find("child"), nullptr);
    EXPECT_EQ(E().scenes().ActiveScene()->name(), "B");
    EXPECT_EQ(loaded, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(unloaded, (std::vector<std::string>{"A"}));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "keeper.destroy"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "A.destroy"), 1);
}

TEST_F(CoreTest, AnUnknownSceneIndexReportsAndStillCompletes) {
    AsyncOperation op = E().scenes().LoadSceneAsync(7);
    EXPECT_TRUE(Logged("Scene 7 is not in the build list"));
    Frames(1);
    // The operation finishes although nothing was loaded; a routine waiting for it would otherwise
    // hang.
    EXPECT_TRUE(op.IsDone());
}

TEST_F(CoreTest, TransformWorldPlacementFollowsParents) {
    SceneObject* p = Make("p");
    SceneObject* c = Make("c", p);
    p->transform().SetPosition({1, 2, 0});
    p->transform().SetLocalScale({2, 2, 1});
    p->transform().SetLocalEulerAngles({0, 0, 90});
    // Scale, rotation, then position: (1, 0) doubles to (2, 0), turns 90 degrees to (0, 2) and
    // moves by (1, 2) to (1, 4).
    c->transform().SetLocalPosition({1, 0, 0});
    const Vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 4, 1e-5);
    // `true` keeps the world placement, so the parent's scale of 2 and its 90 degrees become the
    // child's own local values.
    c->transform().SetParent(nullptr, true);
    EXPECT_NEAR(c->transform().position().y, 4, 1e-5);
    EXPECT_NEAR(c->transform().localScale().x, 2, 1e-5);
    EXPECT_NEAR(c->transform().eulerAngles().z, 90, 1e-4);
    // The same steps backwards: (1, 4) less (1, 2) is (0, 2), turned back to (2, 0) and halved to
    // (1, 0).
    const Vec3 back = p->transform().InverseTransformPoint({1, 4, 0});
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
}

TEST_F(CoreTest, PreferencesSurviveARestartInTheDataFolder) {
    Platform().prefs().SetInt("music", 0);
    Platform().prefs().SetString("MoreAppsVersion", "3");
    Restart();
    // The fallback of 1 differs from the stored 0, so a lost preference would show.
    EXPECT_EQ(Platform().prefs().GetInt("music", 1), 0);
    EXPECT_EQ(Platform().prefs().GetString("MoreAppsVersion"), "3");
    EXPECT_TRUE(std::filesystem::exists(dataDir));
}

TEST_F(CoreTest, OnlyWebAndMailLinksOpen) {
    EXPECT_TRUE(Platform().OpenLink("https://example.org/privacy"));
    EXPECT_TRUE(Platform().OpenLink("mailto:help@example.org"));
    EXPECT_FALSE(Platform().OpenLink("file:///etc/passwd"));
    EXPECT_FALSE(Platform().OpenLink("javascript:alert(1)"));
    // An allowed scheme is not enough: the line break alone gets this link refused, which makes it
    // the third refusal in the log.
    EXPECT_FALSE(Platform().OpenLink("https://example.org/\n--flag"));
    EXPECT_EQ(openedLinks, (std::vector<std::string>{"https://example.org/privacy", "mailto:help@example.org"}));
    EXPECT_EQ(CountLogged("Refused to open a link"), 3);
}

}  // namespace core_test
