/*
 * Finds the 2D colliders under a screen point and reports them as touch hits, with the sorting
 * data that EventSystem orders them by. It registers itself with the event system on construction
 * and takes itself off again on destruction.
 */
#include "engine/input/ColliderRaycaster.h"

#include "engine/render/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/RendererComponent.h"

namespace engine {

ColliderRaycaster::ColliderRaycaster(Engine& engine) { engine.Module<EventSystem>().AddRaycaster(this); }

ColliderRaycaster::~ColliderRaycaster() {
    if (Engine::HasCurrent())
        if (auto* events = Engine::Current().GetModule<EventSystem>()) events->RemoveRaycaster(this);
}

void ColliderRaycaster::Raycast(Vec2 screen, std::vector<RaycastResult>& out) {
    Camera* cam = Camera::main();
    // Without a main camera nothing is added; `out` may already hold other raycasters' hits, so it
    // is never cleared here.
    if (!cam) return;
    const Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    for (Collider2D* c : Physics2D::OverlapPointAll(world.xy(), cam->cullingMask)) {
        SceneObject& o = c->gameObject();
        if (!PhysicsLayerTakesTouches(o.layer)) continue;
        RaycastResult r;
        r.gameObject = &o;
        r.worldPosition = {world.x, world.y, o.transform().position().z};
        r.casterPriority = 0;
        // What is drawn in front is touched first: the sorting of the object's picture, then depth.
        if (auto* rc = o.GetComponentInChildren<RendererComponent>()) {
            r.sortingLayer = rc->sortingLayerID();
            r.sortingOrder = rc->sortingOrder;
        }
        // EventSystem puts larger depth first, so z -5 (depth 5) comes before z 2 (depth -2).
        r.depth = -o.transform().position().z;
        out.push_back(r);
    }
}

}  // namespace engine
