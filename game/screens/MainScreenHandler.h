#pragma once
// The home screen's buttons: play, the settings behind the parental gate, and the links to the
// maker's other apps, each behind the gate too. A link the build leaves empty hides its button.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"

class MainScreenHandler : public engine::Component {
public:
    TOBBI_COMPONENT(MainScreenHandler)

    std::shared_ptr<engine::AudioClip> playButtonClip;
    // The link buttons, in the order of MoreAppsLinkGenerator's links.
    std::vector<engine::Ref<engine::SceneObject>> appLinkButtons;

    void Fields(engine::FieldVisitor& v) override {
        v("playButtonClip", playButtonClip);
        v("appLinkButtons", appLinkButtons);
        v.Method("OnClickPlayButton", [this] { OnClickPlayButton(); });
        v.Method("OnClickSettingsButton", [this] { OnClickSettingsButton(); });
        v.Method("OpenMoreAppLink", [this](int index) { OpenMoreAppLink(index); });
    }
    void OnStart() override;

    void OnClickPlayButton();
    void OnClickSettingsButton();
    void OpenMoreAppLink(int index);

private:
    bool _switching = false;
};
