/*
 * Keeps the process-wide list of data asset types, searched by name or by C++ type, and reads
 * size-limited text files. Type names are unique: a second registration under a taken name is
 * refused with a warning.
 */
#include "engine/content/Assets.h"

#include "engine/core/Log.h"
#include "engine/platform/SafeFile.h"

namespace engine {
namespace {
// Filled by static initialisers before main and only read afterwards.
std::vector<DataAssetType>& Types() {
    // Built on first use, so it does not matter which static initialiser registers first.
    static std::vector<DataAssetType> types;
    return types;
}
}  // namespace

int RegisterDataAssetType(DataAssetType type) {
    if (FindDataAssetType(std::string_view(type.name))) {
        log::Warning("Data asset type '" + type.name + "' is registered twice; the first registration stays");
        return 0;
    }
    // Growth may move the elements, so pointers from FindDataAssetType hold only once registration
    // is over.
    Types().push_back(std::move(type));
    return static_cast<int>(Types().size());
}

const DataAssetType* FindDataAssetType(std::string_view name) {
    for (const DataAssetType& t : Types())
        if (t.name == name) return &t;
    return nullptr;
}

const DataAssetType* FindDataAssetType(std::type_index type) {
    for (const DataAssetType& t : Types())
        if (t.type == type) return &t;
    return nullptr;
}

// On failure `out` is left untouched.
bool ReadTextFile(const std::filesystem::path& file, std::string& out, std::string* error) {
    FileRead read = ReadRegularFile(file, kMaxTextFileBytes);
    if (!read.ok()) {
        if (error) *error = std::move(read.error);
        return false;
    }
    out = std::move(read.bytes);
    return true;
}

}  // namespace engine
