#include "screens/SelectionScreenHandler.h"

#include <algorithm>

#include "app/GameConstants.h"
#include "app/PluginManager.h"
#include "app/SoundManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/Services.h"
#include "engine/core/StaticState.h"
#include "engine/content/Template.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/CategoryManager.h"
#include "screens/GameScreenHandler.h"
#include "screens/HomeSelectionToggleController.h"

using namespace engine;

void SelectionScreenHandler::Fields(FieldVisitor& v) {
    v("buttons", buttons);
    v("hideInterPromotionalApps", hideInterPromotionalApps);
    v("interpromotionalAppsToHideArray", interpromotionalAppsToHideArray);
    v("tileTemplate", tileTemplate);
    v("tileParent", tileParent);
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

void SelectionScreenHandler::OnUpdate() { FitGridToView(); }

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
    if (tileTemplate && tileParent) {
        co_await BuildTiles();
    } else {
        // A catalogue that could not be read has already said so; no second line for its buttons.
        BindButtons(read);
    }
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

// --- the grid made from the rows ----------------------------------------------------------------

namespace {
constexpr const char* kIconChild = "Icon";
constexpr const char* kLabelChild = "Label";
// Tiles shrink to no less than this share of their size to fit the view; smaller would be too
// small a target for a small finger, so a longer grid scrolls instead.
constexpr float kSmallestTileShare = 0.75f;

Catalog* CatalogOf(const Engine& e) { return e.GetModule<Catalog>(); }

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

std::string SelectionScreenHandler::RowProblem(const ButtonData& row) const {
    if (row.categoryName.empty()) return "it has no category name";
    const Catalog* catalog = CatalogOf(engine());
    if (!catalog) return "there is no content catalogue";
    if (!row.IsCrossPromotion()) {
        const std::string address = "/" + row.categoryName + std::string(GameScreenHandler::TEMPLATE_SUFFIX);
        if (!catalog->FindEntry(address, "template"))
            return "no game template " + Quoted(address) + " in the catalogue";
    }
    if (row.iconSprite.empty()) return "it names no picture (iconSprite)";
    for (const std::string* picture : {&row.iconSprite, &row.tileSprite})
        if (!picture->empty() && !catalog->FindEntry(*picture, "sprite"))
            return "no picture " + Quoted(*picture) + " in the catalogue";
    return "";
}

Routine SelectionScreenHandler::BuildTiles() {
    const std::vector<ButtonData>& rows = _categoryButtons.categoryButtons;
    const auto rowError = [&rows](size_t i, const std::string& why) {
        log::Error("Selection screen: row " + std::to_string(i) + " of " + CATEGORY_JSON_FILE + " (" +
                   Quoted(rows[i].categoryName) + ") gets no tile: " + why);
    };
    struct Pictures {
        size_t row;
        LoadHandle<Sprite> tile, icon;
    };
    std::vector<Pictures> wanted;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (const std::string why = RowProblem(rows[i]); !why.empty()) {
            rowError(i, why);
            continue;
        }
        // Straight from the catalogue: the app's catalogue module would log a line for every picture.
        Catalog& catalog = *CatalogOf(engine());
        Pictures p{i, {}, catalog.LoadAsset<Sprite>(rows[i].iconSprite)};
        if (!rows[i].tileSprite.empty()) p.tile = catalog.LoadAsset<Sprite>(rows[i].tileSprite);
        wanted.push_back(std::move(p));
    }
    Until loaded([&wanted] {
        const auto done = [](const Pictures& p) { return p.tile.IsDone() && p.icon.IsDone(); };
        return std::all_of(wanted.begin(), wanted.end(), done);
    });
    co_await loaded;
    // The template or the grid may have gone while the pictures loaded.
    if (!tileTemplate || !tileParent) co_return;

    buttons.clear();
    for (Pictures& p : wanted) {
        const ButtonData& row = rows[p.row];
        const std::shared_ptr<Sprite> icon = p.icon.Result();
        const std::shared_ptr<Sprite> tile = p.tile.Result();
        // A picture that cannot be loaded costs the tile its picture, not the child its game.
        for (const auto& [picture, ok] : {std::pair{&row.iconSprite, icon != nullptr},
                                          std::pair{&row.tileSprite, row.tileSprite.empty() || tile != nullptr}})
            if (!ok)
                log::Error("Selection screen: row " + std::to_string(p.row) + " of " + CATEGORY_JSON_FILE + " (" +
                           Quoted(row.categoryName) + "): its picture " + Quoted(*picture) +
                           " cannot be loaded; left empty");
        SceneObject* made = Clone(*tileTemplate, &tileParent->transform());
        if (!made) {
            rowError(p.row, "the tile template cannot be copied");
            continue;
        }
        made->name = "Tile" + std::to_string(p.row);
        if (tile)
            if (auto* image = made->GetComponent<Image>()) image->sprite = tile;
        if (Transform* child = made->transform().Find(kIconChild))
            if (auto* image = child->gameObject().GetComponent<Image>()) {
                image->sprite = icon;
                if (!icon) image->color.a = 0;  // no white square where the picture should be
            }
        if (Transform* child = made->transform().Find(kLabelChild))
            if (auto* text = child->gameObject().GetComponent<Text>()) text->text = row.label;
        if (auto* button = made->GetComponent<Button>()) {
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([row] { OnCategoryButtonClick(row); });
            buttons.emplace_back(button);
        }
        made->SetActive(true);
    }
    FitGridToView();
}

void SelectionScreenHandler::FitGridToView() {
    SceneObject* content = tileParent.get();
    SceneObject* window = content ? content->parentObject() : nullptr;
    auto* grid = content ? content->GetComponent<GridLayoutGroup>() : nullptr;
    RectTransform* rect = content ? RectTransform::Of(*content) : nullptr;
    RectTransform* view = window ? RectTransform::Of(*window) : nullptr;
    if (!grid || !rect || !view) return;
    size_t tiles = 0;
    for (const auto& child : content->children()) tiles += child->activeSelf();
    const Vec2 room = view->size();
    if (!_gridFit) _gridFit = GridFit{grid->cellSize, grid->spacing, {}, 0};
    if (_gridFit->room == room && _gridFit->tiles == tiles) return;
    _gridFit->room = room;
    _gridFit->tiles = tiles;

    // The largest tiles with which the whole grid fits; full size when even the smallest would
    // scroll. The content spans the view's width, so the grid counts its columns from it.
    float needed = 0;
    for (float share = 1; share >= kSmallestTileShare - 1e-4f; share -= 0.01f) {
        grid->cellSize = _gridFit->cell * share;
        grid->spacing = _gridFit->gap * share;
        needed = grid->Measure(1).preferred;
        if (needed <= room.y) break;
    }
    if (needed > room.y) {
        grid->cellSize = _gridFit->cell;
        grid->spacing = _gridFit->gap;
        needed = grid->Measure(1).preferred;
    }
    // At least the view's height, so a grid that fits sits in the middle (the grid centres its
    // cells) and one that does not starts at its top.
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, std::max(needed, room.y));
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
