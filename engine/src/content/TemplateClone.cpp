// Copies of live object trees: written out with every reference by index, then planned and built
// like a template.
#include "TemplateInternal.h"
#include "engine/content/Catalog.h"
#include "engine/core/Engine.h"

namespace engine {
namespace template_detail {

namespace {

// Copies a live tree by writing it to JSON and sending that through the planner and builder used
// for templates. The namer replaces each reference with a short index: things inside the tree by
// position, things outside it by their slot in a table. The planner reads the same table to turn
// the indices back into pointers, so the table has to be filled by the write before planning
// starts and must live until the build ends.
class CloneNamer final : public FieldNamer {
public:
    CloneNamer(SceneObject& root, CloneTable& table) : table_(table) { Index(root); }
    json NameObject(SceneObject& o) override {
        if (auto it = index_.find(&o); it != index_.end()) return "@n" + std::to_string(it->second);
        table_.objects.emplace_back(&o);
        return "@o" + std::to_string(table_.objects.size() - 1);
    }
    json NameComponent(Component& c) override {
        if (auto it = index_.find(&c.gameObject()); it != index_.end()) {
            const auto& comps = c.gameObject().components();
            // The index is the component's place in its object's list, so the copy must plan its
            // components in that same order.
            size_t k = 0;
            while (k < comps.size() && comps[k].get() != &c) ++k;
            return "@n" + std::to_string(it->second) + "." + std::to_string(k);
        }
        table_.components.emplace_back(&c);
        return "@c" + std::to_string(table_.components.size() - 1);
    }
    json NameAsset(const std::shared_ptr<void>& asset, std::type_index) override {
        table_.assets.push_back(asset);
        return "@a" + std::to_string(table_.assets.size() - 1);
    }

private:
    void Index(SceneObject& o) {
        // Numbers follow a parent-first walk: a root with children A and B, where A has a child C,
        // gives root 0, A 1, C 2, B 3. The planner's node order has to match.
        index_.emplace(&o, index_.size());
        for (auto& c : o.children()) Index(*c);
    }
    CloneTable& table_;
    std::unordered_map<const SceneObject*, size_t> index_;
};

SceneObject* CloneImpl(SceneObject& original, Transform* parent, std::optional<WorldPlacement> world) {
    Engine& engine = parent ? parent->gameObject().engine() : original.engine();
    CloneTable table;
    CloneNamer namer(original, table);
    const json tree = WriteTree(original, namer);
    Planner planner(engine.GetModule<Catalog>(), &table);
    std::unique_ptr<PlanNode> root = planner.PlanObject(tree, nullptr, nullptr, "Clone of '" + original.Path() + "'", "");
    return Realize(engine, planner, *root, parent, world);
}

}  // namespace

}  // namespace template_detail

using namespace template_detail;

SceneObject* Clone(SceneObject& original, Transform* parent) {
    // Without a parent the copy lands where the original is; under one it keeps the local placement.
    std::optional<WorldPlacement> world;
    // Taken as world values, since a copy without a parent would otherwise lose the offset of the
    // original's parents.
    if (!parent) world = WorldPlacement{original.transform().position(), original.transform().eulerAngles()};
    return CloneImpl(original, parent, world);
}

SceneObject* Clone(SceneObject& original, Vec3 position, Vec3 euler, Transform* parent) {
    return CloneImpl(original, parent, WorldPlacement{position, euler});
}

}  // namespace engine
