#pragma once
// The category catalogue "Category.json": one row per tile of the selection grid, in grid order. A
// game row names its mini-game; a row whose name contains "CrossPromotion_" is a tile for another
// app instead, with the link it opens and the name it reports. Each row also says how its tile looks.
#include <string>
#include <vector>

#include "engine/content/Fields.h"

struct ButtonData {
    std::string categoryName;  // game row: the name part of the game template's address
    std::string categoryType;  // cross-promotion row: the store link
    std::string moreAppName;   // cross-promotion row: "game_name" of the "more_apps" event
    std::string label;         // the words under the tile's picture
    std::string tileSprite;    // catalogue path of the tile itself (its colour); empty keeps the scene's
    std::string iconSprite;    // catalogue path of the tile's picture

    void Fields(engine::FieldVisitor& v) {
        v("categoryName", categoryName);
        v("categoryType", categoryType);
        v("moreAppName", moreAppName);
        v("label", label);
        v("tileSprite", tileSprite);
        v("iconSprite", iconSprite);
    }
    bool IsCrossPromotion() const { return categoryName.find("CrossPromotion_") != std::string::npos; }
};

struct CategoryButtons {
    std::vector<ButtonData> categoryButtons;

    void Fields(engine::FieldVisitor& v) { v("categoryButtons", categoryButtons); }
};
