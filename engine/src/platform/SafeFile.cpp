/*
 * Reads and appends to files while refusing whatever is not a regular file, such as a folder, pipe
 * or device. Both entry points check the path with stat, open it without blocking, then repeat the
 * check on the descriptor, because the path may name something else by then. Failures come back as
 * short phrases meant to follow a file name in a message; reading adds a FileProblem so that
 * callers can tell a missing file from a bad one.
 */
#include "engine/platform/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "";
}

FileRead Refuse(FileProblem problem, std::string error) {
    FileRead r;
    r.problem = problem;
    r.error = std::move(error);
    return r;
}

FileRead FromErrno(const char* what) {
    // Saved first, since the string work below may change errno.
    const int e = errno;
    // ENOTDIR counts as missing too: for "a/b" where "a" is a plain file, nothing can exist at
    // that path.
    if (e == ENOENT || e == ENOTDIR) return Refuse(FileProblem::Missing, "does not exist");
    return Refuse(FileProblem::Unreadable, std::string(what) + " (" + std::strerror(e) + ")");
}

// Why `st` is not something to read, or empty when it is.
std::string CheckShape(const struct stat& st, std::size_t maxBytes, FileProblem& problem) {
    if (!S_ISREG(st.st_mode)) {
        problem = FileProblem::NotRegular;
        const std::string kind = KindOf(st.st_mode);
        return kind.empty() ? "is not a regular file" : "is " + kind + ", not a regular file";
    }
    // A file of exactly maxBytes is accepted.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        problem = FileProblem::TooLarge;
        return "is " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
    }
    return "";
}

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    if (path.empty()) return Refuse(FileProblem::Missing, "does not exist");
    // Keeps `maxBytes + 1` in the read loop from wrapping round to zero.
    maxBytes = std::min(maxBytes, SIZE_MAX - 1);

    // Look before opening: opening a device can have effects of its own, and a pipe could block.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FromErrno("cannot be looked at");
    FileProblem problem = FileProblem::None;
    if (std::string why = CheckShape(st, maxBytes, problem); !why.empty()) return Refuse(problem, why);

    // Non-blocking, so that a pipe swapped in after the look cannot hang the open; the descriptor
    // is checked again, since only what it names now counts.
    FdCloser in{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (in.fd < 0) return FromErrno("cannot be opened");
    if (::fstat(in.fd, &st) != 0) return FromErrno("cannot be looked at");
    if (std::string why = CheckShape(st, maxBytes, problem); !why.empty()) return Refuse(problem, why);

    FileRead r;
    // The size is only a hint for the allocation; the loop reads to the end of the file, which may
    // have grown or shrunk since.
    r.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[64 * 1024];
    for (;;) {
        // One byte beyond the limit is enough to know that the file grew past it.
        const std::size_t room = maxBytes + 1 - r.bytes.size();
        const ssize_t n = ::read(in.fd, chunk, std::min(sizeof chunk, room));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FromErrno("cannot be read");
        if (n == 0) break;
        r.bytes.append(chunk, static_cast<std::size_t>(n));
        if (r.bytes.size() > maxBytes)
            return Refuse(FileProblem::TooLarge,
                          "grew past the " + std::to_string(maxBytes) + " bytes allowed while being read");
    }
    return r;
}

std::string AppendToRegularFile(const std::filesystem::path& path, std::string_view text) {
    if (path.empty()) return "has no name";
    FileProblem problem = FileProblem::None;
    struct stat st {};
    // A failed look is not an error yet: a missing file is created by the open below, and other
    // trouble shows up there.
    if (::stat(path.c_str(), &st) == 0)
        if (std::string why = CheckShape(st, SIZE_MAX - 1, problem); !why.empty()) return why;
    FdCloser out{::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644)};
    if (out.fd < 0) return FromErrno("cannot be opened").error;
    if (::fstat(out.fd, &st) != 0) return FromErrno("cannot be looked at").error;
    // The size limit is as high as it goes, so in effect only the kind of file is judged.
    if (std::string why = CheckShape(st, SIZE_MAX - 1, problem); !why.empty()) return why;
    // A write may take only part of the text, so the rest is tried again. After a failure, the
    // part already written stays in the file.
    while (!text.empty()) {
        const ssize_t n = ::write(out.fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return FromErrno("cannot be written to").error;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return "";
}

}  // namespace engine
