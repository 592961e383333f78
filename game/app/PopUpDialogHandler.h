/*
 * Holds the references and callbacks behind a single reusable dialog. There is one panel and one
 * callback slot for each button, so a new show call replaces the current dialog and does not queue
 * behind it.
 */
#pragma once
// The app's pop-up dialog: a title, a message and up to two buttons.
#include <functional>
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class PopUpDialogHandler : public engine::Component {
public:
    TOBBI_COMPONENT(PopUpDialogHandler)

    engine::Ref<engine::SceneObject> popUpDailog;
    // The texts and buttons may be left empty; the code tests them before use.
    engine::Ref<engine::Text> titleField;
    engine::Ref<engine::Text> messageField;
    engine::Ref<engine::Button> positiveBtn;
    engine::Ref<engine::Button> negativeBtn;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;

    void ShowPopUpWithNoButton(const std::string& title, const std::string& message);
    void ShowPopUpWithSingleButton(const std::string& title, const std::string& message, const std::string& btnLabel,
                                   std::function<void()> onBtnClick);
    void ShowPopUpWithDoubleButton(const std::string& title, const std::string& message,
                                   const std::string& positivebtnLabel, std::function<void()> onPositiveBtnClick,
                                   const std::string& negativebtnLabel, std::function<void()> onNegativeBtnClick);
    void HidePopUpDialog();
    // Empties the texts and switches the buttons off but does not hide the panel.
    void ResetPopUpDialog();
    void OnPositiveButtonClick();
    void OnNegativeBtnClick();
    // No localisation: every text is the English literal.
    std::string GetLocalizedString(const std::string&) const { return {}; }

private:
    void SetTexts(const std::string& title, const std::string& message);
    // Filled in OnStart from the buttons' children, not through Fields.
    engine::Ref<engine::Text> _positiveBtnLabel;
    engine::Ref<engine::Text> _negativeBtnLabel;
    // Replaced by the next dialog that uses the button; a reset leaves it in place.
    std::function<void()> _onPositiveBtnClicked;
    std::function<void()> _onNegativeBtnClicked;
};
