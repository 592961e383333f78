#pragma once
// The app's own rate-us dialog.
#include <functional>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"

class RateUsDialogHandler : public engine::Component {
public:
    TOBBI_COMPONENT(RateUsDialogHandler)

    engine::Ref<engine::SceneObject> rateUsDialog;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;

    void OpenRateUsDialog();
    void CloseRateUsDialog();
    // Both buttons lead out of the app, so an adult passes the parental gate first.
    void OnClick_RateUs();
    void OnClick_GiveFeedback();

private:
    void CloseThenGate(std::function<void()> onAccessGranted);
};
