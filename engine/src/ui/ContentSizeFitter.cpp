/*
 * Sets its RectTransform's sizeDelta on one axis per call, so that the rectangle gets the minimum
 * or preferred length LayoutSizesOf measures for it.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(ContentSizeFitter);

void ContentSizeFitter::Fields(FieldVisitor& v) {
    v("horizontalFit", horizontalFit);
    v("verticalFit", verticalFit);
}

void ContentSizeFitter::OnEnable() {
    rect_ = &RectTransform::Require(gameObject());
    rect_->parts().fitter = this;
}

void ContentSizeFitter::OnDisable() {
    if (RectTransform* r = rect_.get(); r && r->parts().fitter == this) r->parts().fitter = nullptr;
}

ContentSizeFitter::~ContentSizeFitter() { ContentSizeFitter::OnDisable(); }

void ContentSizeFitter::Fit(int axis) {
    RectTransform* r = rect_.get();
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (!r || mode == FitMode::Unconstrained) return;
    const AxisSizes sizes = LayoutSizesOf(*r, axis);
    const float length = mode == FitMode::MinSize ? sizes.min : sizes.preferred;
    // Only the field: the layout pass places the Transform right after.
    const SceneObject* parentObject = r->gameObject().parentObject();
    const RectTransform* parentRect = parentObject ? RectTransform::Of(*parentObject) : nullptr;
    // Without a parent rectangle the size is zero, so sizeDelta becomes the whole length.
    const Rect parent = parentRect ? parentRect->rect() : Rect{};
    // Takes off what the anchors already span, because RectTransform::Place adds it back: in a
    // parent 200 wide with anchors 0 to 0.5, a length of 150 needs a sizeDelta of 50.
    if (axis == 0)
        r->sizeDelta.x = length - parent.w * (r->anchorMax.x - r->anchorMin.x);
    else
        r->sizeDelta.y = length - parent.h * (r->anchorMax.y - r->anchorMin.y);
}

}  // namespace engine
