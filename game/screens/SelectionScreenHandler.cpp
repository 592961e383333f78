#include "screens/SelectionScreenHandler.h"

#include "app/GameConstants.h"
#include "app/PluginManager.h"
#include "app/SoundManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/Services.h"
#include "engine/core/StaticState.h"
#include "engine/content/Template.h"
#include "screens/CategoryManager.h"
#include "screens/HomeSelectionToggleController.h"

using namespace engine;

void SelectionScreenHandler::Fields(FieldVisitor& v) {
    v("buttons", buttons);
    v("hideInterPromotionalApps", hideInterPromotionalApps);
    v("interpromotionalAppsToHideArray", interpromotionalAppsToHideArray);
    v.Method("OnBackButtonPress", [this] { OnBackButtonPress(); });
    v.Method("RateUsLogic", [this] { RateUsLogic(); });
    v.Method("InterpromotionalHideMethod", [this] { InterpromotionalHideMethod(); });
}

void SelectionScreenHandler::OnCreate() {
    if (!instance) instance = this;
    if (LoadingFromGameScreen) {
        // Back from a game: its music stops and the app's own track takes over.
        if (SoundManager::Instance) SoundManager::Instance->PauseBgMusic();
        if (PluginManager::Instance) PluginManager::Instance->PlayBgSound();
    }
}

void SelectionScreenHandler::OnStart() { StartRoutine(FirstFrame()); }

void SelectionScreenHandler::OnDestroy() {
    _operationHandle.Release();
    if (instance == this) instance = nullptr;
}

Routine SelectionScreenHandler::FirstFrame() {
    co_await LoadScene();
    if (LoadingFromGameScreen) RateUsLogic();
    LoadingFromGameScreen = false;
}

// --- the catalogue -------------------------------------------------------------------------------

Routine SelectionScreenHandler::LoadScene() {
    _operationHandle.Release();
    if (PluginManager::Instance) _operationHandle = PluginManager::Instance->LoadAsset<TextAsset>(CATEGORY_JSON_FILE);
    // An empty handle counts as done, so a failed request falls straight through.
    Until loaded([this] { return _operationHandle.IsDone(); });
    co_await loaded;
    const bool read = ReadCatalogue();
    // A catalogue that could not be read has already said so; no second line for its buttons.
    BindButtons(read);
    InterpromotionalHideMethod();
}

bool SelectionScreenHandler::ReadCatalogue() {
    _categoryButtons = {};
    const std::shared_ptr<TextAsset> asset = _operationHandle.Result();
    if (!asset) {
        const std::string& why = _operationHandle.OperationException();
        log::Error(std::string("Selection screen: ") + CATEGORY_JSON_FILE + " could not be loaded" +
                   (why.empty() ? "" : " (" + why + ")") + "; the category buttons do nothing");
        return false;
    }
    std::string error;
    if (FromJson(asset->text, _categoryButtons, &error)) return true;
    // Keys we do not know are simply not ours; anything else means the file is damaged.
    std::string problems;
    size_t from = 0;
    while (from <= error.size()) {
        size_t to = error.find("; ", from);
        if (to == std::string::npos) to = error.size();
        const std::string one = error.substr(from, to - from);
        if (!one.empty() && !one.starts_with("unknown field"))
            problems += (problems.empty() ? "" : "; ") + one;
        from = to + 2;
    }
    if (problems.empty()) return true;
    log::Error(std::string("Selection screen: ") + CATEGORY_JSON_FILE + " is malformed (" + problems +
               "); " + std::to_string(_categoryButtons.categoryButtons.size()) +
               " row(s) read, buttons without a named row do nothing");
    return false;
}

void SelectionScreenHandler::BindButtons(bool reportInertButtons) {
    const std::vector<ButtonData>& rows = _categoryButtons.categoryButtons;
    std::string inert;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Button* button = buttons[i].get();
        if (!button) continue;
        button->onClick.RemoveAllListeners();
        // Without a row, or with a row that names nothing, there is nothing to open: the button stays inert.
        if (i >= rows.size() || rows[i].categoryName.empty()) {
            inert += (inert.empty() ? "" : ", ") + std::to_string(i);
            continue;
        }
        button->onClick.AddListener([row = rows[i]] { OnCategoryButtonClick(row); });
    }
    if (reportInertButtons && !inert.empty())
        log::Error(std::string("Selection screen: ") + CATEGORY_JSON_FILE + " has " + std::to_string(rows.size()) +
                   " row(s) for " + std::to_string(buttons.size()) + " buttons; buttons without a named row do nothing (" +
                   inert + ")");
}

void SelectionScreenHandler::InterpromotionalHideMethod() {
    if (!hideInterPromotionalApps) return;
    for (const Ref<SceneObject>& o : interpromotionalAppsToHideArray)
        if (o) o->SetActive(false);
}

// --- presses -------------------------------------------------------------------------------------

void SelectionScreenHandler::OnCategoryButtonClick(const ButtonData& row) {
    PluginManager* facade = PluginManager::Instance;
    if (row.IsCrossPromotion()) {
        Platform().analytics().LogEvent("more_apps", {{"game_name", row.moreAppName}});
        if (!facade) return;
        // A tile leads out of the app to a store: only an adult who passes the gate gets there.
        GameConstants::SetParentalGateOpen(true);
        facade->ShowParentalGate([link = row.categoryType] { Platform().OpenLink(link); });
        return;
    }
    CategoryManager::SelectedCategory = row.categoryName;
    if (facade) {
        facade->PlaySound(CommonSound::ButtonClick);
        // The game screen reveals itself once its mini-game is in place.
        facade->SwitchSceneAndWait(GameScenes::GameScene, true);
    }
    cameFromSelectionScreen = true;
}

void SelectionScreenHandler::OnBackButtonPress() {
    if (PluginManager::Instance) {
        PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
        PluginManager::Instance->SwitchScene(GameScenes::SelectionScene);
    }
    GameConstants::SetIsShowHomeScreen(true);
    if (HomeSelectionToggleController::instance) HomeSelectionToggleController::instance->SetSelScreenBalloonMethodGo(true);
}

// --- rate us -------------------------------------------------------------------------------------

void SelectionScreenHandler::RateUsLogic() {
    if (!LoadingFromGameScreen) return;
    Prefs& prefs = Platform().prefs();
    nativeRateUsCounter = prefs.GetInt("NativeCounterPref", 0);
    const int returns = _rateUsCounter;
    _rateUsCounter = (_rateUsCounter + 1) % 5;
    if (returns != 4) return;
    if (prefs.GetInt("Rated", 0) != 0) return;
    if (!PluginManager::Instance) return;
    if (nativeRateUsCounter > 2) {
        PluginManager::Instance->OpenRateUsDialog();
        return;
    }
    PluginManager::Instance->OpenNativeRateUs();
    prefs.SetInt("NativeCounterPref", nativeRateUsCounter + 1);
}

TOBBI_REGISTER_COMPONENT(SelectionScreenHandler);
TOBBI_STATIC_RESET(SelectionScreenHandler, [] {
    SelectionScreenHandler::LoadingFromGameScreen = false;
    SelectionScreenHandler::cameFromSelectionScreen = false;
    SelectionScreenHandler::_rateUsCounter = 0;
    SelectionScreenHandler::instance = nullptr;
});
