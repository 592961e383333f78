/*
 * Shows the rate-us panel and leads its two buttons through the parental gate. A button press
 * hides the panel, the end of that exit opens the gate, and passing the gate runs the button's
 * action. Closing the dialog skips the gate.
 */
#include "app/RateUsDialogHandler.h"

#include "app/CommonCanvasHandler.h"
#include "app/GameConstants.h"
#include "app/PluginManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/platform/Services.h"
#include "parent/EmailHandler.h"

using namespace engine;

void RateUsDialogHandler::OnStart() {
    if (CommonCanvasHandler::Instance) CommonCanvasHandler::Instance->InitPanel(rateUsDialog.get());
}

void RateUsDialogHandler::Fields(FieldVisitor& v) {
    v("rateUsDialog", rateUsDialog);
    v.Method("OpenRateUsDialog", [this] { OpenRateUsDialog(); });
    v.Method("CloseRateUsDialog", [this] { CloseRateUsDialog(); });
    v.Method("OnClick_RateUs", [this] { OnClick_RateUs(); });
    v.Method("OnClick_GiveFeedback", [this] { OnClick_GiveFeedback(); });
}

void RateUsDialogHandler::OpenRateUsDialog() {
    CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Show, rateUsDialog.get());
}

void RateUsDialogHandler::CloseRateUsDialog() {
    PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
    CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Hide, rateUsDialog.get());
}

void RateUsDialogHandler::CloseThenGate(std::function<void()> onAccessGranted) {
    // The gate comes in once the dialog has left: were it shown while the exit still runs, the exit's
    // last step would clear the backdrop and lower the blocker under the gate's entry.
    PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
    // Raised before the exit starts, so the gate already counts as open while the panel is still
    // leaving.
    GameConstants::SetParentalGateOpen(true);
    CommonCanvasHandler::Instance->SetVisibility(
        PanelVisibility::Hide, rateUsDialog.get(), [action = std::move(onAccessGranted)] {
            // This runs later, when the exit has ended, so the facade is tested again in case it
            // has gone meanwhile.
            if (PluginManager::Instance) PluginManager::Instance->ShowParentalGate(action);
        });
}

void RateUsDialogHandler::OnClick_RateUs() {
    CloseThenGate([] {
        // Written after the adult has passed the gate; opening or closing the dialog does not set
        // it.
        Platform().prefs().SetInt("Rated", 1);
        PluginManager::Instance->OpenRateUsInStore();
    });
}

void RateUsDialogHandler::OnClick_GiveFeedback() {
    CloseThenGate([] { EmailHandler::SendEmail(""); });
}

TOBBI_REGISTER_COMPONENT(RateUsDialogHandler);
