// The games on the drag-and-drop kit from the grid through the real program. Wash: the sponge rubbed
// over every mud splat cleans the animal, says "All clean!" once and brings the next animal. Tongs:
// a fruit carried over the basket ends in it with its name; one let go over the grass goes back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "ControlSession.h"
#include "DriverPlayTest.h"
#include "GridNavigation.h"

namespace kit_games_play_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class KitGamesPlayTest : public DriverPlayTest {
protected:
    // The finger, already down, moves to (tx, ty) in steps and wiggles there a while: the object it
    // drags catches up, and the wiggle's steps see it where it arrived.
    static void MoveTo(ControlSession& game, double& x, double& y, double tx, double ty, int wiggles) {
        for (int i = 1; i <= 10; ++i) {
            game.Send("move " + At(x + (tx - x) * i / 10, y + (ty - y) * i / 10));
            game.Send("frames 1");
        }
        x = tx;
        y = ty;
        game.Send("frames 20");
        for (int j = 0; j < wiggles; ++j) {
            game.Send("move " + At(x + (j % 2 ? 12 : -12), y));
            game.Send("frames 2");
        }
    }
    static std::string At(double x, double y) { return std::to_string(x) + " " + std::to_string(y); }
};

TEST_F(KitGamesPlayTest, WashRubbingEverySplatCleansTheAnimalOnceAndTheNextComesMuddy) {
    ControlSession game(dir, {"--size", "1280x720"});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(grid::OpenGame(game, "Wash"));
    game.Send("step 2");
    const std::string manager = "Stage/Wash";
    ASSERT_EQ(State(game, manager, "WashManager").value("mudLeft", -1), 4);
    const json mud = Found(game, "Container");
    ASSERT_EQ(mud.size(), 4u);
    const json sponge = Found(game, "Stage/Wash/Sponge");
    ASSERT_EQ(sponge.size(), 1u);
    EXPECT_EQ(Found(game, "FingerDragDropTutoScript").size(), 1u) << "the hint hand shows on the first visit";
    game.Send("sounds");
    Errors(game);

    double x = sponge[0]["x"], y = sponge[0]["y"];
    game.Send("down " + At(x, y));
    game.Send("frames 2");
    EXPECT_EQ(Found(game, "FingerDragDropTutoScript").size(), 0u) << "and goes at the first press";
    for (const json& m : mud) MoveTo(game, x, y, m["x"], m["y"], 40);
    game.Send("up " + At(x, y));
    game.Send("step 1");
    json sounds = game.Send("sounds")["sounds"];
    EXPECT_EQ(Count(sounds, "squeak_"), 4) << "a squeak for each splat";
    EXPECT_EQ(Count(sounds, "clean_"), 1) << "\"All clean!\" once";
    EXPECT_EQ(Count(sounds, "/victory/"), 1);
    json state = State(game, manager, "WashManager");
    EXPECT_EQ(state.value("mudLeft", -1), 0);
    EXPECT_EQ(state.value("roundsCompleted", -1), 1);

    // More rubbing and letting go before the next animal: nothing more is cheered.
    x = sponge[0]["x"];
    y = sponge[0]["y"];
    game.Send("down " + At(x, y));
    MoveTo(game, x, y, mud[0]["x"], mud[0]["y"], 6);
    game.Send("up " + At(x, y));
    game.Send("step 1");
    sounds = game.Send("sounds")["sounds"];
    EXPECT_EQ(Count(sounds, "clean_"), 0);
    EXPECT_EQ(State(game, manager, "WashManager").value("roundsCompleted", -1), 1);

    game.Send("step 4");
    state = State(game, manager, "WashManager");
    EXPECT_EQ(state.value("round", -1), 2);
    EXPECT_EQ(state.value("mudLeft", -1), 4);
    EXPECT_EQ(Found(game, "Container").size(), 4u);
    EXPECT_EQ(Errors(game), 0);
}

TEST_F(KitGamesPlayTest, TongsPutAFruitInTheBasketAndOneLetGoOverTheGrassGoesBack) {
    ControlSession game(dir, {"--size", "1280x720"});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(grid::OpenGame(game, "Tongs"));
    game.Send("step 2");
    const std::string manager = "Stage/Tongs";
    const json tongs = Found(game, "Stage/Tongs/Tongs");
    const json basket = Found(game, "Stage/Tongs/Basket");
    ASSERT_EQ(tongs.size(), 1u);
    ASSERT_EQ(basket.size(), 1u);
    // The fruit nearest the tongs' side, so that the way there passes over no other.
    json fruit;
    const json fruits = Found(game, "Container");
    for (const json& f : fruits)
        if (f.value("path", "").find("/Fruits/") != std::string::npos && (fruit.is_null() || f["x"] > fruit["x"]))
            fruit = f;
    ASSERT_FALSE(fruit.is_null());
    const std::string name = fruit["path"].get<std::string>().substr(std::string("Stage/Tongs/Fruits/").size());
    game.Send("sounds");
    Errors(game);

    double x = tongs[0]["x"], y = tongs[0]["y"];
    game.Send("down " + At(x, y));
    game.Send("frames 2");
    MoveTo(game, x, y, fruit["x"], fruit["y"], 4);
    EXPECT_TRUE(State(game, "Stage/Tongs/Tongs", "ForcepsHoverAction").value("holding", false));
    MoveTo(game, x, y, basket[0]["x"], basket[0]["y"].get<double>() - 120, 4);
    game.Send("up " + At(x, y));
    game.Send("step 1.5");
    EXPECT_EQ(Found(game, "Stage/Tongs/Basket/" + name).size(), 1u) << "the fruit is in the basket";
    EXPECT_EQ(State(game, manager, "TongsManager").value("inBasket", -1), 1);
    const json sounds = game.Send("sounds")["sounds"];
    EXPECT_EQ(Count(sounds, "plop"), 1);
    EXPECT_EQ(Count(sounds, "/voice/tongs/"), 1) << "the fruit says its name";

    // The next fruit, let go over the grass: it goes back to its place, under the fruit again.
    game.Send("step 1");
    json next;
    const json left = Found(game, "Container");
    for (const json& f : left)
        if (f.value("path", "").find("/Fruits/") != std::string::npos && (next.is_null() || f["x"] > next["x"]))
            next = f;
    ASSERT_FALSE(next.is_null());
    x = tongs[0]["x"];
    y = tongs[0]["y"];
    game.Send("down " + At(x, y));
    game.Send("frames 2");
    MoveTo(game, x, y, next["x"], next["y"], 4);
    ASSERT_TRUE(State(game, "Stage/Tongs/Tongs", "ForcepsHoverAction").value("holding", false));
    MoveTo(game, x, y, 1100, 650, 4);  // the grass at the bottom right, clear of the basket
    game.Send("up " + At(x, y));
    game.Send("step 1.5");
    const json back = Found(game, next["path"].get<std::string>());
    ASSERT_EQ(back.size(), 1u) << "back under the fruit on the grass";
    EXPECT_NEAR(back[0]["x"].get<double>(), next["x"].get<double>(), 2);
    EXPECT_NEAR(back[0]["y"].get<double>(), next["y"].get<double>(), 2);
    EXPECT_EQ(State(game, manager, "TongsManager").value("inBasket", -1), 1);
    EXPECT_FALSE(State(game, "Stage/Tongs/Tongs", "ForcepsHoverAction").value("holding", true));
    EXPECT_EQ(Count(game.Send("sounds")["sounds"], "basket_"), 1) << "a word about the basket";
    EXPECT_EQ(Errors(game), 0);
}

}  // namespace

}  // namespace kit_games_play_test
