#pragma once
// What the template reader, writer, cloner and builder share inside the engine: the plan (a checked
// tree of objects read from JSON before any of them exists), the field reader's entry point, and
// the namers of the tree writer and the cloner.
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/FieldJson.h"
#include "engine/content/Template.h"

namespace engine {
namespace template_detail {

using json = nlohmann::json;

// --- values and fields ---------------------------------------------------------------------------

// Floats written with the digits they need, so a dump shows 0.1 rather than 0.10000000149011612.
json FloatValue(float f);
json Vec3Value(Vec3 v);

// Pictures and sounds: a field whose asset of this type cannot be loaded is left empty (blank,
// silent) with an error line, rather than refusing the whole template or scene.
bool CanDoWithout(const Catalog& catalog, std::type_index assetType);
// The error line for such a field.
std::string LeftEmpty(const std::string& field, const std::string& error);

std::vector<std::string> ReadFieldsImpl(const json& object, const std::function<void(FieldVisitor&)>& visit,
                                        FieldLinker& linker, std::span<const std::string_view> ignored = {},
                                        std::vector<std::string>* taken = nullptr);

// --- writing -------------------------------------------------------------------------------------

// Tree dumps: references relative to the dumped root, outside ones by their scene path.
class TreeNamer final : public FieldNamer {
public:
    TreeNamer(SceneObject* root, Catalog* catalog) : root_(root), catalog_(catalog) {}
    json NameObject(SceneObject& o) override;
    json NameComponent(Component& c) override;
    json NameAsset(const std::shared_ptr<void>& asset, std::type_index) override;

private:
    std::string ObjectPath(const SceneObject& o) const;
    SceneObject* root_;
    Catalog* catalog_;
};

json WriteTree(SceneObject& o, FieldNamer& namer);

// Objects and assets of the original that the copy refers to, by index ("@o3", "@c1", "@a0"); inside
// the copied tree, objects go by their depth-first index ("@n4", "@n4.1" for its second component).
struct CloneTable {
    std::vector<Ref<SceneObject>> objects;
    std::vector<Ref<Component>> components;
    std::vector<std::shared_ptr<void>> assets;
};

// --- planning: the whole tree is read and checked before any object exists -----------------------

struct PlanComponent {
    std::unique_ptr<Component> owned;
    Component* raw = nullptr;
    unsigned mask = 0;
    bool enabled = true;
};

struct PlanNode {
    std::string name = "Object";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{};
    Vec3 rotation{};
    Vec3 scale{1, 1, 1};
    std::vector<PlanComponent> components;
    std::vector<std::unique_ptr<PlanNode>> children;
    PlanNode* parent = nullptr;
    bool sceneRoot = false;  // the stand-in parent of a scene's roots; not an object itself
    std::string shownPath;
    SceneObject* built = nullptr;

    void Fields(FieldVisitor& v) {
        v("name", name);
        v("tag", tag);
        v("layer", layer);
        v("active", active);
        v("position", position);
        v("rotation", rotation);
        v("scale", scale);
    }
};

// An authored call waiting for the tree to exist: its target must declare the method.
struct PendingCall {
    std::string where;
    Component* owner = nullptr;
    PlanNode* ownerNode = nullptr;  // the target when the call names none of its own
    std::string field;
    const Ref<SceneObject>* target = nullptr;
    std::string component;
    std::string method;
};

// A reference field waiting for the tree to exist.
struct PendingLink {
    std::string where;
    PlanNode* base = nullptr;  // relative paths start here
    std::string value;
    Component* owner = nullptr;
    std::string field;
    Ref<SceneObject>* object = nullptr;
    std::optional<ComponentRefSlot> component;
    PlanNode* node = nullptr;
    Component* target = nullptr;
};

class Planner;

class PlanLinker final : public FieldLinker {
public:
    PlanLinker(Planner& planner, PlanNode* base, Component* owner, PlanNode* ownerNode, std::string where)
        : planner_(planner), base_(base), owner_(owner), ownerNode_(ownerNode), where_(std::move(where)) {}
    std::string LinkObject(const std::string& field, const std::string& value, Ref<SceneObject>& target) override;
    std::string LinkComponent(const std::string& field, const std::string& value, const ComponentRefSlot& slot) override;
    std::string LinkAsset(const std::string& field, const std::string& value, const AssetSlot& slot) override;
    std::string LinkCall(const std::string& field, const Ref<SceneObject>* target, std::string_view component,
                         std::string_view method) override;

private:
    Planner& planner_;
    PlanNode* base_;
    Component* owner_;
    PlanNode* ownerNode_;
    std::string where_;
};

class Planner {
public:
    Planner(Catalog* catalog, const CloneTable* clone) : catalog_(catalog), clone_(clone) {}

    std::unique_ptr<PlanNode> PlanTemplate(const TemplateAsset& asset);

    // One object (or template instance) and its subtree. `base` is where relative references start
    // (null: this object); `shownName` replaces the name in messages (an instance renames its root).
    std::unique_ptr<PlanNode> PlanObject(const json& j, PlanNode* parent, PlanNode* base, const std::string& label,
                                         const std::string& parentPath, const std::string* shownName = nullptr);

    // Resolves references and checks that every authored call finds its method.
    void ResolveLinks();

    // After the objects exist: references point at them.
    void ApplyLinks();

    bool Ok() const { return errors_.empty(); }
    const std::vector<std::shared_ptr<void>>& Dependencies() const { return dependencies_; }
    // Pictures and sounds listed here are not tried again; those that fail are added.
    void RememberMissingIn(std::vector<std::string>* missing) { missing_ = missing; }
    // Logs the fields left empty and the errors.
    void Report() const;

private:
    friend class PlanLinker;

    std::unique_ptr<PlanNode> PlanInstance(const json& j, PlanNode* parent, PlanNode* outerBase,
                                           const std::string& label, const std::string& parentPath);

    // {"Path#Type": {fields...}}: fields of components inside the instance, read over the nested
    // template's values; references in them are relative to the instancing template.
    void ApplyOverrides(const json& overrides, PlanNode& instance, PlanNode* base, const std::string& where);

    void PlanComponents(const json& list, PlanNode& node, PlanNode* base, const std::string& where);
    void CheckCalls();

    Catalog* catalog_;
    const CloneTable* clone_;
    std::vector<std::string> errors_;
    std::vector<PendingLink> links_;
    std::vector<PendingCall> calls_;
    std::vector<PlanNode*> order_;  // depth first, for the clone's node indices
    std::vector<std::string> templateStack_;
    std::vector<std::shared_ptr<void>> dependencies_;  // leaf assets the fields took
    std::vector<std::string> leftEmpty_;                // fields whose picture or sound is missing
    std::vector<std::string>* missing_ = nullptr;
};

// --- building ------------------------------------------------------------------------------------

SceneObject* BuildNode(Engine& engine, PlanNode& n, Transform* parent);

struct WorldPlacement {
    Vec3 position;
    Vec3 euler;
};

SceneObject* Realize(Engine& engine, Planner& planner, PlanNode& root, Transform* parent,
                     std::optional<WorldPlacement> world);

}  // namespace template_detail
}  // namespace engine
