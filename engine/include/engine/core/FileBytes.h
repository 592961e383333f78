#pragma once
// A whole file as bytes, for the readers of pictures, sounds and fonts. A path that is a folder or
// a device, or a read that fails, gives false and the reason ("does not exist", "is not a file",
// "cannot be read"), never an exception.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

bool ReadFileBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& why);

}  // namespace engine
