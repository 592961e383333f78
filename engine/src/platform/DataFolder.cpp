#include "engine/platform/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/Log.h"

namespace engine::datafolder {
namespace {

constexpr const char* kAppFolder = "tobbi-mini";
constexpr const char* kGalleryFolder = "Tobbi Mini";

// Only `--data-dir` sets this. It is deliberately not part of the test reset: clearing it
// between tests would send later writes into the real home folder.
std::optional<std::filesystem::path>& OverrideDir() {
    static std::optional<std::filesystem::path> dir;
    return dir;
}

std::filesystem::path Home() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

// XDG variables only count when they hold an absolute path.
std::optional<std::filesystem::path> AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path p(value);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

std::filesystem::path ConfigHome() { return AbsoluteEnv("XDG_CONFIG_HOME").value_or(Home() / ".config"); }
std::filesystem::path DataHome() { return AbsoluteEnv("XDG_DATA_HOME").value_or(Home() / ".local/share"); }

// The desktop's pictures folder: the environment, then the `XDG_PICTURES_DIR="$HOME/..."` line
// of user-dirs.dirs, then ~/Pictures.
std::filesystem::path PicturesDir() {
    if (auto env = AbsoluteEnv("XDG_PICTURES_DIR")) return *env;
    std::ifstream in(ConfigHome() / "user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=";
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(key)) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.starts_with("$HOME")) return Home() / std::filesystem::path(value.substr(5)).relative_path();
        if (std::filesystem::path(value).is_absolute()) return value;
    }
    return Home() / "Pictures";
}

std::filesystem::path Ensure(std::filesystem::path dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) log::Error("Could not create folder '" + dir.string() + "': " + ec.message());
    return dir;
}

}  // namespace

void SetOverride(std::filesystem::path dir) { OverrideDir() = std::move(dir); }
void ClearOverride() { OverrideDir().reset(); }
std::optional<std::filesystem::path> Override() { return OverrideDir(); }

std::filesystem::path ConfigDir() {
    if (auto& o = OverrideDir()) return Ensure(*o / "config");
    return Ensure(ConfigHome() / kAppFolder);
}

std::filesystem::path DataDir() {
    if (auto& o = OverrideDir()) return Ensure(*o / "data");
    return Ensure(DataHome() / kAppFolder);
}

std::filesystem::path GalleryDir() {
    if (auto& o = OverrideDir()) return Ensure(*o / "gallery");
    return Ensure(PicturesDir() / kGalleryFolder);
}

}  // namespace engine::datafolder
