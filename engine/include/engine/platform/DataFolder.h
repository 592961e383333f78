#pragma once
// Where the app keeps what it writes: preferences, the analytics log, saved pictures and the
// gallery. By default these follow the desktop's usual per-user folders; with an override (the
// program's `--data-dir DIR`) everything goes under that one directory, so a test or automated
// run never touches the user's own files.
#include <filesystem>
#include <optional>

namespace engine::datafolder {

// Everything under `dir` from now on (config/, data/ and gallery/ inside it).
void SetOverride(std::filesystem::path dir);
// Back to the per-user folders.
void ClearOverride();
std::optional<std::filesystem::path> Override();

// Each call creates the folder if it is missing; a failure is logged and the path still returned.
std::filesystem::path ConfigDir();   // preferences
std::filesystem::path DataDir();     // analytics log and other app data
std::filesystem::path GalleryDir();  // pictures the child saved

}  // namespace engine::datafolder
