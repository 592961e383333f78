/*
 * Replaces or creates a regular file so that its name never shows half-written contents. The bytes
 * go to a temporary file in the same folder, which is renamed over the target once it is written
 * and closed. The target is checked before the work and again just before the rename, with lstat,
 * so a symbolic link is refused rather than followed. An empty string means success; other results
 * say what went wrong.
 */
#include "engine/platform/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

std::string Reason() { return std::strerror(errno); }

const char* KindName(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something else";
}

// "" when nothing is at `path` (then `exists` is false) or a regular file is.
std::string CheckTarget(const std::string& path, bool& exists) {
    struct stat st {};
    exists = false;
    // Only ENOENT counts as a free name; other failures are reported, with `exists` still false.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? "" : Reason();
    exists = true;
    if (S_ISREG(st.st_mode)) return "";
    return std::string("it is ") + KindName(st.st_mode) + ", not a regular file; left as it is";
}

// Leaves errno as the failed write set it, for the caller to turn into text.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return true;
}

// A fresh file beside the target, made with O_EXCL so that nothing already there is opened.
int CreateTemporary(const std::filesystem::path& path, std::string& temporary, std::string& error) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For "shots/a.png", process 42 and counter 0 this gives "shots/.a.png.42.0.tmp". Sharing
        // the folder lets the rename stay within one file system; the process id and the atomic
        // counter keep simultaneous saves apart.
        temporary = (folder / ("." + path.filename().string() + "." + std::to_string(::getpid()) + "." +
                               std::to_string(counter++) + ".tmp"))
                        .string();
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        // Only a taken name is worth another try with the next counter value.
        if (errno != EEXIST) {
            error = "cannot create a file in " + folder.string() + ": " + Reason();
            return -1;
        }
    }
    error = "no free temporary name in " + folder.string();
    return -1;
}

}  // namespace

std::string RegularFileProblem(const std::filesystem::path& path) {
    bool exists = false;
    return CheckTarget(path.string(), exists);
}

std::string WriteRegularFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    const std::string target = path.string();
    if (target.empty() || !path.has_filename()) return "no file name";
    // c_str() would end at the NUL, so the system calls would act on a shorter name than the one
    // given.
    if (target.find('\0') != std::string::npos) return "the name holds a NUL byte";
    bool exists = false;
    if (std::string why = CheckTarget(target, exists); !why.empty()) return why;

    std::string temporary, why;
    const int fd = CreateTemporary(path, temporary, why);
    if (fd < 0) return why;
    bool ok = WriteAll(fd, bytes);
    if (!ok) why = Reason();
    // close runs whether or not the write succeeded, but its error counts only when there is no
    // earlier one to report.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = Reason();
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return "cannot write " + temporary + ": " + why;
    }

    // Look again: the name may have been taken while we wrote.
    why = CheckTarget(target, exists);
#ifdef RENAME_NOREPLACE
    // A new name stays new: whatever appears there in the meantime is not replaced.
    if (why.empty() && !exists) {
        // If the name has been taken since the second look, this fails with EEXIST, and `why` then
        // keeps the plain rename below from running.
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return "";
        if (errno != EINVAL && errno != ENOSYS) why = Reason();  // else the file system cannot: plain rename
    }
#endif
    // The rename swaps the file in one step, so a reader finds either the old contents or the new
    // ones.
    if (why.empty() && ::rename(temporary.c_str(), target.c_str()) == 0) return "";
    // Read before the unlink, which may change errno.
    if (why.empty()) why = Reason();
    ::unlink(temporary.c_str());
    return why;
}

}  // namespace engine
