#include "engine/content/Assets.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Filled by static initialisers before main and only read afterwards.
std::vector<DataAssetType>& Types() {
    static std::vector<DataAssetType> types;
    return types;
}
}  // namespace

int RegisterDataAssetType(DataAssetType type) {
    if (FindDataAssetType(std::string_view(type.name))) {
        log::Warning("Data asset type '" + type.name + "' is registered twice; the first registration stays");
        return 0;
    }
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

bool ReadTextFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return false;
    out = std::move(text).str();
    return true;
}

}  // namespace engine
