#pragma once
// The selection view: the grid of category buttons bound to the rows of "Category.json", the
// rate-us prompt on returns from a game, and the view's back button. It also holds the navigation
// flags the screens and mini-games share.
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

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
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

    CategoryButtons _categoryButtons;
};
