// Tweens: easing curves, timing on the frame clock, loops, sequences, killing, dead targets,
// shakes and punches, and routines waiting on tweens.
#include <cmath>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/anim/Tween.h"

namespace tween_test {

using namespace engine;

namespace {

// Frames of 1/16 s add up exactly, so timings can be checked to the frame.
constexpr double kDt = 1.0 / 16.0;

struct Plain : Component {
    TOBBI_COMPONENT(Plain)
};

// Starts a delayed move from its first OnUpdate, earlier in the frame than the tween phase.
struct Starter : Component {
    TOBBI_COMPONENT(Starter)
    bool made = false;
    void OnUpdate() override {
        if (made) return;
        made = true;
        DoLocalMoveX(transform(), 1, 0.25f).SetEase(Ease::Linear).SetDelay(0.125f);
    }
};

class TweenTest : public TestWorld {
protected:
    SceneObject* object = nullptr;
    Transform& T() { return object->transform(); }
    void SetUp() override {
        TestWorld::SetUp();
        object = Make("o");
    }
    float X() { return T().localPosition().x; }
};

}  // namespace

TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = static_cast<int>(Ease::Unset); i <= static_cast<int>(Ease::InOutElastic); ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f) << i;
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f) << i;
        EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << i;  // clamped
        EXPECT_EQ(Evaluate(e, 2.0f), 1.0f) << i;
    }
}

TEST(EasingTest, KnownValues) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},     {Ease::Unset, 0.5f, 0.75f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},    {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f}, {Ease::InOutSine, 0.5f, 0.5f},  {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InOutBounce, 0.5f, 0.5f}, {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
    };
    for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);

    float outBackPeak = 0, inBackLow = 0;
    for (int i = 1; i < 100; ++i) {
        outBackPeak = std::max(outBackPeak, Evaluate(Ease::OutBack, i / 100.0f));
        inBackLow = std::min(inBackLow, Evaluate(Ease::InBack, i / 100.0f));
    }
    EXPECT_NEAR(outBackPeak, 1.1f, 0.005f);  // overshoots by about a tenth with 1.70158
    EXPECT_NEAR(inBackLow, -0.1f, 0.005f);
    EXPECT_NEAR(Evaluate(Ease::OutBounce, 1.0f / 2.75f), 1.0f, 1e-5f);  // the first landing
}

TEST_F(TweenTest, MoveReachesItsEndOnTheFrameItsDurationElapses) {
    T().SetLocalPosition({1, 2, 3});
    int completes = 0, updates = 0;
    DoMove(T(), {5, 6, 7}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnUpdate([&] { ++updates; });
    Frames(4, kDt);
    EXPECT_NEAR(X(), 3.0f, 1e-5f);  // halfway
    Frames(3, kDt);
    EXPECT_LT(X(), 5.0f);
    EXPECT_EQ(completes, 0);
    Frames(1, kDt);
    EXPECT_EQ(T().position(), (Vec3{5, 6, 7}));  // exactly
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 8);
    Frames(4, kDt);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Tweens().ActiveCount(), 0u);

    // With frames of 1/60 s (not exact in binary) it still lands on the 30th frame.
    completes = 0;
    DoLocalMoveX(T(), 0.7f, 0.5f).OnComplete([&] { ++completes; });
    Frames(29);
    EXPECT_EQ(completes, 0);
    Frames(1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(X(), 0.7f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    Tween t = DoLocalMoveX(T(), 10, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f);
    Frames(3, kDt);
    EXPECT_EQ(X(), 0.0f);
    T().SetLocalPosition({2, 0, 0});  // moved by someone else while the tween waits
    Frames(1, kDt);                   // the delay is over: the start is read, nothing moves yet
    EXPECT_EQ(X(), 2.0f);
    Frames(4, kDt);
    EXPECT_NEAR(X(), 6.0f, 1e-5f);
    EXPECT_NEAR(t.Elapsed(), 0.25f, 1e-6f);
    Frames(4, kDt);
    EXPECT_EQ(X(), 10.0f);
    EXPECT_TRUE(t.IsDone());
}

TEST_F(TweenTest, LoopsPlayBackAndForthOrContinue) {
    int completes = 0;
    DoLocalMoveX(T(), 10, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++completes; });
    std::vector<float> xs;
    for (int i = 0; i < 12; ++i) {
        Frames(2, kDt);
        xs.push_back(X());
    }
    const std::vector<float> expected{2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f, 5, 7.5f, 10};
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-5f) << i;
    EXPECT_EQ(completes, 1);

    // Incremental: each loop carries on from the end of the last.
    SceneObject* other = Make("other");
    DoLocalMoveX(other->transform(), 1, 0.25f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    RunFor(0.75, kDt);
    EXPECT_NEAR(other->transform().localPosition().x, 3.0f, 1e-5f);
}

TEST_F(TweenTest, SequencePlacesAppendJoinIntervalAndCallbacksInTime) {
    SceneObject* b = Make("b");
    std::vector<std::string> events;
    auto at = [&](const std::string& what) { events.push_back(what + "@" + std::to_string(Time::frameCount())); };
    Sequence s = MakeSequence();
    s.Append(DoLocalMoveX(T(), 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] { at("a"); }))
        .Join(DoLocalMoveY(b->transform(), 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] { at("join"); }))
        .AppendInterval(0.25f)
        .AppendCallback([&] { at("callback"); })
        .Append(DoLocalMoveX(T(), 3, 0.5f).SetEase(Ease::Linear))
        .InsertCallback(0.125f, [&] { at("inserted"); })
        .PrependInterval(0.125f);
    s.OnComplete([&] { at("done"); });
    EXPECT_FLOAT_EQ(s.Duration(), 1.375f);
    EXPECT_EQ(Tweens().ActiveCount(), 1u);  // its tweens no longer run on their own

    // Frame k of 1/16 s ends at k/16 s; the prepended interval puts everything 2 frames later.
    Frames(2, kDt);
    EXPECT_EQ(X(), 0.0f);
    Frames(4, kDt);  // 0.25 s into the moves
    EXPECT_NEAR(X(), 0.5f, 1e-5f);
    EXPECT_EQ(b->transform().localPosition().y, 1.0f);
    Frames(8, kDt);  // the callback, then the second move starts from x = 1
    EXPECT_EQ(X(), 1.0f);
    Frames(4, kDt);
    EXPECT_NEAR(X(), 2.0f, 1e-5f);
    Frames(4, kDt);
    EXPECT_EQ(X(), 3.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"inserted@4", "join@6", "a@10", "callback@14", "done@22"}));
    EXPECT_TRUE(s.IsDone());
}

TEST_F(TweenTest, SequenceLoopsRestartFromTheBeginning) {
    int calls = 0;
    Sequence s = MakeSequence();
    s.Append(DoLocalMoveX(T(), 4, 0.25f).SetEase(Ease::Linear))
        .Append(DoLocalMoveY(T(), 4, 0.25f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; });
    s.SetLoops(2);
    Frames(8, kDt);
    EXPECT_EQ(T().localPosition(), (Vec3{4, 4, 0}));
    Frames(1, kDt);  // back to the start of both moves
    EXPECT_NEAR(X(), 1.0f, 1e-5f);
    EXPECT_EQ(T().localPosition().y, 0.0f);
    Frames(7, kDt);
    EXPECT_EQ(T().localPosition(), (Vec3{4, 4, 0}));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(s.IsDone());
}

TEST_F(TweenTest, KillOneKillByTargetAndCompleteOnKill) {
    SceneObject* b = Make("b");
    int completes = 0, kills = 0;
    Tween a = DoLocalMoveX(T(), 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    DoLocalMoveY(T(), 10, 1).SetEase(Ease::Linear);
    DoScale(T(), 2.0f, 1);
    Tween other = DoLocalMoveX(b->transform(), 10, 1).SetEase(Ease::Linear);
    Frames(4, kDt);
    a.Kill();
    EXPECT_FALSE(a.IsActive());
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(KillTweensOf(object), 2);  // the other two of this object
    Frames(4, kDt);
    EXPECT_NEAR(T().localPosition().x, 2.5f, 1e-5f);
    EXPECT_NEAR(T().localPosition().y, 2.5f, 1e-5f);
    EXPECT_TRUE(other.IsPlaying());
    EXPECT_NEAR(b->transform().localPosition().x, 5.0f, 1e-5f);

    other.Kill(true);  // jumps to the end and completes
    EXPECT_EQ(b->transform().localPosition().x, 10.0f);
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillAllLeavesValuesWhereTheyStand) {
    SceneObject* b = Make("b");
    int completes = 0, kills = 0;
    DoLocalMoveX(T(), 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    Sequence s = MakeSequence();
    s.Append(DoScale(b->transform(), 3.0f, 1).SetEase(Ease::Linear)).OnComplete([&] { ++completes; });
    Frames(4, kDt);
    EXPECT_EQ(Tweens().KillAll(), 2);
    Frames(8, kDt);
    EXPECT_NEAR(X(), 2.5f, 1e-5f);
    EXPECT_NEAR(b->transform().localScale().x, 1.5f, 1e-5f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(s.IsDone());

    // CompleteAll does snap to the ends, with OnComplete.
    DoLocalMoveX(T(), 7, 1).OnComplete([&] { ++completes; });
    Frames(1, kDt);
    EXPECT_EQ(Tweens().CompleteAll(), 1);
    EXPECT_EQ(X(), 7.0f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensWithoutTouchingThem) {
    int sets = 0, callbacks = 0;
    float value = 0;
    To([&] { return value; },
       [&](float v) {
           ++sets;
           value = v;
       },
       1.0f, 1)
        .SetTarget(object)
        .OnComplete([&] { ++callbacks; })
        .OnKill([&] { ++callbacks; });
    Tween move = DoLocalMove(T(), {5, 5, 5}, 1);
    Tween shake = DoShakePosition(T(), 1, {1, 1, 0});
    SceneObject* child = Make("child", object);
    Sequence s = MakeSequence();
    s.Append(DoScale(child->transform(), 2.0f, 1));
    Frames(2, kDt);
    const int setsBefore = sets;
    E().Destroy(object);
    Frames(1, kDt);  // the object goes at the end of this frame
    EXPECT_EQ(sets, setsBefore + 1);
    Frames(3, kDt);  // ASan catches any touch of the freed transforms
    EXPECT_EQ(sets, setsBefore + 1);
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(move.IsDone());
    EXPECT_TRUE(shake.IsDone());
    EXPECT_FALSE(s.IsDone());  // the sequence itself has no target: it plays on, skipping the dead
    RunFor(1, kDt);
    EXPECT_TRUE(s.IsDone());
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayMakeAndKillTweensMidStep) {
    SceneObject* b = Make("b");
    Tween third = DoLocalMoveY(T(), 10, 1).SetEase(Ease::Linear);
    Tween chained;
    DoLocalMoveX(T(), 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
        third.Kill();
        chained = DoLocalMoveX(b->transform(), 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
            Tweens().KillAll();
            DoScale(T(), 2.0f, 0.25f);  // made after the kill: it lives on
        });
    });
    Frames(4, kDt);
    EXPECT_TRUE(third.IsDone());
    EXPECT_EQ(b->transform().localPosition().x, 0.0f);  // made during this frame: waits for the next
    Frames(1, kDt);
    EXPECT_NEAR(b->transform().localPosition().x, 0.25f, 1e-5f);
    Frames(3, kDt);
    EXPECT_TRUE(chained.IsDone());
    EXPECT_EQ(Tweens().ActiveCount(), 1u);
    RunFor(0.25, kDt);
    EXPECT_EQ(T().localScale(), (Vec3{2, 2, 2}));
}

TEST_F(TweenTest, CallbacksMayEndOrChangeTheirOwnTween) {
    // A sequence callback completing its own sequence: the rest plays out at once, each callback once.
    int before = 0, after = 0, completes = 0, updates = 0;
    Sequence s = MakeSequence();
    s.AppendCallback([&] {
         ++before;
         s.Complete();
     })
        .Append(DoLocalMoveX(T(), 5, 1))
        .AppendCallback([&] {
            ++after;
            Tweens().CompleteAll();
        });
    s.OnComplete([&] { ++completes; });
    Frames(1, kDt);
    EXPECT_EQ(X(), 5.0f);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(s.IsDone());

    // An OnUpdate that sets the OnComplete keeps running.
    Tween t = DoLocalMoveY(T(), 1, 0.25f);
    t.OnUpdate([&] {
        ++updates;
        t.OnComplete([&] { ++completes; });
    });
    Frames(4, kDt);
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, TweenMadeEarlierInAFrameFirstMovesInTheNext) {
    object->AddComponent<Starter>();
    Frames(1, kDt);  // OnUpdate makes the tween; its delay starts counting in the next frame
    Frames(2, kDt);  // the delay is over: the move starts from where it stands
    EXPECT_EQ(X(), 0.0f);
    Frames(1, kDt);
    EXPECT_NEAR(X(), 0.25f, 1e-5f);
}

TEST_F(TweenTest, ShakeAndPunchStayWithinReachAndEndAtTheStart) {
    struct Case {
        const char* name;
        bool rotation;
        Vec3 reach;
        Tween (*make)(Transform&, Vec3);
    };
    const Case cases[] = {
        {"shake z", true, {0, 0, 15}, [](Transform& t, Vec3 r) { return DoShakeRotation(t, 0.5f, r, 10, 90); }},
        {"shake xy", false, {2, 1, 0},
         [](Transform& t, Vec3 r) { return DoShakePosition(t, 0.5f, r, 20, 60, false); }},
        {"shake xyz", false, {1, 2, 3}, [](Transform& t, Vec3 r) { return DoShakePosition(t, 0.5f, r, 30, 180); }},
        {"punch z", true, {0, 0, 20}, [](Transform& t, Vec3 r) { return DoPunchRotation(t, r, 0.5f, 6, 1); }},
        {"punch xy", false, {1, -2, 0}, [](Transform& t, Vec3 r) { return DoPunchPosition(t, r, 0.5f, 4, 0.5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 start{3, -1, 5};
        T().SetLocalPosition(start);
        T().SetLocalEulerAngles(start);
        auto value = [&] { return c.rotation ? T().localEulerAngles() : T().localPosition(); };
        Tween t = c.make(T(), c.reach);
        Vec3 most{};
        for (int i = 0; i < 240 && !t.IsDone(); ++i) {
            Frames(1, 1.0 / 240.0);
            const Vec3 off = value() - start;
            const float within = 1e-4f;
            EXPECT_LE(std::fabs(off.x), std::fabs(c.reach.x) + within);
            EXPECT_LE(std::fabs(off.y), std::fabs(c.reach.y) + within);
            EXPECT_LE(std::fabs(off.z), std::fabs(c.reach.z) + within);
            most = {std::max(most.x, std::fabs(off.x)), std::max(most.y, std::fabs(off.y)),
                    std::max(most.z, std::fabs(off.z))};
        }
        EXPECT_TRUE(t.IsDone());
        EXPECT_EQ(value(), start);  // exactly
        EXPECT_GT(most.SqrLength(), 0.25f * c.reach.SqrLength());  // it did move
    }

    // A punch swings back past the start by `elasticity` of its reach; none with elasticity 0.
    float lowest = 0;
    T().SetLocalScale({1, 1, 1});
    DoPunchScale(T(), {1, 1, 1}, 1, 1, 0).OnUpdate([&] { lowest = std::min(lowest, T().localScale().x - 1); });
    RunFor(1, 1.0 / 240.0);
    EXPECT_GE(lowest, -1e-5f);
    DoPunchScale(T(), {1, 1, 1}, 1, 1, 1).OnUpdate([&] { lowest = std::min(lowest, T().localScale().x - 1); });
    RunFor(1, 1.0 / 240.0);
    EXPECT_NEAR(lowest, -0.5f, 0.02f);  // the swing back, its reach already halved
}

TEST_F(TweenTest, UnscaledTweensKeepMovingWhilePaused) {
    Time::SetTimeScale(0);
    Tween scaled = DoLocalMoveX(T(), 1, 0.5f);
    SceneObject* b = Make("b");
    DoLocalMoveX(b->transform(), 1, 0.5f).SetUpdateUnscaled();
    Frames(8, kDt);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(b->transform().localPosition().x, 1.0f);
    Time::SetTimeScale(1);
    scaled.Pause();
    Frames(8, kDt);
    EXPECT_EQ(X(), 0.0f);
    scaled.Play();
    Frames(8, kDt);
    EXPECT_EQ(X(), 1.0f);
}

TEST_F(TweenTest, RoutineAwaitingATweenResumesAfterItCompletes) {
    auto* c = object->AddComponent<Plain>();
    int resumedFrame = -1;
    Tween t = DoLocalMoveX(T(), 1, 0.5f);
    c->StartRoutine([](Tween tween, int* frame) -> Routine {
        co_await tween;
        *frame = Time::frameCount();
    }(t, &resumedFrame));
    Frames(8, kDt);  // the tween completes in the tween phase, after routines have run
    EXPECT_TRUE(t.IsDone());
    EXPECT_EQ(resumedFrame, -1);
    Frames(1, kDt);
    EXPECT_EQ(resumedFrame, 9);

    // Killing also ends the wait.
    resumedFrame = -1;
    Sequence s = MakeSequence();
    s.AppendInterval(5);
    c->StartRoutine([](Sequence seq, int* frame) -> Routine {
        co_await seq;
        *frame = Time::frameCount();
    }(s, &resumedFrame));
    Frames(2, kDt);
    s.Kill();
    Frames(1, kDt);
    EXPECT_EQ(resumedFrame, 12);
}

TEST_F(TweenTest, BadInputIsRefusedWithAnError) {
    EXPECT_TRUE(To(std::function<float()>{}, [](float) {}, 1.0f, 1).IsDone());
    EXPECT_TRUE(Logged("getter and a setter"));

    Tween running = DoLocalMoveX(T(), 1, 1);
    Frames(1, kDt);
    Sequence s = MakeSequence();
    s.Append(running);  // already started on its own
    EXPECT_TRUE(Logged("has not started"));
    s.Append(s);
    EXPECT_TRUE(Logged("cannot contain itself"));
    EXPECT_TRUE(running.IsPlaying());

    // Zero or broken durations complete on their first step.
    Tween zero = DoLocalMoveY(T(), 4, std::nanf("")).SetLoops(-1);
    Frames(1, kDt);
    EXPECT_TRUE(zero.IsDone());
    EXPECT_EQ(T().localPosition().y, 4.0f);
}

}  // namespace tween_test
