/*
 * Keeps a sprite mask's sorting range tied to one renderer. Creation takes the mask from the
 * component's own object and turns its range on; each update then copies the renderer's layer and
 * order into that range, provided both references still resolve.
 */
#include "fitting/SpriteMaskManager.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"

namespace VantroBase::GameTemplates::UtilityScripts {

void SpriteMaskManager::Fields(engine::FieldVisitor& v) {
    v("_maskTarget", _maskTarget);
    v("_spriteMask", _spriteMask);
}

void SpriteMaskManager::OnCreate() {
    _spriteMask = GetComponent<engine::SpriteMask>();
    if (engine::SpriteMask* mask = _spriteMask.get()) mask->useSortingRange = true;
}

void SpriteMaskManager::OnUpdate() {
    engine::SpriteMask* mask = _spriteMask.get();
    const engine::SpriteRenderer* target = _maskTarget.get();
    if (!mask || !target) return;
    mask->frontSortingLayerName = mask->backSortingLayerName = target->sortingLayerName;
    mask->frontSortingOrder = target->sortingOrder;
    // The back bound sits one below the front: a target at order 5 gives a range from 4 to 5.
    mask->backSortingOrder = target->sortingOrder - 1;
}

}  // namespace VantroBase::GameTemplates::UtilityScripts

TOBBI_REGISTER_COMPONENT(VantroBase::GameTemplates::UtilityScripts::SpriteMaskManager);
