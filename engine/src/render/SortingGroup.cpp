/*
 * Registers the group with the SceneRenderer while it is enabled, so that renderers on its object
 * and below sort together as one item.
 */
#include "engine/render/SortingGroup.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/content/Fields.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(SortingGroup);

void SortingGroup::Fields(FieldVisitor& v) {
    v("sortingLayerName", sortingLayerName);
    v("sortingOrder", sortingOrder);
}

void SortingGroup::OnEnable() { engine().Module<SceneRenderer>().Register(*this); }
void SortingGroup::OnDisable() {
    if (registeredWith_) registeredWith_->Unregister(*this);
}
SortingGroup::~SortingGroup() {
    // Does nothing after a normal disable, which has already cleared registeredWith_.
    if (registeredWith_) registeredWith_->Unregister(*this);
}

}  // namespace engine
