#pragma once
// Where the app keeps what it writes: preferences, the analytics log, saved pictures and the
// gallery. By default these follow the desktop's usual per-user folders; with an override (the
// program's `--data-dir DIR`) everything goes under that one directory, so a test or automated
// run never touches the user's own files.
#include <filesystem>
#include <optional>
#include <string>

namespace engine::datafolder {

// Checks a folder named for `--data-dir`: it must be named, be a folder (a missing one is created)
// and be writable. Returns why it cannot serve, or nothing when it can.
std::optional<std::string> CheckOverride(const std::filesystem::path& dir);
// Everything under `dir` from now on (config/, data/ and gallery/ inside it). A relative `dir`
// counts from the working folder of this moment.
void SetOverride(std::filesystem::path dir);
// Back to the per-user folders.
void ClearOverride();
std::optional<std::filesystem::path> Override();

// Each call creates the folder if it is missing; a failure is logged and the path still returned.
// The per-user folders come from XDG_CONFIG_HOME, XDG_DATA_HOME and the pictures folder when they
// are absolute, else from HOME; a relative value is ignored with one warning. Without an absolute
// HOME to fall back on the result is empty (reported with one error line): there is nowhere to
// write, and the callers keep what they have in memory rather than writing to the working folder.
std::filesystem::path ConfigDir();   // preferences
std::filesystem::path DataDir();     // analytics log and other app data
std::filesystem::path GalleryDir();  // pictures the child saved

}  // namespace engine::datafolder
