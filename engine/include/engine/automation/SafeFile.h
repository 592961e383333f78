#pragma once
// Writing a file whose name came from outside (a driver command): whatever sits at that name is
// replaced only if it is a plain file, so a command can never write into a device or a FIFO,
// through a symbolic link, or over a folder.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace engine {

// Writes `bytes` to a new temporary file in the same folder, then renames it to `path`, so that a
// reader never sees half a file. Only a missing name or a regular file is accepted; a symbolic
// link, FIFO, device, socket or directory is refused and left as it was. Returns "" on success,
// else why not (without the path, which the caller names).
std::string WriteRegularFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// Why WriteRegularFile would refuse `path` as it is now; "" when nothing or a regular file is there.
std::string RegularFileProblem(const std::filesystem::path& path);

}  // namespace engine
