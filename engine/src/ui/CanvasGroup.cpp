/*
 * Places itself in its object's RectTransform parts while enabled, and decides by a walk up the
 * parents whether an object may be interacted with.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(CanvasGroup);

void CanvasGroup::Fields(FieldVisitor& v) {
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
}

void CanvasGroup::OnEnable() {
    rect_ = &RectTransform::Require(gameObject());
    rect_->parts().group = this;
}

void CanvasGroup::OnDisable() {
    // Clears the slot only while it still holds this group, so a late disable leaves a newer group
    // in place.
    if (RectTransform* r = rect_.get(); r && r->parts().group == this) r->parts().group = nullptr;
}

CanvasGroup::~CanvasGroup() { CanvasGroup::OnDisable(); }

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parentObject()) {
        const auto* g = o->GetComponent<CanvasGroup>();
        if (!g || !g->isActiveAndEnabled()) continue;
        // Tested before ignoreParentGroups, so a group that shuts out its parents can still refuse
        // by itself.
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) return true;
    }
    return true;
}

}  // namespace engine
