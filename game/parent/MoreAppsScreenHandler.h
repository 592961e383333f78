#pragma once
// The more-apps screen: the list on the left, a big home button in the free space on its right.
#include <string_view>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

class MoreAppsScreenHandler : public engine::Component {
public:
    TOBBI_COMPONENT(MoreAppsScreenHandler)

    engine::Ref<engine::RectTransform> canvas;
    engine::Ref<engine::RectTransform> moreAppsPanel;
    engine::Ref<engine::RectTransform> playButton;

    void Fields(engine::FieldVisitor& v) override {
        v("canvas", canvas);
        v("moreAppsPanel", moreAppsPanel);
        v("playButton", playButton);
        v.Method("GoToHomeScreen", [this] { GoToHomeScreen(); });
    }
    void OnStart() override;

    void GoToHomeScreen();

private:
    bool _leaving = false;
};
