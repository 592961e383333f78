/*
 * Asks for a year, collects its digits from the keypad and runs a stored action if the year is
 * right. ShowParentalGate stores the action and opens the panel; OnButtonClicked fills the slots
 * in order, and the last one hands the joined digits to ValidateDob, which closes the panel and
 * schedules the outcome Duration later. Wrong answers add up in _wrongInARow; at the limit
 * OnWrongAnswer sets _restUntil and a new _question, which RefreshView and OnButtonClicked then
 * obey. These fields outlast the panel, so closing and reopening it does not end a rest.
 */
#include "parent/ParentalGateHandler.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include "app/CommonCanvasHandler.h"
#include "app/GameConstants.h"
#include "app/Log.h"
#include "app/PluginManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
// Marks a slot without a digit; the reset, the fill and the check for missing digits all rely on
// this same text.
constexpr const char* kEmptySlot = "-";
constexpr float kRestingKeypadAlpha = 0.35f;
}  // namespace

// In 2025 the right answers would be 2025, 2026, 2024, 2035 and 2015, in this order. OnWrongAnswer
// needs at least two entries to be able to change the question.
const std::vector<ParentalGateHandler::Question> ParentalGateHandler::RestQuestions = {
    {"Which year is it now?", 0},
    {"Which year will it be next year?", 1},
    {"Which year was it last year?", -1},
    {"Which year will it be in ten years?", 10},
    {"Which year was it ten years ago?", -10},
};

void ParentalGateHandler::Fields(FieldVisitor& v) {
    v("parentalGate", parentalGate);
    v("inputTexts", inputTexts);
    v("inputButtons", inputButtons);
    v("questionText", questionText);
    v("keypad", keypad);
    v("restNotice", restNotice);
    v.Method("HideParentalGate", [this] { HideParentalGate(); });
    v.Method("OnButtonClicked", [this](int number) { OnButtonClicked(number); });
    v.Method("ResetParentalGate", [this] { ResetParentalGate(); });
}

int ParentalGateHandler::CurrentYear() {
    if (currentYear) return currentYear();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 125 stands for 2025.
    return local.tm_year + 1900;
}

void ParentalGateHandler::OnStart() {
    CommonCanvasHandler::WireCloseButton(parentalGate.get(), [this] { HideParentalGate(); });
    if (CommonCanvasHandler::Instance) CommonCanvasHandler::Instance->InitPanel(parentalGate.get());
    for (auto& slot : inputTexts)
        if (slot) slot->text = kEmptySlot;
    // A keypad's order: 1, 2, ..., 9, 0.
    int digit = 0;
    for (auto& button : inputButtons) {
        // Advances before the null check, so a missing button does not shift the digits after it:
        // without the third button, the fourth is still 4.
        digit = digit == 9 ? 0 : digit + 1;
        if (!button) continue;
        if (button->gameObject().transform().childCount() > 0)
            if (auto* label = button->gameObject().transform().GetChild(0)->gameObject().GetComponent<Text>())
                label->text = std::to_string(digit);
        // A copy for each button: the listener must keep its own digit while the loop variable
        // moves on.
        const int d = digit;
        button->onClick.AddListener([this, d] { OnButtonClicked(d); });
    }
    ResetParentalGate();
}

// _showingRest is still true on the first update after the rest ends. That gives one last
// RefreshView, which brightens the keypad, hides the notice and clears the flag, and with it the
// refreshing stops.
void ParentalGateHandler::OnUpdate() {
    // The countdown ticks while the gate is up, and the keypad wakes when the rest is over.
    if ((_showingRest || IsResting()) && parentalGate && parentalGate->activeInHierarchy()) RefreshView();
}

void ParentalGateHandler::ShowParentalGate(std::function<void()> onAccessGranted) {
    _onAccessGranted = std::move(onAccessGranted);
    ResetParentalGate();
    CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Show, parentalGate.get());
}

// Clears the typed digits and lets touches through again. The wrong count, the question and the
// rest stay as they are; resetting them here would let a reopened gate skip the rest.
void ParentalGateHandler::ResetParentalGate() {
    for (auto& slot : inputTexts)
        if (slot) slot->text = kEmptySlot;
    RefreshView();
    if (PluginManager::Instance) PluginManager::Instance->BlockTouch(false);
}

bool ParentalGateHandler::IsResting() const { return _restUntil >= 0 && Time::unscaledTime() < _restUntil; }

std::string ParentalGateHandler::QuestionShown() const {
    return _question < 0 ? YEAR_OF_BIRTH_QUESTION : RestQuestions[static_cast<size_t>(_question)].text;
}

void ParentalGateHandler::RefreshView() {
    const bool resting = IsResting();
    _showingRest = resting;
    if (questionText) questionText->text = QuestionShown();
    if (keypad) keypad->alpha = resting ? kRestingKeypadAlpha : 1;
    if (!restNotice) return;
    restNotice->SetActive(resting);
    if (!resting) return;
    if (auto* notice = restNotice->GetComponentInChildren<Text>(true)) {
        // Rounded up, so the notice does not show 0 while keys are still refused: 0.4 s left reads
        // as 1.
        const int left = static_cast<int>(std::ceil(_restUntil - Time::unscaledTime()));
        notice->text = "Time for a little rest!\nTry again in " + std::to_string(left) + " s";
    }
}

void ParentalGateHandler::OnButtonClicked(int number) {
    if (IsResting()) {
        // Refused: no digit goes in until the rest is over.
        PluginManager::Instance->PlaySound(CommonSound::Error);
        return;
    }
    PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
    for (auto& slot : inputTexts)
        if (slot && slot->text == kEmptySlot) {
            slot->text = std::to_string(number);
            break;
        }
    // Joins the slots in order, so 1, 9, 8, 5 becomes "1985"; one empty slot is enough to end the
    // press here.
    std::string dob;
    for (auto& slot : inputTexts) {
        if (!slot) continue;
        if (slot->text == kEmptySlot) return;  // more digits to come
        dob += slot->text;
    }
    ValidateDob(dob);
    // The panel's exit lowers it again.
    PluginManager::Instance->BlockTouch(true);
}

bool ParentalGateHandler::IsRightAnswer(int year) const {
    const int now = CurrentYear();
    if (_question >= 0) return year == now + RestQuestions[static_cast<size_t>(_question)].yearsFromNow;
    // Counts calendar years and ignores the birthday: in 2025 the answer 1990 gives 35. Both
    // limits themselves pass.
    const int age = now - year;
    return age >= MinAge && age <= MaxAge;
}

void ParentalGateHandler::OnWrongAnswer() {
    if (++_wrongInARow < MaxWrongInARow) return;
    // The count starts again, so the next rest takes another full row of wrong answers.
    _wrongInARow = 0;
    _restUntil = Time::unscaledTime() + RestDuration;
    // Another question than the one just missed.
    const int count = static_cast<int>(RestQuestions.size());
    // From the year of birth question, any entry can be drawn. Otherwise the range is one shorter
    // and draws from the current index up move by one: with question 2, the draws 0, 1, 2, 3
    // become 0, 1, 3, 4.
    int next = Random::Shared().Range(0, _question < 0 ? count : count - 1);
    if (_question >= 0 && next >= _question) ++next;
    _question = next;
    Log::Print("Too many wrong answers: the parental gate rests for " +
               std::to_string(static_cast<int>(RestDuration)) + " s");
}

void ParentalGateHandler::ValidateDob(const std::string& dobString) {
    int year = 0;
    const auto [end, ec] = std::from_chars(dobString.data(), dobString.data() + dobString.size(), year);
    // The whole text must read as one number; an empty text, or one with something left after the
    // number, is logged and does not count as a wrong answer.
    if (ec != std::errc() || end != dobString.data() + dobString.size()) {
        Log::PrintError("Unable to parse dob!");
    } else if (IsRightAnswer(year)) {
        Log::Print("Access granted!");
        _wrongInARow = 0;
        _question = -1;  // the next visit asks for the year of birth again
        // The action waits for Duration while the panel already starts to close below.
        Invoke("OnCorrectAns", Duration, [this] { OnCorrectAns(); });
    } else {
        Log::Print("Access denied!");
        PluginManager::Instance->PlaySound(CommonSound::Error);
        OnWrongAnswer();
        Invoke("LateParentalFalse", Duration, [this] { LateParentalFalse(); });
    }
    CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Hide, parentalGate.get());
}

void ParentalGateHandler::OnCorrectAns() {
    // Called through a copy, so the action may open the gate again and replace _onAccessGranted
    // without destroying the function that is running.
    if (auto action = _onAccessGranted) action();
    GameConstants::SetParentalGateOpen(false);
}

void ParentalGateHandler::LateParentalFalse() { GameConstants::SetParentalGateOpen(false); }

// The way out without an answer: the digits typed so far are not judged, and the wrong count stays
// as it is.
void ParentalGateHandler::HideParentalGate() {
    PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
    GameConstants::SetParentalGateOpen(false);
    CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Hide, parentalGate.get());
}

TOBBI_REGISTER_COMPONENT(ParentalGateHandler);
TOBBI_STATIC_RESET(ParentalGateHandler, [] { ParentalGateHandler::currentYear = nullptr; });
