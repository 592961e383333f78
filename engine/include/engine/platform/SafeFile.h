#pragma once
// The one way the engine reads a file at run time, appends to a log, and writes a file whose name
// came from outside. Whatever sits at the path
// (a named pipe with no writer, a link to a device, a folder, a file that never ends) the read
// neither blocks nor runs away: only a regular file is read, and never more than the caller's limit.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Limits by kind of file. Real files are far below them; they only stop what is not one of ours.
inline constexpr std::size_t kMaxConfigFileBytes = std::size_t{1} << 20;  // preferences, desktop settings
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{8} << 20;   // JSON: manifests, templates, scenes
inline constexpr std::size_t kMaxMediaFileBytes = std::size_t{64} << 20;  // pictures and sounds

enum class FileProblem { None, Missing, NotRegular, TooLarge, Unreadable };

struct FileRead {
    std::string bytes;
    FileProblem problem = FileProblem::None;
    // What is wrong, worded to follow the file's name: "is a named pipe, not a regular file".
    std::string error;

    bool ok() const { return problem == FileProblem::None; }
    std::span<const unsigned char> data() const {
        return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
    }
};

// Reads the whole of `path` when it is a regular file (links followed) of at most `maxBytes`.
// Anything else is refused without blocking: a file above the limit is not read at all, and one
// that grows past it while being read is refused after reading at most one byte over.
FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// Appends `text` to `path`, creating it when missing; refuses, without blocking, anything that is
// not a regular file. Returns why it could not, or an empty text.
std::string AppendToRegularFile(const std::filesystem::path& path, std::string_view text);

// Writing a file whose name came from outside (a driver command, a saved picture): whatever sits at
// that name is replaced only if it is a plain file, so a write never goes into a device or a FIFO,
// through a symbolic link, or over a folder.
// Writes `bytes` to a new temporary file in the same folder, then renames it to `path`, so that a
// reader never sees half a file. Only a missing name or a regular file is accepted; a symbolic
// link, FIFO, device, socket or directory is refused and left as it was. Returns "" on success,
// else why not (without the path, which the caller names).
std::string WriteRegularFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// Why WriteRegularFile would refuse `path` as it is now; "" when nothing or a regular file is there.
std::string RegularFileProblem(const std::filesystem::path& path);

}  // namespace engine
