#pragma once
// Field values from and to JSON, for the engine's readers and writers of templates, data assets and
// the tree dump. Game code reads records with FromJson (Fields.h) and needs none of this.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"

namespace engine {

class Catalog;

// What reference and asset fields mean where a reader runs. Each call returns an error text, or ""
// when the value was taken (possibly to be resolved later).
class FieldLinker {
public:
    virtual ~FieldLinker() = default;
    virtual std::string LinkObject(const std::string& field, const std::string& value, Ref<SceneObject>& target) = 0;
    virtual std::string LinkComponent(const std::string& field, const std::string& value, const ComponentRefSlot& slot) = 0;
    virtual std::string LinkAsset(const std::string& field, const std::string& value, const AssetSlot& slot) = 0;
    // An authored call of the record at `field` (see FieldVisitor::VisitCall); by default unchecked.
    virtual std::string LinkCall(const std::string& field, const Ref<SceneObject>* target, std::string_view component,
                                 std::string_view method) {
        (void)field, (void)target, (void)component, (void)method;
        return "";
    }
};

// Asset fields load through a catalogue at once; reference fields are errors (records and data
// assets have no object tree to point into). A picture or sound that cannot be loaded leaves its
// field empty, with an error line that starts with `label` (the file being read, if any).
class CatalogLinker : public FieldLinker {
public:
    explicit CatalogLinker(Catalog* catalog, std::string label = {}) : catalog_(catalog), label_(std::move(label)) {}
    std::string LinkObject(const std::string& field, const std::string& value, Ref<SceneObject>& target) override;
    std::string LinkComponent(const std::string& field, const std::string& value, const ComponentRefSlot& slot) override;
    std::string LinkAsset(const std::string& field, const std::string& value, const AssetSlot& slot) override;

private:
    Catalog* catalog_;
    std::string label_;
};

// How a writer names references and assets.
class FieldNamer {
public:
    virtual ~FieldNamer() = default;
    virtual nlohmann::json NameObject(SceneObject& object) = 0;
    virtual nlohmann::json NameComponent(Component& component) = 0;
    virtual nlohmann::json NameAsset(const std::shared_ptr<void>& asset, std::type_index type) = 0;
};

// Fills the fields `visit` lists from a JSON object, by name. Missing fields keep their values.
// Returns the problems, e.g. "unknown field 'sped'", "field 'speed': expected a number". A null
// linker stands for a CatalogLinker over the current engine's catalogue, if it has one.
std::vector<std::string> ReadFields(const nlohmann::json& object, const std::function<void(FieldVisitor&)>& visit,
                                    FieldLinker* linker = nullptr);
// The fields `visit` lists as a JSON object. A null namer writes references as scene paths and
// assets by catalogue path.
nlohmann::json WriteFields(const std::function<void(FieldVisitor&)>& visit, FieldNamer* namer = nullptr);

template <class T>
    requires fields_detail::HasFields<T>
nlohmann::json ToJson(T& record) {
    return WriteFields([&record](FieldVisitor& v) { record.Fields(v); });
}

// The live tree in the template format: references relative to `root` (outside ones as "/" and the
// object's scene path), assets by catalogue path.
nlohmann::json WriteObjectTree(SceneObject& root);

}  // namespace engine
