/*
 * Builds the path of a saved picture, composes its pixels and moves it to and from disk. To
 * compose one, call ClaimArea for each area on a canvas that starts fully zero, then LayOutlines,
 * then write the result to the path from PathFor. An empty path stands for a refused name or no
 * data folder, and both writing and reading accept it and report failure. Problems travel as text,
 * with an empty string meaning success, and Report turns that text into a log line and a bool.
 */
#include "VantroBase/GameTemplates/Coloring/Scripts/SavedPicture.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SafeFile.h"

namespace VantroBase::GameTemplates::Coloring::savedpicture {
namespace fs = std::filesystem;

// The explicit ranges keep the test to ASCII whatever the locale. Dots and slashes fail, so "../a"
// and "a.png" are both refused.
bool IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::string DrawingName(std::string_view spriteName) {
    if (const size_t slash = spriteName.find_last_of("/\\"); slash != std::string_view::npos)
        spriteName.remove_prefix(slash + 1);
    // Only the last extension goes, so "owl.v2.png" becomes "owl.v2", which IsSafeName then
    // refuses for its dot. A dot in first place is kept, as cutting there would leave an empty
    // name.
    if (const size_t dot = spriteName.rfind('.'); dot != std::string_view::npos && dot > 0)
        spriteName = spriteName.substr(0, dot);
    return std::string(spriteName);
}

fs::path PathFor(std::string_view drawing, std::string_view id) {
    for (const auto& [what, name] : {std::pair{"drawing", drawing}, std::pair{"picture id", id}})
        if (!IsSafeName(name)) {
            engine::log::Error(std::string("Saved picture: the ") + what + " name '" + std::string(name) +
                               "' may only hold letters, digits, '_' and '-'; not saved");
            return {};
        }
    const fs::path data = engine::datafolder::DataDir();
    if (data.empty()) return {};  // reported by the data folder: nowhere to write
    return data / "SaveFiles" / std::string(drawing) / (std::string(id) + ".png");
}

// Zero in all four channels marks a canvas pixel as free. Written pixels get alpha 255, so even
// black paint counts as claimed and the first area to reach a pixel keeps it.
void ClaimArea(engine::Texture& canvas, const engine::Texture& paint, std::span<const engine::AreaSpan> spans) {
    const int w = std::min(canvas.Width(), paint.Width()), h = std::min(canvas.Height(), paint.Height());
    const auto in = paint.Pixels();
    const auto out = canvas.Pixels();
    engine::PixelRect touched;
    for (const engine::AreaSpan& s : spans) {
        if (s.y < 0 || s.y >= h) continue;
        const int x0 = std::max(s.x0, 0), x1 = std::min(s.x1, w);
        for (int x = x0; x < x1; ++x) {
            // Paint and canvas may differ in width, so each needs its own row offset.
            const size_t p = (static_cast<size_t>(s.y) * static_cast<size_t>(paint.Width()) + static_cast<size_t>(x)) * 4;
            const size_t d = (static_cast<size_t>(s.y) * static_cast<size_t>(canvas.Width()) + static_cast<size_t>(x)) * 4;
            if (out[d] | out[d + 1] | out[d + 2] | out[d + 3]) continue;  // an earlier area has it
            // Paint over white, as the picture shows it.
            const unsigned a = in[p + 3];
            // Adding 127 before dividing rounds to the nearest value. Paint 200 at alpha 128 gives
            // 25600 + 32385 + 127 = 58112, and divided by 255 that is 227; alpha 0 gives plain
            // white.
            for (size_t c = 0; c < 3; ++c) out[d + c] = static_cast<uint8_t>((in[p + c] * a + 255u * (255u - a) + 127u) / 255u);
            out[d + 3] = 255;
        }
        if (x0 < x1) touched = engine::PixelRect::Union(touched, {x0, s.y, x1 - x0, 1});
    }
    canvas.MarkDirty(touched);
}

// Comes after the areas are claimed: an outline pixel laid first would count as taken and keep an
// area from painting there. Pixels are replaced, alpha included, not blended.
void LayOutlines(engine::Texture& canvas, const engine::Texture& outlines) {
    const int w = std::min(canvas.Width(), outlines.Width()), h = std::min(canvas.Height(), outlines.Height());
    const auto in = outlines.Pixels();
    const auto out = canvas.Pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t s = (static_cast<size_t>(y) * static_cast<size_t>(outlines.Width()) + static_cast<size_t>(x)) * 4;
            if (in[s + 3] == 0) continue;
            std::copy_n(&in[s], 4, &out[(static_cast<size_t>(y) * static_cast<size_t>(canvas.Width()) +
                                          static_cast<size_t>(x)) * 4]);
        }
    canvas.MarkDirty({0, 0, w, h});
}

namespace {

// A save killed between writing its temporary file and the rename leaves that file behind; the
// next save of the same picture sweeps it away. Saves run on the frame thread only, so none of
// these can belong to a save still under way.
void ClearLeftovers(const fs::path& path) {
    // For "owl1.png" the prefix is ".owl1.png.", whose closing dot ties the match to that exact
    // file name. The length test below asks for at least one character between prefix and ".tmp".
    const std::string prefix = "." + path.filename().string() + ".";
    std::error_code ec;
    // The error_code overloads keep a file system error from throwing; a failed sweep does not
    // stop the save.
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > prefix.size() + 4 && name.starts_with(prefix) && name.ends_with(".tmp") &&
            it->is_regular_file(ec))
            fs::remove(it->path(), ec);
    }
}

}  // namespace

// The folder is made first because both the sweep and the write need it. Encoding comes before the
// file is opened for writing, so a failed encode leaves an earlier picture untouched.
std::string WriteFile(const engine::Texture& picture, const fs::path& path) {
    if (path.empty()) return "no file name";
    if (picture.Width() == 0 || picture.Height() == 0) return "the picture is empty";
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return "cannot make the folder " + path.parent_path().string() + ": " + ec.message();
    ClearLeftovers(path);
    const std::vector<uint8_t> png = picture.EncodePng();
    if (png.empty()) return "the picture could not be encoded";
    return engine::WriteRegularFile(path, png);
}

bool Report(const std::string& problem, const fs::path& path) {
    if (!problem.empty()) {
        engine::log::Error("Saved picture: cannot write " + path.string() + ": " + problem);
        return false;
    }
    engine::log::Info("File saved at: " + path.string());
    return true;
}

bool Write(const engine::Texture& picture, const fs::path& path) { return Report(WriteFile(picture, path), path); }

// A path whose existence cannot be checked counts as not found, so callers need to handle nullptr
// in that case too.
std::shared_ptr<engine::Texture> Read(const fs::path& path) {
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) {
        engine::log::Info("Save file not found");
        return nullptr;
    }
    engine::log::Info("Save file found at " + path.string());
    return engine::Texture::LoadPng(path);
}

}  // namespace VantroBase::GameTemplates::Coloring::savedpicture
