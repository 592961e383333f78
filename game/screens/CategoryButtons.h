#pragma once
// The category catalogue "Category.json": one row per button of the selection grid, in button
// order. A game row names its mini-game; a row whose name contains "CrossPromotion_" is a tile for
// another app instead, with the link it opens and the name it reports.
#include <string>
#include <vector>

#include "engine/content/Fields.h"

struct ButtonData {
    std::string categoryName;  // game row: the name part of the game template's address
    std::string categoryType;  // cross-promotion row: the store link
    std::string moreAppName;   // cross-promotion row: "game_name" of the "more_apps" event

    void Fields(engine::FieldVisitor& v) {
        v("categoryName", categoryName);
        v("categoryType", categoryType);
        v("moreAppName", moreAppName);
    }
    bool IsCrossPromotion() const { return categoryName.find("CrossPromotion_") != std::string::npos; }
};

struct CategoryButtons {
    std::vector<ButtonData> categoryButtons;

    void Fields(engine::FieldVisitor& v) { v("categoryButtons", categoryButtons); }
};
