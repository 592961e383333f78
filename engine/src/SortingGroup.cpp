/*
 * Signs a sorting group up with the scene renderer while it is enabled. Disabling and destruction
 * both leave through registeredWith_, and do nothing when it is null.
 */
#include "engine/SortingGroup.h"

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/SceneRenderer.h"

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
    if (registeredWith_) registeredWith_->Unregister(*this);
}

}  // namespace engine
