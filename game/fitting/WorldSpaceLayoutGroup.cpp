/*
 * Places a group's children at equal steps along one axis. Each update compares the live child
 * count with the stored one and lays out again on a difference; other code can also ask for it by
 * method name.
 */
#include "fitting/WorldSpaceLayoutGroup.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"

namespace VantroBase::GameTemplates::UtilityScripts {

void WorldSpaceLayoutGroup::GroupFields(engine::FieldVisitor& v) {
    v("_itemSize", _itemSize);
    v("_childCount", _childCount);
    v.Method("AlignItems", [this] { AlignItems(); });
}

void WorldSpaceLayoutGroup::OnUpdate() {
    if (transform().childCount() != _childCount) AlignItems();
}

void WorldSpaceLayoutGroup::AlignItems() {
    const int n = transform().childCount();
    // Stored so that the next update sees no difference and leaves the children alone.
    _childCount = n;
    for (int i = 0; i < n; ++i) {
        // Half the total span is taken off to centre the group: three children 2 apart land at -2,
        // 0 and 2.
        const float at = _itemSize * static_cast<float>(i) - _itemSize * static_cast<float>(n - 1) / 2;
        transform().GetChild(i)->SetLocalPosition(vertical_ ? engine::Vec3{0, at, 0} : engine::Vec3{at, 0, 0});
    }
}

}  // namespace VantroBase::GameTemplates::UtilityScripts

TOBBI_REGISTER_COMPONENT(VantroBase::GameTemplates::UtilityScripts::WorldSpaceHorizontalLayoutGroup);
TOBBI_REGISTER_COMPONENT(VantroBase::GameTemplates::UtilityScripts::WorldSpaceVerticalLayoutGroup);
