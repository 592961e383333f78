#pragma once
// The parental gate: a year typed on a keypad; only an adult's answer lets the action through. It
// first asks for a year of birth (any adult age passes). Three wrong answers in a row make it rest
// for half a minute, refusing every key with the error sound, and change the question to one with a
// single right year (this year, next year, ten years ago...), which random keys almost never hit.
#include <functional>
#include <string>
#include <vector>

#include "app/BuildSettings.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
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
    // The question line, the keypad (dimmed while resting) and the notice shown while resting.
    engine::Ref<engine::Text> questionText;
    engine::Ref<engine::CanvasGroup> keypad;
    engine::Ref<engine::SceneObject> restNotice;
    static constexpr int MaxWrongInARow = 3;
    static constexpr float RestDuration = 30;

    // The questions: the first asks for a year of birth; each rest picks one of the others.
    struct Question {
        const char* text;
        int yearsFromNow;  // the one right answer is the current year plus this
    };
    static constexpr const char* YEAR_OF_BIRTH_QUESTION = "Please enter your year of birth";
    static const std::vector<Question> RestQuestions;

    // The current year by the local clock; tests pin it.
    static inline std::function<int()> currentYear;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnUpdate() override;

    void ShowParentalGate(std::function<void()> onAccessGranted);
    void ResetParentalGate();
    void OnButtonClicked(int number);
    void ValidateDob(const std::string& dobString);
    void OnCorrectAns();
    void LateParentalFalse();
    void HideParentalGate();

    static int CurrentYear();
    // Resting after too many wrong answers: keys are refused until the rest is over.
    bool IsResting() const;
    // The question asked now, as shown.
    std::string QuestionShown() const;

private:
    bool IsRightAnswer(int year) const;
    void OnWrongAnswer();
    // Shows the question, or the rest with the seconds left; dims the keypad while resting.
    void RefreshView();

    std::function<void()> _onAccessGranted;
    int _wrongInARow = 0;
    int _question = -1;  // index into RestQuestions; -1: the year of birth
    double _restUntil = -1;  // unscaled time at which the rest ends
    bool _showingRest = false;
};
