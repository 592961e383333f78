/*
 * Reuses one panel for messages with no, one or two buttons. Each show call first resets the
 * panel, then fills in its texts and buttons and has CommonCanvasHandler bring the panel in. A
 * click runs the callback stored for that button and then hides the panel. The show and hide calls
 * use the canvas handler's Instance directly, so it has to exist by then.
 */
#include "app/PopUpDialogHandler.h"

#include "app/CommonCanvasHandler.h"
#include "engine/content/ComponentRegistry.h"

using namespace engine;

void PopUpDialogHandler::Fields(FieldVisitor& v) {
    v("popUpDailog", popUpDailog);
    v("titleField", titleField);
    v("messageField", messageField);
    v("positiveBtn", positiveBtn);
    v("negativeBtn", negativeBtn);
    v.Method("OnPositiveButtonClick", [this] { OnPositiveButtonClick(); });
    v.Method("OnNegativeBtnClick", [this] { OnNegativeBtnClick(); });
    v.Method("HidePopUpDialog", [this] { HidePopUpDialog(); });
}

void PopUpDialogHandler::OnStart() {
    // The labels are looked up before the reset below, which clears their texts through these
    // references.
    if (positiveBtn) _positiveBtnLabel = positiveBtn->gameObject().GetComponentInChildren<Text>(true);
    if (negativeBtn) _negativeBtnLabel = negativeBtn->gameObject().GetComponentInChildren<Text>(true);
    ResetPopUpDialog();
    if (CommonCanvasHandler::Instance) CommonCanvasHandler::Instance->InitPanel(popUpDailog.get());
}

void PopUpDialogHandler::ResetPopUpDialog() {
    SetTexts("", "");
    for (auto* label : {_positiveBtnLabel.get(), _negativeBtnLabel.get()})
        if (label) label->text.clear();
    for (auto* btn : {positiveBtn.get(), negativeBtn.get()})
        if (btn) {
            // Without this, listeners would pile up: after three dialogs one click would run the
            // button's action three times.
            btn->onClick.RemoveAllListeners();
            btn->gameObject().SetActive(false);
        }
}

void PopUpDialogHandler::SetTexts(const std::string& title, const std::string& message) {
    if (titleField) titleField->text = title;
    if (messageField) messageField->text = message;
}

void PopUpDialogHandler::ShowPopUpWithNoButton(const std::string& title, const std::string& message) {
    ResetPopUpDialog();
    SetTexts(title, message);
    CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Show, popUpDailog.get());
}

void PopUpDialogHandler::ShowPopUpWithSingleButton(const std::string& title, const std::string& message,
                                                   const std::string& btnLabel, std::function<void()> onBtnClick) {
    ResetPopUpDialog();
    SetTexts(title, message);
    if (positiveBtn) {
        positiveBtn->gameObject().SetActive(true);
        if (_positiveBtnLabel) _positiveBtnLabel->text = btnLabel;
        // The callback is stored within the null check, so a panel without this button still shows
        // its texts but drops the action.
        _onPositiveBtnClicked = std::move(onBtnClick);
        positiveBtn->onClick.AddListener([this] { OnPositiveButtonClick(); });
    }
    CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Show, popUpDailog.get());
}

void PopUpDialogHandler::ShowPopUpWithDoubleButton(const std::string& title, const std::string& message,
                                                   const std::string& positivebtnLabel,
                                                   std::function<void()> onPositiveBtnClick,
                                                   const std::string& negativebtnLabel,
                                                   std::function<void()> onNegativeBtnClick) {
    // This call resets the panel and switches both buttons off, so the negative button has to be
    // set up after it. Done earlier, that work would be undone.
    ShowPopUpWithSingleButton(title, message, positivebtnLabel, std::move(onPositiveBtnClick));
    if (negativeBtn) {
        negativeBtn->gameObject().SetActive(true);
        if (_negativeBtnLabel) _negativeBtnLabel->text = negativebtnLabel;
        _onNegativeBtnClicked = std::move(onNegativeBtnClick);
        negativeBtn->onClick.AddListener([this] { OnNegativeBtnClick(); });
    }
}

void PopUpDialogHandler::OnPositiveButtonClick() {
    // Calls a copy, so the action may store a new callback in the member without destroying the
    // function that is still running.
    if (auto action = _onPositiveBtnClicked) action();
    HidePopUpDialog();
}

void PopUpDialogHandler::OnNegativeBtnClick() {
    if (auto action = _onNegativeBtnClicked) action();
    HidePopUpDialog();
}

void PopUpDialogHandler::HidePopUpDialog() {
    // Texts, buttons and listeners stay as they are until the next show call resets them, so the
    // panel keeps its content while it leaves.
    CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Hide, popUpDailog.get());
}

TOBBI_REGISTER_COMPONENT(PopUpDialogHandler);
