/*
 * Lists each menu level's fields for the visitor and fills its picture names by scanning the
 * catalogue for templates whose path starts with the level's folder.
 */
#include "fitting/PaintingLevel_Scriptable.h"

#include <filesystem>

#include "engine/content/Catalog.h"

void PaintingLevelUIInfo::Fields(engine::FieldVisitor& v) {
    v("levelname", levelname);
    v("leftSideBg", leftSideBg);
    v("rightButtonBg", rightButtonBg);
    v("rightButtonImage", rightButtonImage);
    v("Path", Path);
    v("animationPrefab", animationPrefab);
    v("levels", levels);
    v("levelImage", levelImage);
}

namespace {
// "Assets/Levels/Birds/Robin.template.json" is the template "Robin".
std::string TemplateName(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    // Cuts at the first dot, so the whole ".template.json" ending goes; "A.B.template.json" would
    // become "A".
    if (const auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    return name;
}
}  // namespace

size_t PaintingLevel_Scriptable::LoadResources(const engine::Catalog& catalog) {
    size_t found = 0;
    for (PaintingLevelUIInfo& level : PaintingLevelUI) {
        if (level.Path.empty()) continue;  // no folder: every template would match
        std::string folder = level.Path;
        // The closing slash keeps "Levels/Bird" from also matching
        // "Levels/Birds/Robin.template.json".
        if (folder.back() != '/') folder += '/';
        for (const engine::CatalogEntry& e : catalog.Entries())
            if (e.kind == "template" && e.path.starts_with(folder)) {
                // Being a prefix match, this takes in templates in subfolders too, though only
                // their file names are kept.
                level.levels.push_back(TemplateName(e.path));
                ++found;
            }
    }
    return found;
}
