#include "parent/ParentalGateHandler.h"

#include <charconv>
#include <ctime>

#include "app/CommonCanvasHandler.h"
#include "app/GameConstants.h"
#include "app/Log.h"
#include "app/PluginManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/StaticState.h"

using namespace engine;

namespace {
constexpr const char* kEmptySlot = "-";
}

void ParentalGateHandler::Fields(FieldVisitor& v) {
    v("parentalGate", parentalGate);
    v("inputTexts", inputTexts);
    v("inputButtons", inputButtons);
    v.Method("HideParentalGate", [this] { HideParentalGate(); });
    v.Method("OnButtonClicked", [this](int number) { OnButtonClicked(number); });
    v.Method("ResetParentalGate", [this] { ResetParentalGate(); });
}

int ParentalGateHandler::CurrentYear() {
    if (currentYear) return currentYear();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

void ParentalGateHandler::OnStart() {
    if (parentalGate)
        if (Transform* close = parentalGate->transform().Find("CloseButton"))
            if (auto* button = close->gameObject().GetComponent<Button>())
                button->onClick.AddListener([this] { HideParentalGate(); });
    if (CommonCanvasHandler::Instance) CommonCanvasHandler::Instance->InitPanel(parentalGate.get());
    for (auto& slot : inputTexts)
        if (slot) slot->text = kEmptySlot;
    // A keypad's order: 1, 2, ..., 9, 0.
    int digit = 0;
    for (auto& button : inputButtons) {
        digit = digit == 9 ? 0 : digit + 1;
        if (!button) continue;
        if (button->gameObject().transform().childCount() > 0)
            if (auto* label = button->gameObject().transform().GetChild(0)->gameObject().GetComponent<Text>())
                label->text = std::to_string(digit);
        const int d = digit;
        button->onClick.AddListener([this, d] { OnButtonClicked(d); });
    }
    ResetParentalGate();
}

void ParentalGateHandler::ShowParentalGate(std::function<void()> onAccessGranted) {
    _onAccessGranted = std::move(onAccessGranted);
    ResetParentalGate();
    CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Show, parentalGate.get());
}

void ParentalGateHandler::ResetParentalGate() {
    for (auto& slot : inputTexts)
        if (slot) slot->text = kEmptySlot;
    if (PluginManager::Instance) PluginManager::Instance->BlockTouch(false);
}

void ParentalGateHandler::OnButtonClicked(int number) {
    PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
    for (auto& slot : inputTexts)
        if (slot && slot->text == kEmptySlot) {
            slot->text = std::to_string(number);
            break;
        }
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

void ParentalGateHandler::ValidateDob(const std::string& dobString) {
    int year = 0;
    const auto [end, ec] = std::from_chars(dobString.data(), dobString.data() + dobString.size(), year);
    if (ec != std::errc() || end != dobString.data() + dobString.size()) {
        Log::PrintError("Unable to parse dob!");
    } else {
        const int age = CurrentYear() - year;
        if (age >= MinAge && age <= MaxAge) {
            Log::Print("Access granted!");
            Invoke("OnCorrectAns", Duration, [this] { OnCorrectAns(); });
        } else {
            Log::Print("Access denied!");
            PluginManager::Instance->PlaySound(CommonSound::Error);
            Invoke("LateParentalFalse", Duration, [this] { LateParentalFalse(); });
        }
    }
    CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Hide, parentalGate.get());
}

void ParentalGateHandler::OnCorrectAns() {
    if (auto action = _onAccessGranted) action();
    GameConstants::SetParentalGateOpen(false);
}

void ParentalGateHandler::LateParentalFalse() { GameConstants::SetParentalGateOpen(false); }

void ParentalGateHandler::HideParentalGate() {
    PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
    GameConstants::SetParentalGateOpen(false);
    CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Hide, parentalGate.get());
}

TOBBI_REGISTER_COMPONENT(ParentalGateHandler);
TOBBI_STATIC_RESET(ParentalGateHandler, [] { ParentalGateHandler::currentYear = nullptr; });
