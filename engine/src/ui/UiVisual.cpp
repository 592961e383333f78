/*
 * Lists the fields shared by images and texts, and manages the single visual slot in a rect's
 * parts: enabling claims it, disabling or destruction gives it up.
 */
#include "engine/ui/UiVisual.h"

#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/ui/LayoutInputs.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UiVisual::AddLayoutInputs(LayoutInputs& in) { Fields(in); }

void UiVisual::VisualFields(FieldVisitor& v) {
    v("color", color);
    v("raycastTarget", raycastTarget);
}

void UiVisual::OnEnable() {
    rect_ = &RectTransform::Require(gameObject());
    UiParts& parts = rect_->parts();
    if (parts.visual && parts.visual != this)
        log::Warning("'" + gameObject().Path() + "' has more than one image or text; only the last one enabled draws");
    parts.visual = this;
}

void UiVisual::OnDisable() {
    // If A and then B were enabled on one rect, the slot holds B, so disabling A must leave it
    // alone.
    if (RectTransform* r = rect_.get(); r && r->parts().visual == this) r->parts().visual = nullptr;
}

// Destruction without a prior OnDisable would otherwise leave a dangling pointer in the slot.
UiVisual::~UiVisual() { UiVisual::OnDisable(); }

}  // namespace engine
