#pragma once
// The colouring levels' menu: each level's look in the menu, its animation, and the names of its
// pictures, which LoadResources gathers from the object templates under the level's folder.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/render/Sprite.h"

namespace engine {
class Catalog;
}

enum class PaintingLevelName { Birds = 0, Cats = 1, MixAnimals = 2, Christmas = 3, Eggs = 4, vehicals = 5, Food = 6, Fruits = 7, Fish = 8 };

struct PaintingLevelUIInfo {
    PaintingLevelName levelname = PaintingLevelName::Birds;
    std::shared_ptr<engine::Sprite> leftSideBg, rightButtonBg, rightButtonImage;
    std::string Path;  // folder of the level's picture templates in the content
    std::string animationPrefab;  // the level's animation template, by catalogue path
    std::vector<std::string> levels;  // picture names
    std::shared_ptr<engine::Sprite> levelImage;

    void Fields(engine::FieldVisitor& v);
};

struct PaintingLevel_Scriptable {
    std::vector<PaintingLevelUIInfo> PaintingLevelUI;

    // For each level in order, appends the name of every object template under its Path (in the
    // catalogue's order); a second call appends them again. Returns how many it found.
    size_t LoadResources(const engine::Catalog& catalog);
    void Fields(engine::FieldVisitor& v) { v("PaintingLevelUI", PaintingLevelUI); }
};
