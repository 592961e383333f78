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
    CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Hide, rateUsDialog.get());
}

namespace {
// The gate comes in once the dialog has left, so the two panels never share the backdrop.
void GateAfterDialog(Component& owner, const char* name, std::function<void()> onAccessGranted) {
    GameConstants::SetParentalGateOpen(true);
    owner.Invoke(name, CommonCanvasHandler::AnimDuration, [action = std::move(onAccessGranted)] {
        if (PluginManager::Instance) PluginManager::Instance->ShowParentalGate(action);
    });
}
}  // namespace

void RateUsDialogHandler::OnClick_RateUs() {
    CloseRateUsDialog();
    GateAfterDialog(*this, "RateUsGate", [] {
        Platform().prefs().SetInt("Rated", 1);
        PluginManager::Instance->OpenRateUsInStore();
    });
}

void RateUsDialogHandler::OnClick_GiveFeedback() {
    CloseRateUsDialog();
    GateAfterDialog(*this, "FeedbackGate", [] { EmailHandler::SendEmail(""); });
}

TOBBI_REGISTER_COMPONENT(RateUsDialogHandler);
