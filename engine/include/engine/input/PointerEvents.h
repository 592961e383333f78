#pragma once
// Pointer events: each frame the event system casts at every touch (UI first, then colliders) and
// tells the handler components of the object hit. A handler is a component that also derives from
// one of the listener interfaces below; the event goes to the nearest object, from the one hit up
// through its parents, that has a handler for it.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

struct RaycastResult {
    Ref<SceneObject> gameObject;
    Vec3 worldPosition;
    Vec2 screenPosition;
    int casterPriority = 0;  // higher: in front (screen-space UI above camera UI above the world)
    int sortingLayer = 0;    // within one caster: higher sorting layer first
    int sortingOrder = 0;
    float depth = 0;  // within equal sorting: higher depth first (drawn later)
    float distance = 0;  // within equal sorting: nearer first
};

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;       // screen pixels, origin bottom-left
    Vec2 delta;
    Vec2 pressPosition;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<SceneObject> pointerEnter;  // object under the pointer (the hit object)
    Ref<SceneObject> pointerPress;  // the object that received the down (or would receive the click)
    Ref<SceneObject> rawPointerPress;
    Ref<SceneObject> pointerDrag;   // the object receiving drag events
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    double clickTime = 0;
    bool used = false;
    void Use() { used = true; }
    // World position of the hit, when there was one.
    Vec3 WorldPosition() const { return pointerCurrentRaycast.worldPosition; }
};

struct PointerDownListener {
    virtual ~PointerDownListener() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct PointerUpListener {
    virtual ~PointerUpListener() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct PointerClickListener {
    virtual ~PointerClickListener() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct PointerEnterListener {
    virtual ~PointerEnterListener() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct PointerExitListener {
    virtual ~PointerExitListener() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct BeginDragListener {
    virtual ~BeginDragListener() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct DragListener {
    virtual ~DragListener() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct EndDragListener {
    virtual ~EndDragListener() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// Something that can say what lies under a screen point (a canvas, a camera over colliders).
class PointerRaycaster {
public:
    virtual ~PointerRaycaster() = default;
    // Appends every hit under `screen`, in any order.
    virtual void Raycast(Vec2 screen, std::vector<RaycastResult>& out) = 0;
};

class EventSystem : public EngineModule {
public:
    explicit EventSystem(Engine& engine);
    ~EventSystem() override;

    void AddRaycaster(PointerRaycaster* r);
    void RemoveRaycaster(PointerRaycaster* r);
    // All hits under a screen point, front first.
    void RaycastAll(Vec2 screen, std::vector<RaycastResult>& out);
    // Whether the pointer with this id is over a UI or collider object that handles pointer events.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Pixels a touch must move before a drag begins.
    float dragThreshold = 10;
    // While false, touches reach no object (the automation driver may switch it).
    bool enabled = true;

    void OnFrameBegin() override;

private:
    struct Pointer {
        int id;
        PointerEventData data;
        bool down = false;
    };
    Pointer& PointerFor(int id);
    void ProcessPress(Pointer& p, Vec2 pos);
    void ProcessMove(Pointer& p, Vec2 pos);
    void ProcessRelease(Pointer& p, Vec2 pos);
    void UpdateEnter(Pointer& p, SceneObject* hit);
    SceneObject* HitAt(Vec2 pos, RaycastResult& result);

    Engine& engine_;
    std::vector<PointerRaycaster*> raycasters_;
    std::vector<Pointer> pointers_;
    std::vector<RaycastResult> hits_;
};

EventSystem& Events();

// The nearest object from `start` up through its parents with a component deriving from L.
template <class L>
SceneObject* FindHandlerObject(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->parentObject())
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<L*>(c.get())) return o;
    return nullptr;
}

// Calls `fn` on every enabled component of `o` that derives from L. Returns whether any did.
template <class L, class F>
bool SendToHandlers(SceneObject* o, F&& fn) {
    if (!o) return false;
    bool any = false;
    const auto& comps = o->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* l = dynamic_cast<L*>(c)) {
            any = true;
            Ref<Component> alive(c);
            fn(*l);
            if (!alive) break;  // the handler destroyed its own component
        }
    }
    return any;
}

}  // namespace engine
