#pragma once
// A coloured picture as a PNG file under the data folder: SaveFiles/<drawing>/<picture id>.png.
// The picture is put together from the areas' paint with the outlines on top, and written whole to a temporary file that is then renamed, so a
// crash at any moment leaves either the old picture or the new one, never half of one.
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/paint/AreaMap.h"
#include "engine/render/Texture.h"

namespace VantroBase::GameTemplates::Coloring {

namespace savedpicture {

inline constexpr std::size_t kMaxNameLength = 64;

// Only letters, digits, "_" and "-", one to kMaxNameLength of them: nothing that could climb out of
// the folder, hide a file or name a device.
bool IsSafeName(std::string_view name);
// The drawing's part of a sprite or texture name: its last path element without the extension
// ("Assets/Sprites/Pages/owl_01.png" gives "owl_01").
std::string DrawingName(std::string_view spriteName);
// DataDir()/SaveFiles/<drawing>/<id>.png, or empty (after an error line naming the bad part) when
// either name is not a safe name.
std::filesystem::path PathFor(std::string_view drawing, std::string_view id);

// Puts one area into `canvas`: each of its pixels takes the paint there laid over white (an
// uncoloured pixel is white), unless an earlier area has claimed it. Pixels outside the canvas or
// the paint are skipped.
void ClaimArea(engine::Texture& canvas, const engine::Texture& paint, std::span<const engine::AreaSpan> spans);
// Every outline pixel that is not fully transparent overwrites the canvas pixel at the same place.
void LayOutlines(engine::Texture& canvas, const engine::Texture& outlines);

// Writes `picture` to `path` (its folder made when missing) through a temporary file and a rename,
// clearing temporaries an interrupted save of the same file left behind. Returns why it could not,
// or "" when the file was written. Touches no log, so it may run on a worker thread while the
// frame goes on (the encoder speaks only when it runs out of memory).
std::string WriteFile(const engine::Texture& picture, const std::filesystem::path& path);
// WriteFile and its outcome in the log: "File saved at: " and the path only when the file was
// written, otherwise an error line; true when it was.
bool Report(const std::string& problem, const std::filesystem::path& path);
bool Write(const engine::Texture& picture, const std::filesystem::path& path);
// The saved picture at `path`, or nullptr: "Save file not found" when there is none, an error line
// when it cannot be decoded.
std::shared_ptr<engine::Texture> Read(const std::filesystem::path& path);

}  // namespace savedpicture
}  // namespace VantroBase::GameTemplates::Coloring
