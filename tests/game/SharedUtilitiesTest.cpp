// The shared helpers every screen relies on: singletons, delayed calls, shuffling, deep searches.
#include <map>
#include <vector>

#include "TestWorld.h"
#include "app/ComponentExtensions.h"
#include "app/CustomExtensions.h"
#include "app/GameConstants.h"
#include "app/Log.h"
#include "app/PersistentSingletonComponent.h"
#include "app/SingletonComponent.h"

namespace shared_utilities_test {

using namespace engine;

namespace {
// Passing itself as the template argument gives this type its own Instance slot, apart from the
// app's real singletons.
struct Single : SingletonComponent<Single> {
    TOBBI_COMPONENT(Single)
};
// Here Instance() is a function that creates the object on first use, unlike the plain Instance
// slot of Single.
struct Lasting : PersistentSingletonComponent<Lasting> {
    TOBBI_COMPONENT(Lasting)
};
// An empty component: something to own delayed calls and something for the searches to find.
struct Mark : Component {
    TOBBI_COMPONENT(Mark)
};
using SharedUtilitiesTest = TestWorld;
}  // namespace

TEST_F(SharedUtilitiesTest, ShuffleOfFewElements) {
    std::vector<int> none;
    CustomExtensions::Shuffle(none);
    EXPECT_TRUE(none.empty());
    std::vector<int> one{7};
    CustomExtensions::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});

    // Two elements: swapped or not, with equal chance.
    int swapped = 0;
    const int runs = 2000;
    for (int i = 0; i < runs; ++i) {
        std::vector<int> two{1, 2};
        CustomExtensions::Shuffle(two);
        ASSERT_TRUE((two == std::vector<int>{1, 2}) || (two == std::vector<int>{2, 1}));
        swapped += two[0] == 2;
    }
    // That is 1000 give or take 200. The spread of a fair shuffle is about 22, so chance alone
    // will practically never fail this.
    EXPECT_NEAR(swapped, runs / 2, runs / 10);

    // Longer lists stay permutations, and every element reaches every place.
    std::map<int, int> firstPlace;
    for (int i = 0; i < 600; ++i) {
        std::vector<int> v{0, 1, 2, 3, 4, 5};
        CustomExtensions::Shuffle(v);
        // Sorting works on a copy, because v[0] is still needed for the tally.
        std::vector<int> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        ++firstPlace[v[0]];
    }
    // The keys are the values seen in front, so 6 entries mean each value led at least once; about
    // 100 times each is expected.
    EXPECT_EQ(firstPlace.size(), 6u);
}

TEST_F(SharedUtilitiesTest, SingletonFollowsTheNewestLiveInstanceAndOnlyItsHolderGivesItUp) {
    auto* a = Make("a")->AddComponent<Single>();
    EXPECT_EQ(Single::Instance, a);
    EXPECT_EQ(a->Transform, &a->transform());
    auto* b = Make("b")->AddComponent<Single>();
    auto* c = Make("c")->AddComponent<Single>();
    EXPECT_EQ(Single::Instance, c);
    E().Destroy(&b->gameObject());  // not the holder: the slot stays
    Frames(1);
    EXPECT_EQ(Single::Instance, c);
    E().Destroy(&c->gameObject());  // the holder: back to the newest one still there
    Frames(1);
    // b went earlier, so the slot falls back past it to a, not to a destroyed object.
    EXPECT_EQ(Single::Instance, a);
    E().Destroy(&a->gameObject());
    Frames(1);
    EXPECT_EQ(Single::Instance, nullptr);
    auto* d = Make("d")->AddComponent<Single>();
    EXPECT_EQ(Single::Instance, d);
}

TEST_F(SharedUtilitiesTest, PersistentSingletonIsCreatedOnceAndKept) {
    Lasting* first = Lasting::Instance();
    EXPECT_TRUE(Logged("Creating singleton instance of Lasting"));
    EXPECT_EQ(Lasting::Instance(), first);
    EXPECT_EQ(first->gameObject().scene(), &E().scenes().KeptScene());
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    Ref<SceneObject> extra(Make("extra"));
    extra->AddComponent<Lasting>();  // a second one removes its own object
    Frames(1);
    EXPECT_FALSE(extra);
    EXPECT_EQ(Lasting::Instance(), first);
    // Still 1: neither the repeated Instance() calls nor the component added by hand created
    // another one.
    EXPECT_EQ(CountLogged("Creating singleton instance"), 1);
}

TEST_F(SharedUtilitiesTest, DelayedAndConditionalCalls) {
    auto* c = Make("o")->AddComponent<Mark>();
    int calls = 0;
    ComponentExtensions::Invoke(c, [&] { ++calls; }, 0.5f);
    ComponentExtensions::Invoke(c, nullptr, 0.1f);  // an empty action is fine
    // The checks bracket the 0.5 s delay: nothing has run after 0.49 s, and one more frame carries
    // the clock past it.
    RunFor(0.49);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);

    bool ready = true;
    // No frame runs before the check below, so a condition that already holds makes the action run
    // inside this call.
    ComponentExtensions::WaitUntilAndInvoke(c, [&] { return ready; }, [&] { ++calls; });
    EXPECT_EQ(calls, 2);  // the condition held on the frame it started
    ready = false;
    RoutineHandle h = ComponentExtensions::WaitUntilAndInvoke(c, [&] { return ready; }, [&] { ++calls; });
    Frames(3);
    // Stopped while the condition is still false; the frames after it turns true would otherwise
    // raise calls to 3.
    h.Stop();
    ready = true;
    Frames(2);
    EXPECT_EQ(calls, 2);  // stopped before the condition held
}

TEST_F(SharedUtilitiesTest, DeepChildrenSearchIsDepthFirstAndReportsNone) {
    SceneObject* root = Make("root");
    SceneObject* a = Make("a", root);
    SceneObject* a1 = Make("a1", a);
    SceneObject* b = Make("b", root);
    // Switched off so that finding its Mark below proves inactive objects are searched too.
    b->SetActive(false);
    std::vector<Mark*> found;
    EXPECT_FALSE(CustomExtensions::GetAllComponentsInDeepChildren(*root, found, true));
    // The Marks are added in the order root, b, a1, so the expected root, a1, b can only come from
    // walking the tree.
    Mark* mRoot = root->AddComponent<Mark>();
    Mark* mB = b->AddComponent<Mark>();
    Mark* mA1 = a1->AddComponent<Mark>();
    ASSERT_TRUE(CustomExtensions::GetAllComponentsInDeepChildren(*a, found, true));
    EXPECT_EQ(found, (std::vector<Mark*>{mA1}));
    // found still holds mA1 from the search before; the exact match shows that a search replaces
    // the old contents instead of adding to them.
    ASSERT_TRUE(CustomExtensions::GetAllComponentsInDeepChildren(*root, found, true));
    EXPECT_EQ(found, (std::vector<Mark*>{mRoot, mA1, mB}));
    // The last argument decides whether the starting object's own component counts; with false
    // only those below it are returned.
    ASSERT_TRUE(CustomExtensions::GetAllComponentsInDeepChildren(*root, found, false));
    EXPECT_EQ(found, (std::vector<Mark*>{mA1, mB}));
}

TEST_F(SharedUtilitiesTest, VectorHelpersAndRandomPicks) {
    const Vec3 v{1, 2, 3};
    EXPECT_EQ(CustomExtensions::SetX(v, 9), Vec3(9, 2, 3));
    EXPECT_EQ(CustomExtensions::SetY(v, 9), Vec3(1, 9, 3));
    EXPECT_EQ(CustomExtensions::SetZ(v, 9), Vec3(1, 2, 9));
    // Both bounds may be reached. On y they are both 0, so the result there has to be exactly 0.
    for (int i = 0; i < 200; ++i) {
        const Vec3 r = CustomExtensions::Random({-1, 0, 5}, {1, 0, 6});
        ASSERT_TRUE(r.x >= -1 && r.x <= 1 && r.y == 0 && r.z >= 5 && r.z <= 6);
        const int e = CustomExtensions::GetRandomElement(std::vector<int>{4, 5, 6});
        ASSERT_TRUE(e >= 4 && e <= 6);
    }
    // An empty list yields the type's default value, 0 for int, instead of reading an element that
    // is not there.
    EXPECT_EQ(CustomExtensions::GetRandomElement(std::vector<int>{}), 0);

    SceneObject* o = Make("o");
    int initialised = 0;
    // The callback runs only when the component is really added, so the second call returns the
    // same one and the count stays 1.
    Mark* m = CustomExtensions::GetOrAddComponent<Mark>(*o, [&](Mark*) { ++initialised; });
    EXPECT_EQ(CustomExtensions::GetOrAddComponent<Mark>(*o, [&](Mark*) { ++initialised; }), m);
    EXPECT_EQ(initialised, 1);
}

TEST_F(SharedUtilitiesTest, LogWritesOnlyWhileEnabledWithItsPrefix) {
    Log::Print("quiet");  // no facade: nothing
    bool show = false;
    // The lambda holds show by reference, so flipping the variable switches logging without
    // setting IsEnabled again.
    Log::IsEnabled = [&] { return show; };
    Log::PrintError("still quiet");
    show = true;
    Log::Print("Scene Loaded.");
    Log::PrintError("No label found: X");
    // One search covers both silent messages, as "still quiet" contains "quiet" too.
    EXPECT_FALSE(Logged("quiet"));
    EXPECT_TRUE(Logged("Plugin Manager: Scene Loaded."));
    EXPECT_TRUE(Logged("Plugin Manager: No label found: X"));
}

TEST_F(SharedUtilitiesTest, GameConstantsStartFromTheirInitialValues) {
    EXPECT_FALSE(GameConstants::GetParentalGateOpen());
    EXPECT_FALSE(GameConstants::GetSettingPanelOpen());
    EXPECT_TRUE(GameConstants::GetIsShowHomeScreen());
    GameConstants::SetIsShowHomeScreen(false);  // the fixture restores it for the next test
}

}  // namespace shared_utilities_test
