/*
 * Collects the picture's renderers once at start, then compares their highest point with the
 * bottom of the screen on each update and destroys the object when it is below.
 */
#include "balloons/core/DroppedAttachment.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "screens/ScreenBoundsManager.h"

void DroppedAttachment::OnStart() {
    std::vector<engine::RendererComponent*> found;
    gameObject().GetComponentsInChildren<engine::RendererComponent>(found, true);
    _renderers.assign(found.begin(), found.end());
}

float DroppedAttachment::TopY() const {
    // Starting from the object's own position means that point must leave the view too.
    float top = transform().position().y;
    for (const auto& r : _renderers)
        if (r) top = std::max(top, r->bounds().max().y);
    return top;
}

void DroppedAttachment::OnUpdate() {
    // The play field is centred on the origin.
    if (TopY() < -ScreenBoundsManager::GetScreenHalfHeight()) engine().Destroy(&gameObject());
}

TOBBI_REGISTER_COMPONENT(DroppedAttachment);
