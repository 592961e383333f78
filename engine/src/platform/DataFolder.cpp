#include "engine/platform/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/platform/SafeFile.h"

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

// The folders are looked up on every call; a bad environment is worth one line, not one per save.
std::mutex g_reportedMutex;
std::set<std::string, std::less<>> g_reported;

TOBBI_STATIC_RESET(DataFolderReports, [] {
    const std::lock_guard lock(g_reportedMutex);
    g_reported.clear();
});

void ReportOnce(LogLevel level, const std::string& text) {
    const std::lock_guard lock(g_reportedMutex);
    if (g_reported.insert(text).second) log::Write(level, text);
}

// The home folder, when there is an absolute one. `what` names what goes without it.
std::optional<std::filesystem::path> Home(std::string_view what) {
    if (const char* home = std::getenv("HOME"); home && *home) {
        if (std::filesystem::path(home).is_absolute()) return std::filesystem::path(home);
        ReportOnce(LogLevel::Error, std::string("HOME ('") + home + "') is not an absolute path, so " +
                                        std::string(what) + " are not saved this run");
        return std::nullopt;
    }
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && std::filesystem::path(pw->pw_dir).is_absolute())
        return std::filesystem::path(pw->pw_dir);
    ReportOnce(LogLevel::Error, "HOME is not set, so " + std::string(what) + " are not saved this run");
    return std::nullopt;
}

// An XDG variable, when it holds an absolute path; a relative one is a mistake worth a line.
std::optional<std::filesystem::path> AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path p(value);
    if (!p.is_absolute()) {
        ReportOnce(LogLevel::Warning,
                   std::string(name) + " ('" + value + "') is not an absolute path; ignoring it");
        return std::nullopt;
    }
    return p;
}

// The folder `variable` names when it is absolute, else HOME / `fallback`; empty when neither serves.
std::filesystem::path Folder(const char* variable, const char* fallback, std::string_view what) {
    if (auto env = AbsoluteEnv(variable)) return *env;
    if (auto home = Home(what)) return *home / fallback;
    return {};
}

// The `XDG_PICTURES_DIR="$HOME/..."` line of the desktop's user-dirs.dirs, if it has one.
std::optional<std::filesystem::path> PicturesFromUserDirs() {
    const std::filesystem::path configHome = Folder("XDG_CONFIG_HOME", ".config", "pictures");
    if (configHome.empty()) return std::nullopt;
    const std::filesystem::path file = configHome / "user-dirs.dirs";
    const FileRead read = ReadRegularFile(file, kMaxConfigFileBytes);
    if (!read.ok()) {
        if (read.problem != FileProblem::Missing)
            ReportOnce(LogLevel::Warning, "Desktop folder list '" + file.string() + "' " + read.error + "; ignoring it");
        return std::nullopt;
    }
    const std::string_view key = "XDG_PICTURES_DIR=";
    std::string_view text = read.bytes;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.starts_with(key)) continue;
        std::string value(line.substr(key.size()));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.starts_with("$HOME")) {
            const auto home = Home("pictures");
            if (!home) return std::nullopt;
            return *home / std::filesystem::path(value.substr(5)).relative_path();
        }
        if (std::filesystem::path(value).is_absolute()) return std::filesystem::path(value);
    }
    return std::nullopt;
}

// The desktop's pictures folder: the environment, then user-dirs.dirs, then ~/Pictures.
std::filesystem::path PicturesDir() {
    if (auto env = AbsoluteEnv("XDG_PICTURES_DIR")) return *env;
    if (auto listed = PicturesFromUserDirs()) return *listed;
    if (auto home = Home("pictures")) return *home / "Pictures";
    return {};
}

std::filesystem::path Ensure(std::filesystem::path dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) log::Error("Could not create folder '" + dir.string() + "': " + ec.message());
    return dir;
}

// `base` / `name`, created; empty when there is no base.
std::filesystem::path Under(const std::filesystem::path& base, const char* name) {
    return base.empty() ? std::filesystem::path() : Ensure(base / name);
}

}  // namespace

std::optional<std::string> CheckOverride(const std::filesystem::path& dir) {
    if (dir.empty()) return "the folder name is empty";
    const std::string name = "'" + dir.string() + "'";
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(dir, ec);
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_directory(status)) return name + " exists and is not a folder";
    } else if (!std::filesystem::create_directories(dir, ec) && ec) {
        return name + " cannot be created (" + ec.message() + ")";
    }
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return name + " cannot be written to (" + std::strerror(errno) + ")";
    return std::nullopt;
}

void SetOverride(std::filesystem::path dir) {
    // Made absolute now, so that nothing later depends on the working folder.
    std::error_code ec;
    if (!dir.empty() && dir.is_relative())
        if (std::filesystem::path absolute = std::filesystem::absolute(dir, ec); !ec) dir = std::move(absolute);
    OverrideDir() = std::move(dir);
}
void ClearOverride() { OverrideDir().reset(); }
std::optional<std::filesystem::path> Override() { return OverrideDir(); }

std::filesystem::path ConfigDir() {
    if (auto& o = OverrideDir()) return Ensure(*o / "config");
    return Under(Folder("XDG_CONFIG_HOME", ".config", "preferences"), kAppFolder);
}

std::filesystem::path DataDir() {
    if (auto& o = OverrideDir()) return Ensure(*o / "data");
    return Under(Folder("XDG_DATA_HOME", ".local/share", "analytics"), kAppFolder);
}

std::filesystem::path GalleryDir() {
    if (auto& o = OverrideDir()) return Ensure(*o / "gallery");
    return Under(PicturesDir(), kGalleryFolder);
}

}  // namespace engine::datafolder
