#pragma once
// Plain content assets of the catalogue: texts (a JSON file read as text, like "Category.json") and
// data assets (records of authored fields, like a balloon data set).
//
// A data asset file is {"type":"BalloonDataSO","fields":{...}}; each data asset type registers
// itself once, in its own .cpp:
//
//   struct BalloonDataSO : engine::DataAsset {
//       TOBBI_DATA_ASSET(BalloonDataSO)
//       float speed = 1;
//       void Fields(engine::FieldVisitor& v) override { v("speed", speed); }
//   };
//   TOBBI_REGISTER_DATA_ASSET(BalloonDataSO);
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/content/Fields.h"

namespace engine {

struct TextAsset {
    std::string name;  // the file name without its extension, e.g. "Category"
    std::string text;
};

class DataAsset {
public:
    virtual ~DataAsset() = default;
    virtual const char* TypeName() const { return "DataAsset"; }
    virtual void Fields(FieldVisitor&) {}
    std::string name;  // the file name without its extensions
};

#define TOBBI_DATA_ASSET(Type)                            \
    static const char* StaticTypeName() { return #Type; } \
    const char* TypeName() const override { return #Type; }

struct DataAssetType {
    std::string name;
    std::type_index type;
    std::function<std::shared_ptr<DataAsset>()> create;
    // The same object seen as the registered type (null when it is of another type); asset fields
    // and typed loads hold pointers of the exact type they name.
    std::function<std::shared_ptr<void>(const std::shared_ptr<DataAsset>&)> as;
};

// Returns a dummy value so that it can run from a namespace-scope initialiser.
int RegisterDataAssetType(DataAssetType type);
const DataAssetType* FindDataAssetType(std::string_view name);
const DataAssetType* FindDataAssetType(std::type_index type);

// The whole file as text, when it is a regular file of at most kMaxTextFileBytes; false (with
// `error` saying why, e.g. "is a folder, not a regular file") when it cannot be read.
bool ReadTextFile(const std::filesystem::path& file, std::string& out, std::string* error = nullptr);

}  // namespace engine

#define TOBBI_DATA_ASSET_CAT2(a, b) a##b
#define TOBBI_DATA_ASSET_CAT(a, b) TOBBI_DATA_ASSET_CAT2(a, b)
#define TOBBI_REGISTER_DATA_ASSET(Type)                                                                   \
    [[maybe_unused]] static const int TOBBI_DATA_ASSET_CAT(tobbi_data_asset_type_, __COUNTER__) =            \
        ::engine::RegisterDataAssetType(::engine::DataAssetType{                                          \
            Type::StaticTypeName(), std::type_index(typeid(Type)),                                        \
            []() -> std::shared_ptr<::engine::DataAsset> { return std::make_shared<Type>(); },           \
            [](const std::shared_ptr<::engine::DataAsset>& p) -> std::shared_ptr<void> {                  \
                return std::dynamic_pointer_cast<Type>(p);                                                \
            }})
