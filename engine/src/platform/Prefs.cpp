#include "engine/platform/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/SafeFile.h"

namespace engine {
namespace {

using nlohmann::json;

constexpr int kVersion = 1;

std::filesystem::path TmpPath(const std::filesystem::path& file) {
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    return tmp;
}

// Closes the descriptor however the save ends.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // Closing can report a late write error, so the save checks it.
    bool Close() {
        const int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

std::string ErrnoText() { return std::strerror(errno); }

// Writes `text` to `path` and makes sure it reached the disk. Returns an error text on failure.
std::optional<std::string> WriteDurably(const std::filesystem::path& path, const std::string& text) {
    Fd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.fd < 0) return "cannot open '" + path.string() + "': " + ErrnoText();
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(out.fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return "cannot write '" + path.string() + "': " + ErrnoText();
        done += static_cast<size_t>(n);
    }
    if (::fsync(out.fd) != 0) return "cannot flush '" + path.string() + "': " + ErrnoText();
    if (!out.Close()) return "cannot close '" + path.string() + "': " + ErrnoText();
    return std::nullopt;
}

// So the rename itself survives a power cut. Best effort: not every file system allows it.
void SyncFolder(const std::filesystem::path& dir) {
    Fd d(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.fd >= 0) ::fsync(d.fd);
}

// The reason the document is not a preferences file, or nothing when it is one.
std::optional<std::string> ShapeProblem(const json& doc) {
    if (!doc.is_object()) return "not a JSON object";
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || *version != kVersion) return "unknown version";
    const auto ints = doc.find("ints");
    const auto strings = doc.find("strings");
    if (ints == doc.end() || !ints->is_object()) return "no \"ints\" object";
    if (strings == doc.end() || !strings->is_object()) return "no \"strings\" object";
    for (const auto& [key, value] : ints->items()) {
        if (!value.is_number_integer()) return "\"" + key + "\" is not an integer";
        // A large unsigned value would wrap if read as signed, so check it on its own.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
            return "\"" + key + "\" is out of range";
        const auto n = value.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return "\"" + key + "\" is out of range";
    }
    for (const auto& [key, value] : strings->items())
        if (!value.is_string()) return "\"" + key + "\" is not a string";
    return std::nullopt;
}

// `<file>.corrupt-YYYYMMDD-HHMMSS`, with a counter when that name is taken.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::filesystem::path base = file;
    base += std::string(".corrupt-") + stamp;
    std::filesystem::path candidate = base;
    std::error_code ec;
    // A dangling link is a name taken too.
    for (int i = 1; std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)); ++i) {
        candidate = base;
        candidate += "-" + std::to_string(i);
    }
    return candidate;
}

}  // namespace

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)), onDisk_(file_.is_absolute()) { Load(); }

void Prefs::Load() {
    // No folder to keep them in (reported by whoever looked for one): they live in memory only.
    if (!onDisk_) return;
    std::error_code ec;
    // A leftover from a save that never finished; the main file is still the last good one.
    std::filesystem::remove(TmpPath(file_), ec);

    // Whatever sits in the file's place is looked at before it is opened, and never blocks.
    const FileRead read = ReadRegularFile(file_, kMaxConfigFileBytes);
    if (read.problem == FileProblem::Missing) return;

    std::string problem = read.error;
    if (read.ok()) {
        const json doc = json::parse(read.bytes, nullptr, false);
        if (doc.is_discarded()) {
            problem = "not valid JSON";
        } else if (const auto shape = ShapeProblem(doc)) {
            problem = *shape;
        } else {
            for (const auto& [key, value] : doc["ints"].items()) ints_[key] = value.get<int>();
            for (const auto& [key, value] : doc["strings"].items()) strings_[key] = value.get<std::string>();
            return;
        }
    }

    // Keep the damaged file (or the pipe, folder or link standing in for it) for a look later, and
    // start over so the next save is clean. Renaming a link moves the link, never what it points to.
    const std::filesystem::path aside = AsideName(file_);
    std::filesystem::rename(file_, aside, ec);
    const std::string where =
        ec ? "could not move it aside (" + ec.message() + ")" : "moved it to '" + aside.string() + "'";
    log::Error("Preferences file '" + file_.string() + "' " + problem + "; " + where + "; using defaults");
}

int Prefs::GetInt(const std::string& key, int defaultValue) const {
    const auto it = ints_.find(key);
    return it == ints_.end() ? defaultValue : it->second;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto it = strings_.find(key);
    return it == strings_.end() ? defaultValue : it->second;
}

bool Prefs::HasKey(const std::string& key) const { return ints_.contains(key) || strings_.contains(key); }

void Prefs::SetInt(const std::string& key, int value) {
    strings_.erase(key);
    ints_[key] = value;
    Save();
}

void Prefs::SetString(const std::string& key, std::string value) {
    ints_.erase(key);
    strings_[key] = std::move(value);
    Save();
}

void Prefs::DeleteKey(const std::string& key) {
    ints_.erase(key);
    strings_.erase(key);
    Save();
}

void Prefs::DeleteAll() {
    ints_.clear();
    strings_.clear();
    Save();
}

std::vector<std::pair<std::string, std::string>> Prefs::Entries() const {
    // A key lives in one map only, so merging the two sorted maps keeps the order.
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(ints_.size() + strings_.size());
    auto i = ints_.begin();
    auto s = strings_.begin();
    while (i != ints_.end() || s != strings_.end()) {
        if (s == strings_.end() || (i != ints_.end() && i->first < s->first)) {
            out.emplace_back(i->first, std::to_string(i->second));
            ++i;
        } else {
            out.emplace_back(s->first, s->second);
            ++s;
        }
    }
    return out;
}

void Prefs::Save() {
    if (!onDisk_) return;
    json doc = {{"version", kVersion}, {"ints", json::object()}, {"strings", json::object()}};
    for (const auto& [key, value] : ints_) doc["ints"][key] = value;
    for (const auto& [key, value] : strings_) doc["strings"][key] = value;
    // Bad UTF-8 in a key or value becomes U+FFFD rather than an exception.
    const std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

    const std::filesystem::path tmp = TmpPath(file_);
    std::optional<std::string> error;
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) {
        error = "cannot create folder '" + file_.parent_path().string() + "': " + ec.message();
    } else if ((error = WriteDurably(tmp, text))) {
        std::filesystem::remove(tmp, ec);
    } else {
        // The rename is the moment the new values count: before it the old file is untouched.
        std::filesystem::rename(tmp, file_, ec);
        if (ec) {
            error = "cannot replace '" + file_.string() + "': " + ec.message();
            std::filesystem::remove(tmp, ec);
        } else {
            SyncFolder(file_.parent_path());
        }
    }

    if (error) {
        // One line per run of failures, not one per change.
        if (!saveFailing_) log::Error("Could not save preferences: " + *error + "; keeping them in memory");
        saveFailing_ = true;
    } else {
        saveFailing_ = false;
    }
}

}  // namespace engine
