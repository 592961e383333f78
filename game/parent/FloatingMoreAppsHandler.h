#pragma once
// The floating strip of the maker's other apps on the home screen.
#include "engine/content/Fields.h"
#include "engine/core/Object.h"

class FloatingMoreAppsHandler : public engine::Component {
public:
    TOBBI_COMPONENT(FloatingMoreAppsHandler)

    engine::Ref<engine::SceneObject> moreAppPanel;
    engine::Ref<engine::SceneObject> moreAppPrefab;
    engine::Ref<engine::SceneObject> contentTransform;

    void Fields(engine::FieldVisitor& v) override {
        v("moreAppPanel", moreAppPanel);
        v("moreAppPrefab", moreAppPrefab);
        v("contentTransform", contentTransform);
    }
    void OnStart() override;
};
