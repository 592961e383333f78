#pragma once
// The selection view: the grid of category buttons bound to the rows of "Category.json", the
// rate-us prompt on returns from a game, and the view's back button. It also holds the navigation
// flags the screens and mini-games share.
//
// With a tile template the grid is made from the rows: the template is repeated under `tileParent`
// for every row that can be shown, dressed as the row says, and the grid is fitted to the view
// (centred while it fits, scrolling when it does not). Without one, the scene's own `buttons` are
// bound to the rows by position.
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/content/Catalog.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "screens/CategoryButtons.h"

class SelectionScreenHandler : public engine::Component {
public:
    TOBBI_COMPONENT(SelectionScreenHandler)

    std::vector<engine::Ref<engine::Button>> buttons;  // in row order
    // Set by the game screen when it is created; the selection view clears it on its first frame.
    static inline bool LoadingFromGameScreen = false;
    // Set when a game row is pressed; a mini-game shows its first-play hint while it is set.
    static inline bool cameFromSelectionScreen = false;
    // Returns from a game since the last rate-us check, modulo 5. Lives as long as the process.
    static inline int _rateUsCounter = 0;
    int nativeRateUsCounter = 0;
    engine::LoadHandle<engine::TextAsset> _operationHandle;
    static constexpr const char* CATEGORY_JSON_FILE = "Category.json";
    bool hideInterPromotionalApps = false;
    std::vector<engine::Ref<engine::SceneObject>> interpromotionalAppsToHideArray;
    static inline SelectionScreenHandler* instance = nullptr;
    // The tile repeated for each row (its "Icon" child shows the picture, its "Label" child the label).
    engine::Ref<engine::SceneObject> tileTemplate;
    // Where the tiles go: the scrolled grid content, with its grid layout, inside the visible window.
    engine::Ref<engine::SceneObject> tileParent;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    // Considers the rate-us prompt on every fifth return from a game.
    void RateUsLogic();
    void OnBackButtonPress();
    // Loads the catalogue and binds button i to row i.
    engine::Routine LoadScene();
    void InterpromotionalHideMethod();

    // What a press on a button bound to `row` does.
    static void OnCategoryButtonClick(const ButtonData& row);

private:
    engine::Routine FirstFrame();
    // The catalogue's text as rows; an error line and no rows when it cannot be read.
    bool ReadCatalogue();
    void BindButtons(bool reportInertButtons);
    // One tile per row that can be shown, with one error line for each row that cannot.
    engine::Routine BuildTiles();
    // Why a row can have no tile; empty when it can.
    std::string RowProblem(const ButtonData& row) const;
    // Sizes the grid content to the view: the tiles shrink a little when that makes them all fit.
    void FitGridToView();

    CategoryButtons _categoryButtons;
    struct GridFit {
        engine::Vec2 cell, gap;  // as the scene sets them: the largest the tiles get
        engine::Vec2 room;       // the view they were last fitted to
        size_t tiles = 0;
    };
    std::optional<GridFit> _gridFit;
};
