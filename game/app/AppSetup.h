#pragma once
// Wires the engine to the app's content: the catalogue roots, the asset loaders, the scenes of the
// build and the first scene.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Catalog;
}  // namespace engine

namespace app {

// Where content lives: the folder TOBBI_MINI_CONTENT names, or beside the program (a build tree's
// content/, an install's ../share/tobbi-mini).
std::vector<std::filesystem::path> ContentRoots();
// Opens the catalogue, registers the loaders and installs the scene list (a scene whose file is
// missing is left out, with an error line). False when the content cannot be found (after an error
// line).
bool SetUpContent(engine::Engine& engine);
// The build list: scene file for each build index.
std::vector<std::string> BuildList();

}  // namespace app
