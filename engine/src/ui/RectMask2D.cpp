/*
 * Holds the mask slot in its object's RectTransform parts while enabled, and on disable or
 * destruction gives it up unless another mask has taken it.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(RectMask2D);

void RectMask2D::OnEnable() {
    rect_ = &RectTransform::Require(gameObject());
    rect_->parts().mask = this;
}

void RectMask2D::OnDisable() {
    if (RectTransform* r = rect_.get(); r && r->parts().mask == this) r->parts().mask = nullptr;
}

RectMask2D::~RectMask2D() { RectMask2D::OnDisable(); }

}  // namespace engine
