// The jump tween (hops along a path, ends exactly at its end) and animator triggers (a set trigger
// takes the current state's transition once, waits for a state that has one, can be cleared).
#include <algorithm>
#include <string>

#include "TestWorld.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"

namespace jump_tween_and_triggers_test {

using namespace engine;

namespace {

class JumpTweenTest : public TestWorld {};

TEST_F(JumpTweenTest, AJumpHopsOverThePathAndLandsOnItsEnd) {
    struct Case {
        int jumps;
        float power;
        bool local;
    };
    for (const Case& c : {Case{1, 2, true}, Case{2, 1, false}, Case{0, 1.5f, true}}) {
        SceneObject* parent = Make("Parent");
        parent->transform().SetPosition({10, 0, 0});
        SceneObject* o = Make("Hopper", parent);
        o->transform().SetLocalPosition({0, 0, 0});
        const Vec3 end{4, 0, 0};
        if (c.local)
            DoLocalJump(o->transform(), end, c.power, c.jumps, 1.0f).SetEase(Ease::Linear);
        else
            DoJump(o->transform(), end + Vec3{10, 0, 0}, c.power, c.jumps, 1.0f).SetEase(Ease::Linear);
        float highest = -1;
        int landings = 0;
        float lastY = 0;
        bool rising = true;
        for (int i = 0; i < 70; ++i) {
            Frames(1);
            const float y = o->transform().localPosition().y;
            highest = std::max(highest, y);
            if (rising && y < lastY) rising = false;
            if (!rising && y > lastY) {
                ++landings;
                rising = true;
            }
            lastY = y;
        }
        const int hops = std::max(c.jumps, 1);
        EXPECT_NEAR(highest, c.power, 0.05f) << hops;
        EXPECT_EQ(landings, hops - 1) << "hops between the start and the end";
        EXPECT_EQ(o->transform().localPosition(), end);
        E().Destroy(parent);
        Frames(1);
    }
}

TEST_F(JumpTweenTest, AKilledJumpCompletesOntoItsEndAndADestroyedTargetEndsIt) {
    SceneObject* o = Make("Hopper");
    Tween t = DoLocalJump(o->transform(), {2, 0, 0}, 1, 1, 1);
    Frames(10);
    t.Complete();
    EXPECT_EQ(o->transform().localPosition(), (Vec3{2, 0, 0}));
    DoLocalJump(o->transform(), {5, 0, 0}, 1, 1, 1);
    Frames(5);
    E().Destroy(o);
    Frames(60);  // nothing left to move: no crash, nothing called on the dead transform
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

class AnimatorTriggerTest : public TestWorld {
protected:
    Animator* MakeAnimator() {
        SceneObject* o = Make("Animal");
        auto* a = o->AddComponent<Animator>();
        auto state = [](std::string name, std::vector<AnimatorTransition> ts) {
            AnimatorState s;
            s.name = std::move(name);
            s.clip.name = s.name;
            s.clip.length = 1;
            s.clip.loop = true;
            s.transitions = std::move(ts);
            return s;
        };
        a->controller = {state("Idle", {{"Happy", "Jump"}}), state("Jump", {{"Calm", "Idle"}}), state("Sleep", {})};
        return a;
    }
};

TEST_F(AnimatorTriggerTest, ASetTriggerTakesTheCurrentStatesTransitionOnce) {
    Animator* a = MakeAnimator();
    Frames(2);
    EXPECT_EQ(a->CurrentState(), "Idle");
    a->SetTrigger("Happy");
    a->SetTrigger("Happy");  // setting it twice is one trigger
    Frames(2);
    EXPECT_EQ(a->CurrentState(), "Jump");
    EXPECT_FALSE(a->IsTriggerSet("Happy"));
    // A trigger the current state cannot use waits for a state that can.
    a->SetTrigger("Happy");
    Frames(2);
    EXPECT_EQ(a->CurrentState(), "Jump");
    a->SetTrigger("Calm");
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Idle");
    Frames(1);
    EXPECT_EQ(a->CurrentState(), "Jump") << "the waiting trigger was used by Idle";
    // A cleared trigger is gone.
    a->Play("Sleep");
    a->SetTrigger("Calm");
    a->ResetTrigger("Calm");
    a->Play("Jump");
    Frames(3);
    EXPECT_EQ(a->CurrentState(), "Jump");
}

}  // namespace

}  // namespace jump_tween_and_triggers_test
