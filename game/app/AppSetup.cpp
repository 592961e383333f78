#include "app/AppSetup.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/audio/AudioSystem.h"
#include "engine/loaders/MediaLoaders.h"
#include "engine/content/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/content/Template.h"

namespace app {

namespace {
std::filesystem::path ExecutableDir() {
    std::array<char, 4096> buf{};
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    return std::filesystem::path(std::string(buf.data(), static_cast<size_t>(n))).parent_path();
}
}  // namespace

std::vector<std::filesystem::path> ContentRoots() {
    // TOBBI_MINI_CONTENT names the one folder to use; otherwise the content sits beside the program
    // (a build tree's content/) or where an install puts it (../share/tobbi-mini).
    if (const char* dir = std::getenv("TOBBI_MINI_CONTENT"); dir && *dir) return {std::filesystem::path(dir)};
    std::vector<std::filesystem::path> roots;
    const std::filesystem::path exe = ExecutableDir();
    if (exe.empty()) return roots;
    for (const auto& p : {exe / "content", exe.parent_path() / "share" / "tobbi-mini"}) {
        std::error_code ec;
        if (std::filesystem::exists(p / "catalog.json", ec) || std::filesystem::exists(p / "catalog.generated.json", ec))
            roots.push_back(p);
    }
    return roots;
}

std::vector<std::string> BuildList() {
    // Index: 0 start-up, 1 selection, 2 game, 5 home, 8 more apps. The sub-selection scene (6) is
    // named but not made: a switch there, or to a gap, is refused with an error.
    return {"scenes/Startup.scene.json", "scenes/Selection.scene.json", "scenes/Game.scene.json", "", "",
            "scenes/Home.scene.json", "", "", "scenes/MoreApps.scene.json"};
}

bool SetUpContent(engine::Engine& engine) {
    // Nothing in the game listens back to its own mixed sound (only tests do).
    engine.Module<engine::AudioSystem>().Device().SetRecording(false);
    engine::Catalog& catalog = engine.Module<engine::Catalog>();
    engine::RegisterMediaLoaders(catalog);
    const auto roots = ContentRoots();
    if (roots.empty() || !catalog.Open(roots)) {
        engine::log::Error("The game's content was not found (looked in TOBBI_MINI_CONTENT, or beside the program in "
                           "content/ and ../share/tobbi-mini)");
        return false;
    }
    engine::InstallTemplateSceneBuilder(engine, catalog);
    // A scene whose file is missing leaves a gap: switching there is refused, instead of the
    // current scene being unloaded for an empty one.
    std::vector<std::string> scenes = BuildList();
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i].empty() || !catalog.ResolveFile(scenes[i]).empty()) continue;
        engine::log::Error("Scene file " + scenes[i] + " (build index " + std::to_string(i) +
                           ") was not found; that scene is left out");
        scenes[i].clear();
    }
    engine.scenes().SetBuildList(std::move(scenes));
    return true;
}

}  // namespace app
