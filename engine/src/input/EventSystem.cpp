/*
 * Turns the frame's touches into pointer events on scene objects. OnFrameBegin reads the list the
 * input system has built and hands each touch, by phase, to a press, move or release step working
 * on a Pointer record kept per finger id. Presses and moves ask the registered raycasters for hits
 * and take the front one; a release in place reuses the last hit. The record's PointerEventData
 * carries the pressed, dragged and entered objects from one step to the next and is what listeners
 * receive.
 */
#include "engine/input/PointerEvents.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace engine {

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
    Input();  // input must come first in the frame
    // Keep our slot after the input system.
}
EventSystem::~EventSystem() = default;

EventSystem& Events() { return Engine::Current().Module<EventSystem>(); }

void EventSystem::AddRaycaster(PointerRaycaster* r) {
    // Null and already registered raycasters are ignored, so one raycaster can't report the same
    // hit twice.
    if (r && std::find(raycasters_.begin(), raycasters_.end(), r) == raycasters_.end()) raycasters_.push_back(r);
}
void EventSystem::RemoveRaycaster(PointerRaycaster* r) { std::erase(raycasters_, r); }

void EventSystem::RaycastAll(Vec2 screen, std::vector<RaycastResult>& out) {
    out.clear();
    // Walks by index, so a raycaster added during the pass doesn't upset the loop.
    for (size_t i = 0; i < raycasters_.size(); ++i) raycasters_[i]->Raycast(screen, out);
    std::erase_if(out, [](const RaycastResult& r) { return !r.gameObject; });
    // Each key counts only when those before it tie: sorting order 1 in layer 2 beats order 9 in
    // layer 1. Full ties keep the order in which the raycasters reported them.
    std::stable_sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.casterPriority != b.casterPriority) return a.casterPriority > b.casterPriority;
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.distance < b.distance;
    });
}

// A negative id asks about any pointer; otherwise only the one with that id counts.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (auto& p : pointers_)
        if ((pointerId < 0 || p.id == pointerId) && p.data.pointerEnter) return true;
    return false;
}

EventSystem::Pointer& EventSystem::PointerFor(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return p;
    pointers_.push_back(Pointer{id, {}, false});
    pointers_.back().data.pointerId = id;
    return pointers_.back();
}

SceneObject* EventSystem::HitAt(Vec2 pos, RaycastResult& result) {
    RaycastAll(pos, hits_);
    if (hits_.empty()) {
        result = RaycastResult{};
        result.screenPosition = pos;
        return nullptr;
    }
    result = hits_.front();
    result.screenPosition = pos;
    return result.gameObject.get();
}

void EventSystem::UpdateEnter(Pointer& p, SceneObject* hit) {
    SceneObject* old = p.data.pointerEnter.get();
    if (old == hit) return;
    // Exit the old branch up to the common ancestor, enter the new one.
    const Transform* common = nullptr;
    // Climbs from the new hit to the nearest ancestor that also holds the old one. Going from
    // A/B/C to A/D finds A, so C and B get an exit, D gets an enter and A hears nothing.
    if (old && hit)
        for (const Transform* t = &hit->transform(); t; t = t->parent())
            if (old->transform().IsChildOf(t)) {
                common = t;
                break;
            }
    for (SceneObject* o = old; o && (!common || &o->transform() != common); o = o->parentObject())
        SendToHandlers<PointerExitListener>(o, [&](PointerExitListener& l) { l.OnPointerExit(p.data); });
    // Changed between the two loops: exit listeners still see the old object in pointerEnter,
    // enter listeners the new one.
    p.data.pointerEnter = hit;
    for (SceneObject* o = hit; o && (!common || &o->transform() != common); o = o->parentObject())
        SendToHandlers<PointerEnterListener>(o, [&](PointerEnterListener& l) { l.OnPointerEnter(p.data); });
}

void EventSystem::ProcessPress(Pointer& p, Vec2 pos) {
    PointerEventData& d = p.data;
    d.position = pos;
    d.delta = {};
    d.pressPosition = pos;
    d.used = false;
    d.dragging = false;
    d.eligibleForClick = true;
    SceneObject* hit = HitAt(pos, d.pointerCurrentRaycast);
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    UpdateEnter(p, hit);

    // The nearest object that takes a press becomes pointerPress. If there is none, the click
    // handler stands in, so an object that listens only for clicks can still pass the click test
    // in ProcessRelease.
    SceneObject* press = FindHandlerObject<PointerDownListener>(hit);
    if (press)
        SendToHandlers<PointerDownListener>(press, [&](PointerDownListener& l) { l.OnPointerDown(d); });
    else
        press = FindHandlerObject<PointerClickListener>(hit);
    d.pointerPress = press;
    d.rawPointerPress = hit;
    d.pointerDrag = FindHandlerObject<DragListener>(hit);
    if (!d.pointerDrag) d.pointerDrag = FindHandlerObject<BeginDragListener>(hit);
    p.down = true;
}

void EventSystem::ProcessMove(Pointer& p, Vec2 pos) {
    PointerEventData& d = p.data;
    d.delta = pos - d.position;
    d.position = pos;
    SceneObject* hit = HitAt(pos, d.pointerCurrentRaycast);
    UpdateEnter(p, hit);
    if (!p.down || !d.pointerDrag) return;
    // Measured from where the press began, not from the last move, so slow steps add up: with a
    // threshold of 10, moves of 4, 4 and 4 in one direction start the drag on the third.
    if (!d.dragging && (pos - d.pressPosition).Length() >= dragThreshold) {
        d.dragging = true;
        SendToHandlers<BeginDragListener>(d.pointerDrag.get(), [&](BeginDragListener& l) { l.OnBeginDrag(d); });
        if (d.pointerPress.get() != d.pointerDrag.get()) {
            // Dragging something else than what was pressed: the press ends here, without a click.
            SendToHandlers<PointerUpListener>(d.pointerPress.get(), [&](PointerUpListener& l) { l.OnPointerUp(d); });
            d.eligibleForClick = false;
            // With pointerPress empty, the release has no pressed object to send a second
            // OnPointerUp to.
            d.pointerPress.reset();
        }
    }
    // The move that starts a drag also gets here, so OnBeginDrag is followed by OnDrag in the same
    // step.
    if (d.dragging && d.delta.SqrLength() > 0)
        SendToHandlers<DragListener>(d.pointerDrag.get(), [&](DragListener& l) { l.OnDrag(d); });
}

void EventSystem::ProcessRelease(Pointer& p, Vec2 pos) {
    PointerEventData& d = p.data;
    // A release at a new place is handled as a move first, which brings pointerEnter and the drag
    // up to date before they are used below.
    if (pos != d.position) ProcessMove(p, pos);
    d.position = pos;
    SceneObject* hit = d.pointerEnter.get();
    SendToHandlers<PointerUpListener>(d.pointerPress.get(), [&](PointerUpListener& l) { l.OnPointerUp(d); });
    SceneObject* clickHandler = FindHandlerObject<PointerClickListener>(hit);
    // A click needs the handler under the release to be the object that was pressed: press on one
    // button and release on another, and neither is clicked.
    if (d.eligibleForClick && d.pointerPress && clickHandler == d.pointerPress.get()) {
        const double now = engine_.time().unscaledTime;
        d.clickCount = now - d.clickTime < 0.3 ? d.clickCount + 1 : 1;
        d.clickTime = now;
        SendToHandlers<PointerClickListener>(clickHandler, [&](PointerClickListener& l) { l.OnPointerClick(d); });
    }
    if (d.dragging)
        SendToHandlers<EndDragListener>(d.pointerDrag.get(), [&](EndDragListener& l) { l.OnEndDrag(d); });
    d.dragging = false;
    d.eligibleForClick = false;
    // Cleared only after the up, click and end-drag calls, whose listeners may still read these
    // fields.
    d.pointerPress.reset();
    d.rawPointerPress.reset();
    d.pointerDrag.reset();
    p.down = false;
    // A finger that lifts is no longer over anything.
    UpdateEnter(p, nullptr);
}

void EventSystem::OnFrameBegin() {
    if (!enabled) return;
    const InputSystem& input = Input();
    for (const Touch& t : input.Touches()) {
        Pointer& p = PointerFor(t.fingerId);
        switch (t.phase) {
            case TouchPhase::Began: ProcessPress(p, t.position); break;
            case TouchPhase::Moved: ProcessMove(p, t.position); break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: ProcessRelease(p, t.position); break;
        }
    }
    // ProcessRelease leaves a pointer up and over nothing, so it goes here, after the loop; a
    // later touch with that id starts with fresh data.
    std::erase_if(pointers_, [](const Pointer& p) { return !p.down && !p.data.pointerEnter; });
}

}  // namespace engine
