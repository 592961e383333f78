#include "engine/core/FileBytes.h"

#include <fstream>
#include <system_error>

namespace engine {

bool ReadFileBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& why) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        why = std::filesystem::exists(path, error) ? "is not a file" : "does not exist";
        return false;
    }
    // Through the stream, not its buffer: a failing read then sets the stream's state instead of
    // throwing out of the buffer, which is what a folder opened as a file does.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    if (size < 0) {
        why = "cannot be opened";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file || file.gcount() != static_cast<std::streamsize>(bytes.size())) {
        why = "cannot be read";
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace engine
