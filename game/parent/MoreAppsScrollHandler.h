#pragma once
// The scrolling list of the maker's other apps on the more-apps screen; a tap is counted.
#include "engine/content/Fields.h"
#include "engine/core/Object.h"

class MoreAppsScrollHandler : public engine::Component {
public:
    TOBBI_COMPONENT(MoreAppsScrollHandler)

    engine::Ref<engine::SceneObject> moreAppPanel;
    engine::Ref<engine::SceneObject> moreAppPrefab;
    engine::Ref<engine::SceneObject> contentTransform;
    // What the screen says while there is no list; it goes when the list shows.
    engine::Ref<engine::SceneObject> waitingNotice;

    void Fields(engine::FieldVisitor& v) override {
        v("moreAppPanel", moreAppPanel);
        v("moreAppPrefab", moreAppPrefab);
        v("contentTransform", contentTransform);
        v("waitingNotice", waitingNotice);
    }
    void OnStart() override;
};
