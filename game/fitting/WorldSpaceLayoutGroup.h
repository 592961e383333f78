#pragma once
// A row or column of scene objects centred on the group, `_itemSize` apart. It re-aligns only when
// the number of children changes, so moving or reordering them keeps their places.
#include "engine/core/Object.h"

namespace VantroBase::GameTemplates::UtilityScripts {

class WorldSpaceLayoutGroup : public engine::Component {
public:
    float _itemSize = 1;
    int _childCount = 0;

    void AlignItems();
    void OnUpdate() override;
    void RuntimeState(engine::StateWriter& w) const override { w.Count("childCount", _childCount); }

protected:
    explicit WorldSpaceLayoutGroup(bool vertical) : vertical_(vertical) {}
    void GroupFields(engine::FieldVisitor& v);

private:
    bool vertical_;
};

class WorldSpaceHorizontalLayoutGroup final : public WorldSpaceLayoutGroup {
public:
    TOBBI_COMPONENT(WorldSpaceHorizontalLayoutGroup)
    WorldSpaceHorizontalLayoutGroup() : WorldSpaceLayoutGroup(false) {}
    void Fields(engine::FieldVisitor& v) override { GroupFields(v); }
};

class WorldSpaceVerticalLayoutGroup final : public WorldSpaceLayoutGroup {
public:
    TOBBI_COMPONENT(WorldSpaceVerticalLayoutGroup)
    WorldSpaceVerticalLayoutGroup() : WorldSpaceLayoutGroup(true) {}
    void Fields(engine::FieldVisitor& v) override { GroupFields(v); }
};

}  // namespace VantroBase::GameTemplates::UtilityScripts
