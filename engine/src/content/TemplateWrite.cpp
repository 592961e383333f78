// Live object trees written in the template format: the tree dump, and the first half of a clone.
#include "TemplateInternal.h"
#include "engine/content/Catalog.h"

namespace engine {
namespace template_detail {

namespace {

// Climbs from o to root and joins the names in reverse: for Knob in Door under root Room the
// result is "Door/Knob". Root's own name is left out, root itself is ".", and an object outside
// the tree gives nullopt.
std::optional<std::string> RelativePath(const SceneObject& root, const SceneObject& o) {
    std::vector<const std::string*> names;
    for (const SceneObject* p = &o; p; p = p->parentObject()) {
        if (p == &root) {
            if (names.empty()) return std::string(".");
            std::string path;
            for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + **it;
            return path;
        }
        names.push_back(&p->name);
    }
    return std::nullopt;
}

// "#Type", or "#Type:k" for the k-th component of that name on its object.
std::string ComponentSuffix(const Component& c) {
    // Counts the earlier components of the same name, matching the zero-based index in
    // FindComponent: the first Light is "#Light", the second "#Light:1".
    int k = 0;
    for (auto& other : c.gameObject().components()) {
        if (other.get() == &c) break;
        if (std::string_view(other->TypeName()) == c.TypeName()) ++k;
    }
    return std::string("#") + c.TypeName() + (k > 0 ? ":" + std::to_string(k) : "");
}

json AssetName(Catalog* catalog, const std::shared_ptr<void>& asset) {
    const std::string path = catalog ? catalog->PathOf(asset.get()) : std::string();
    return path.empty() ? json("<not in catalogue>") : json(path);
}

}  // namespace

json TreeNamer::NameObject(SceneObject& o) { return ObjectPath(o); }
json TreeNamer::NameComponent(Component& c) { return ObjectPath(c.gameObject()) + ComponentSuffix(c); }
json TreeNamer::NameAsset(const std::shared_ptr<void>& asset, std::type_index) { return AssetName(catalog_, asset); }

// Objects under root_ get a relative path. Others, or all when there is no root, get the full path
// with a leading slash, a form that FindNode refuses.
std::string TreeNamer::ObjectPath(const SceneObject& o) const {
    if (root_)
        if (auto rel = RelativePath(*root_, o)) return *rel;
    return "/" + o.Path();
}

// Recurses through the children, while the namer decides how references appear. Empty lists are
// left out, and "enabled" is written only when false, since PlanComponents takes a missing key as
// true.
json WriteTree(SceneObject& o, FieldNamer& namer) {
    json j = json::object();
    j["name"] = o.name;
    j["tag"] = o.tag;
    j["layer"] = o.layer;
    j["active"] = o.activeSelf();
    j["position"] = Vec3Value(o.transform().localPosition());
    j["rotation"] = Vec3Value(o.transform().localEulerAngles());
    j["scale"] = Vec3Value(o.transform().localScale());
    json comps = json::array();
    for (auto& owned : o.components()) {
        Component& c = *owned;
        json entry = json::object();
        entry["type"] = c.TypeName();
        if (!c.enabled()) entry["enabled"] = false;
        entry["fields"] = WriteFields([&c](FieldVisitor& v) { c.Fields(v); }, &namer);
        comps.push_back(std::move(entry));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    json children = json::array();
    for (auto& child : o.children()) children.push_back(WriteTree(*child, namer));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

}  // namespace template_detail

using namespace template_detail;

json WriteObjectTree(SceneObject& root) {
    TreeNamer namer(&root, root.engine().GetModule<Catalog>());
    return WriteTree(root, namer);
}

}  // namespace engine
