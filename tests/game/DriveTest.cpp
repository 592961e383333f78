// The two-lane drive: the road's three pieces leapfrog so the following camera never sees an edge
// (and a piece ahead of the camera never runs away), taps change lanes one at a time, the finish
// slows the car to its marker and ends the game once, and road objects take their templates in turn
// and react once.
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/content/Template.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "templates/drive/DTLManager.h"
#include "templates/drive/InteractableObject.h"
#include "templates/drive/InteractableObjectHandler.h"

namespace drive_test {

using namespace VantroBase::Core::GameTemplates::DrivingTwoLanes;

namespace {

class DriveTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        camera = Make("Main Camera");
        camera->tag = "MainCamera";
        camera->AddComponent<engine::Camera>();
        camera->transform().SetPosition({0, 0, -10});
        root = Make("Drive");
        vehicle = Make("Vehicle", root);
        body = Make("Motor", vehicle);
        body->AddComponent<engine::BoxCollider2D>()->size = {2.9f, 1.3f};
        road = Make("Road", root);
        finish = Make("Finish", root);
        manager = root->AddComponent<DTLManager>();
        manager->_vehicleTransform = vehicle;
        manager->_background = road;
        manager->_currentSpeed = 6;
        manager->_minY = -3.5f;
        manager->_maxY = -1.25f;
        manager->_endTransform = finish;
        manager->_endPosition = {40, -2.4f, 0};
        manager->_cameraOffsetX = 5;
        manager->OnGameOver.AddListener([this] { ++gameOvers; });
        manager->OnCreate();  // again, now that its fields are set
        Frames(1);
    }
    float CameraX() const { return camera->transform().position().x; }

    engine::SceneObject *camera = nullptr, *root = nullptr, *vehicle = nullptr, *body = nullptr, *road = nullptr,
                        *finish = nullptr;
    DTLManager* manager = nullptr;
    int gameOvers = 0;
};

TEST_F(DriveTest, TheRoadLeapfrogsSoTheFollowingCameraNeverSeesAnEdge) {
    const auto& pieces = manager->backgrounds();
    ASSERT_TRUE(pieces[0] && pieces[1] && pieces[2]);
    EXPECT_FLOAT_EQ(pieces[1]->transform().position().x, -DTLManager::Width);
    EXPECT_FLOAT_EQ(pieces[2]->transform().position().x, DTLManager::Width);
    manager->_endPosition = {100000, 0, 0};
    manager->StartVehicle();
    // The widest screen the app supports (21:9) shows 13.7 units either side of the camera.
    const float halfView = 13.7f;
    for (int s = 0; s < 60; ++s) {
        RunFor(1);
        const float cx = CameraX();
        ASSERT_NEAR(cx, vehicle->transform().position().x + 5, 1e-3);
        for (float x = cx - halfView; x <= cx + halfView; x += 0.5f) {
            bool covered = false;
            for (const auto& p : pieces)
                covered = covered || std::abs(p->transform().position().x - x) <= DTLManager::Width / 2;
            ASSERT_TRUE(covered) << "no road at x = " << x << " with the camera at " << cx;
        }
    }
    EXPECT_GT(CameraX(), 300);
}

TEST_F(DriveTest, APieceAheadOfTheCameraStaysWhereItIs) {
    manager->_cameraFollows = false;
    const auto& pieces = manager->backgrounds();
    pieces[2]->transform().SetPosition({200, 0, -1});
    camera->transform().SetPosition({30, 0, -10});
    Frames(3);
    EXPECT_FLOAT_EQ(pieces[2]->transform().position().x, 200) << "only pieces behind the camera move";
    EXPECT_FLOAT_EQ(pieces[1]->transform().position().x, 2 * DTLManager::Width) << "the one left behind leapt ahead";
    EXPECT_FLOAT_EQ(pieces[0]->transform().position().x, 0);
}

TEST_F(DriveTest, TapsChangeLanesOneAtATime) {
    EXPECT_FLOAT_EQ(body->transform().position().y, -3.5f);
    EXPECT_TRUE(manager->isInBottomLane());
    manager->OnTap();
    RunFor(0.2);
    manager->OnTap();  // during the change: ignored
    RunFor(0.5);
    EXPECT_NEAR(body->transform().position().y, -1.25f, 1e-3);
    EXPECT_FALSE(manager->isInBottomLane());
    manager->OnTap();
    RunFor(0.7);
    EXPECT_NEAR(body->transform().position().y, -3.5f, 1e-3);
}

TEST_F(DriveTest, TheFinishSlowsTheCarToItsMarkerAndEndsTheGameOnce) {
    manager->StartVehicle();
    RunFor(4);
    EXPECT_EQ(gameOvers, 0);
    EXPECT_FALSE(manager->carStopped());
    RunFor(8);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_TRUE(manager->carStopped());
    EXPECT_NEAR(vehicle->transform().position().x, 40, 0.2);
    const float y = body->transform().position().y;
    manager->OnTap();  // stopped: no lane change
    RunFor(2);
    EXPECT_FLOAT_EQ(body->transform().position().y, y);
    EXPECT_EQ(gameOvers, 1);

    // A stop that is not the finish raises nothing, and the check stays off until the next start.
    manager->StartVehicle();
    manager->StopVehicle(vehicle->transform().position().x + 3, false);
    RunFor(3);
    EXPECT_EQ(gameOvers, 1);
}

TEST_F(DriveTest, RoadObjectsTakeTemplatesInTurnAndReactOnce) {
    std::vector<std::shared_ptr<engine::TemplateAsset>> templates;
    for (const char* name : {"A", "B", "C"})
        templates.push_back(engine::ParseTemplate(
            std::string(R"({"name":")") + name +
                R"(","components":[{"type":"BoxCollider2D","fields":{"size":[1,1]}},{"type":"InteractableObject","fields":{"_selfInteractionCol":"#BoxCollider2D","_graphics":"G"}}],"children":[{"name":"G"}]})",
            name));
    engine::SceneObject* row = Make("Row", root);
    auto* handler = row->AddComponent<InteractableObjectHandler>();
    handler->_interactableObjectTemplates = templates;
    handler->_startX = 100;
    handler->_deltaX = 10;
    handler->_count = 7;
    handler->_minY = -3.5f;
    handler->_maxY = -1.25f;
    handler->_isPickable = true;
    handler->_manager = manager;
    handler->_vehicleInteractable = body;
    int picks = 0;
    manager->OnPickObject.AddListener([&] { ++picks; });
    Frames(1);
    std::string order;
    for (const auto& child : row->children()) order += child->name.substr(0, 1);
    EXPECT_EQ(order, "ABCABCA");

    // The car drives over the first object: it is picked once, however long they touch.
    engine::SceneObject* first = row->children().front().get();
    const float laneY = first->transform().position().y;
    vehicle->transform().SetPosition({100, 0, 0});
    body->transform().SetPosition({100, laneY, 0});
    Frames(5);
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(first->GetComponent<InteractableObject>()->processed());
    EXPECT_FALSE(first->transform().Find("G")->gameObject().activeSelf());
}

}  // namespace

}  // namespace drive_test
