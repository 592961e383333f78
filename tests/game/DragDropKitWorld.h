#pragma once
// A play field for the drag-and-drop kit: a main camera over the world, touches in world points, and
// entities whose fields are set before they wake.
#include <string>

#include "TestWorld.h"
#include "VantroBase/GameUtils/Scripts/Basic/Container.h"
#include "VantroBase/GameUtils/Scripts/Basic/Draggable.h"
#include "engine/input/ColliderRaycaster.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace kit = VantroBase::GameUtils::Scripts;

class DragDropKitWorld : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        engine::Screen::SetSize(1280, 720);
        engine::SceneObject* cam = Make("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        E().Module<engine::ColliderRaycaster>();
    }
    engine::Vec2 ScreenOf(engine::Vec3 world) const { return camera->WorldToScreenPoint(world).xy(); }
    void Touch(engine::RawTouchKind kind, engine::Vec3 world) {
        engine::Input().Push({kind, 0, ScreenOf(world)});
        Frames(1);
    }
    // A finger drag from one world point to another in small steps, then a lift.
    void DragFromTo(engine::Vec3 from, engine::Vec3 to, int steps = 10) {
        Touch(engine::RawTouchKind::Down, from);
        for (int i = 1; i <= steps; ++i)
            Touch(engine::RawTouchKind::Move, from + (to - from) * (float(i) / float(steps)));
        Frames(30);  // let the follow lag catch up
        Touch(engine::RawTouchKind::Up, to);
    }
    // An object with a picture and a box collider, its fields set by `setUp` before it wakes (which
    // may add more components to it).
    template <class T, class F>
    T* MakeEntity(const std::string& name, engine::Vec3 at, engine::Vec2 size, F&& setUp) {
        E().BeginConstruction();
        engine::SceneObject* o = Make(name);
        o->transform().SetPosition(at);
        o->AddComponent<engine::BoxCollider2D>()->size = size;
        o->AddComponent<engine::SpriteRenderer>()->sortingLayerName = "Midground";
        T* t = o->AddComponent<T>();
        setUp(*t);
        E().EndConstruction();
        return t;
    }
    kit::Basic::Draggable* Piece(const std::string& tag, engine::Vec3 at) {
        return MakeEntity<kit::Basic::Draggable>("Piece", at, {1, 1},
                                                 [&](kit::Basic::Draggable& d) { d.tagToCompare = tag; });
    }
    kit::Container* Box(const std::string& name, const std::string& tag, engine::Vec3 at) {
        return MakeEntity<kit::Container>(name, at, {2, 2}, [&](kit::Container& c) {
            c.tagToCompare = tag;
            c.storageParent = &c.gameObject();
        });
    }
    engine::Camera* camera = nullptr;
};

