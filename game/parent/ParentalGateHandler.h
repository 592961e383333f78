#pragma once
// The parental gate: a year of birth typed on a keypad; only an adult age lets the action through.
#include <functional>
#include <string>
#include <vector>

#include "app/BuildSettings.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class ParentalGateHandler : public engine::Component {
public:
    TOBBI_COMPONENT(ParentalGateHandler)

    engine::Ref<engine::SceneObject> parentalGate;
    std::vector<engine::Ref<engine::Text>> inputTexts;
    std::vector<engine::Ref<engine::Button>> inputButtons;
    static constexpr int MinAge = BuildSettings::MinAge;
    static constexpr int MaxAge = BuildSettings::MaxAge;
    static constexpr float Duration = 0.52f;

    // The current year by the local clock; tests pin it.
    static inline std::function<int()> currentYear;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;

    void ShowParentalGate(std::function<void()> onAccessGranted);
    void ResetParentalGate();
    void OnButtonClicked(int number);
    void ValidateDob(const std::string& dobString);
    void OnCorrectAns();
    void LateParentalFalse();
    void HideParentalGate();

    static int CurrentYear();

private:
    std::function<void()> _onAccessGranted;
};
