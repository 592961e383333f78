/*
 * Turns JSON object trees into live scene objects and back. A writer visitor dumps fields and a
 * reader visitor fills them, with a namer or linker deciding how references and assets are
 * spelled. Building has two stages: the planner reads the whole tree into plan nodes that hold
 * real but unattached components, gathering errors and pending references; only a plan without
 * errors is built, and then the references are pointed at the new objects. Templates, scenes and
 * clones share this path; a clone is a dump read straight back, with outside objects and assets
 * kept in a side table.
 */
#include "engine/content/Template.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <span>
#include <unordered_map>

#include "engine/content/Assets.h"
#include "engine/content/Catalog.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

using json = nlohmann::json;

namespace {

// --- values ------------------------------------------------------------------------------------------

bool ToFloats(const json& j, float* out, size_t least, size_t most) {
    // Entries past the array's length are left alone, so callers fill in defaults first: [1, 0, 0]
    // read as a colour keeps the prefilled alpha of 1. A failure midway may have written some
    // entries, but callers pass a local buffer and copy it to the field only on success.
    if (!j.is_array() || j.size() < least || j.size() > most) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// Takes exactly six or eight hex digits after the '#'. from_chars stops at the first character
// that is not a hex digit, so the check that it reached the end turns down text such as "#12345G".
// The colour is written only on success, and the flag tells Color::Hex whether the eight-digit
// form was used.
bool ParseHexColor(std::string_view s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    unsigned v = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data() + 1, end, v, 16);
    if (ec != std::errc() || p != end) return false;
    out = Color::Hex(v, s.size() == 9);
    return true;
}

// Floats written with the digits they need, so a dump shows 0.1 rather than 0.10000000149011612.
json FloatValue(float f) {
    // JSON has no NaN or infinity, so such values are written as 0.
    if (!std::isfinite(f)) return 0.0;
    char buf[64];
    // to_chars gives the shortest text that reads back as the same float; parsing that text as a
    // double gives a value that prints with the same few digits.
    const auto written = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, written.ptr, d);
    return d;
}

json Vec3Value(Vec3 v) { return json::array({FloatValue(v.x), FloatValue(v.y), FloatValue(v.z)}); }

std::string Join(const std::string& parentPath, const std::string& name) {
    return parentPath.empty() ? name : parentPath + "/" + name;
}

// --- reading -----------------------------------------------------------------------------------------

class JsonReader final : public FieldVisitor {
public:
    // `taken` (optional) collects the paths of arrays and references read, whose old storage a second
    // read replaces.
    JsonReader(const json& object, FieldLinker& linker, std::vector<std::string>& errors,
               std::span<const std::string_view> ignored, std::vector<std::string>* taken)
        : linker_(linker), errors_(errors), ignored_(ignored), taken_(taken) {
        // The bottom frame has an empty path, so its fields are named bare, as "speed" and not
        // ".speed". EndArray and EndObject leave it in place, because Take needs a current frame.
        frames_.push_back({&object, false, 0, {}, ""});
    }
    // To be called once after the visit: the outermost object gets no EndObject that would report
    // its unread keys.
    void Finish() { CheckUnknown(frames_.front(), true); }

    void Visit(std::string_view name, bool& v) override {
        std::string where;
        if (const json* j = Take(name, where)) {
            if (j->is_boolean())
                v = j->get<bool>();
            else
                Fail(where, "expected true or false");
        }
    }
    void Visit(std::string_view name, int& v) override {
        std::string where;
        const json* j = Take(name, where);
        if (!j) return;
        // The unsigned test comes first because is_number_integer is also true for unsigned
        // values, and one above the range of long long would change its value in that conversion.
        if (j->is_number_unsigned()) {
            const auto u = j->get<unsigned long long>();
            if (u <= static_cast<unsigned long long>(INT_MAX))
                v = static_cast<int>(u);
            else
                Fail(where, "number out of range");
        } else if (j->is_number_integer()) {
            const auto i = j->get<long long>();
            if (i >= INT_MIN && i <= INT_MAX)
                v = static_cast<int>(i);
            else
                Fail(where, "number out of range");
        } else if (j->is_number_float() && std::floor(j->get<double>()) == j->get<double>() &&
                   std::fabs(j->get<double>()) <= INT_MAX) {
            // Whole numbers written with a point are accepted: 3.0 gives 3, while 3.5 falls
            // through to the error.
            v = static_cast<int>(j->get<double>());
        } else {
            Fail(where, "expected a whole number");
        }
    }
    void Visit(std::string_view name, float& v) override {
        std::string where;
        if (const json* j = Take(name, where)) {
            if (j->is_number())
                v = j->get<float>();
            else
                Fail(where, "expected a number");
        }
    }
    void Visit(std::string_view name, double& v) override {
        std::string where;
        if (const json* j = Take(name, where)) {
            if (j->is_number())
                v = j->get<double>();
            else
                Fail(where, "expected a number");
        }
    }
    void Visit(std::string_view name, std::string& v) override {
        std::string where;
        if (const json* j = Take(name, where)) {
            if (j->is_string())
                v = j->get<std::string>();
            else
                Fail(where, "expected a string");
        }
    }
    void Visit(std::string_view name, Vec2& v) override {
        std::string where;
        const json* j = Take(name, where);
        float f[2];
        if (j && ToFloats(*j, f, 2, 2))
            v = {f[0], f[1]};
        else if (j)
            Fail(where, "expected [x, y]");
    }
    void Visit(std::string_view name, Vec3& v) override {
        std::string where;
        const json* j = Take(name, where);
        // With only two numbers given, z becomes 0; the field's old z is not kept.
        float f[3] = {0, 0, 0};
        if (j && ToFloats(*j, f, 2, 3))
            v = {f[0], f[1], f[2]};
        else if (j)
            Fail(where, "expected [x, y, z]");
    }
    void Visit(std::string_view name, Color& v) override {
        std::string where;
        const json* j = Take(name, where);
        if (!j) return;
        float f[4] = {0, 0, 0, 1};
        // A string that is not a good hex colour goes on to ToFloats, which turns it down as no
        // array, so both bad forms end in the same message.
        if (j->is_string() && ParseHexColor(j->get<std::string>(), v)) return;
        if (ToFloats(*j, f, 3, 4))
            v = {f[0], f[1], f[2], f[3]};
        else
            Fail(where, "expected [r, g, b, a] or \"#RRGGBB\"");
    }
    void Visit(std::string_view name, Rect& v) override {
        std::string where;
        const json* j = Take(name, where);
        float f[4];
        if (j && ToFloats(*j, f, 4, 4))
            v = {f[0], f[1], f[2], f[3]};
        else if (j)
            Fail(where, "expected [x, y, width, height]");
    }
    void VisitObjectRef(std::string_view name, Ref<SceneObject>& v) override {
        std::string where;
        const json* j = Take(name, where);
        if (!j) return;
        // Recorded for null and bad values too, since a nested template may have queued a link for
        // this field that the new value has to replace.
        if (taken_) taken_->push_back(where);
        if (j->is_null())
            v.reset();
        else if (!j->is_string())
            Fail(where, "expected an object path");
        else if (std::string e = linker_.LinkObject(where, j->get<std::string>(), v); !e.empty())
            Fail(where, e);
    }
    void VisitComponentRef(std::string_view name, ComponentRefSlot& slot) override {
        std::string where;
        const json* j = Take(name, where);
        if (!j) return;
        if (taken_) taken_->push_back(where);
        if (j->is_null())
            slot.set(nullptr);
        else if (!j->is_string())
            Fail(where, "expected a component path");
        else if (std::string e = linker_.LinkComponent(where, j->get<std::string>(), slot); !e.empty())
            Fail(where, e);
    }
    void VisitAsset(std::string_view name, AssetSlot& slot) override {
        std::string where;
        const json* j = Take(name, where);
        if (!j) return;
        if (j->is_null())
            slot.set(nullptr);
        else if (!j->is_string())
            Fail(where, "expected a catalogue path");
        else if (std::string e = linker_.LinkAsset(where, j->get<std::string>(), slot); !e.empty())
            Fail(where, e);
    }
    bool BeginArray(std::string_view name, size_t& count) override {
        std::string where;
        const json* j = Take(name, where);
        if (!j) return false;
        if (!j->is_array()) {
            Fail(where, "expected an array");
            return false;
        }
        if (taken_) taken_->push_back(where);
        count = j->size();
        frames_.push_back({j, true, 0, {}, where});
        return true;
    }
    void EndArray() override {
        if (frames_.size() > 1) frames_.pop_back();
    }
    bool BeginObject(std::string_view name) override {
        std::string where;
        const json* j = Take(name, where);
        if (!j) return false;
        if (!j->is_object()) {
            Fail(where, "expected an object");
            return false;
        }
        frames_.push_back({j, false, 0, {}, where});
        return true;
    }
    void EndObject() override {
        if (frames_.size() <= 1) return;
        // Checked before the pop, while the frame still knows which keys were read. Arrays have no
        // such check, as their elements have no names.
        CheckUnknown(frames_.back(), false);
        frames_.pop_back();
    }
    bool Reading() const override { return true; }

private:
    // One JSON object or array being read. `next` is used only for arrays and `seen` only for
    // objects. `node` points into the JSON given to the reader, which must outlive it.
    struct Frame {
        const json* node;
        bool array;
        size_t next;
        std::vector<std::string> seen;
        std::string path;
    };

    // The value for `name` in the current object, or the next element of the current array; null
    // when absent (the field keeps its value).
    const json* Take(std::string_view name, std::string& where) {
        Frame& f = frames_.back();
        // Elements are matched by order and the given name is ignored: the third one read from
        // "slots" is reported as "slots[2]". Reading past the end gives null, so that element
        // keeps its value.
        if (f.array) {
            const size_t i = f.next++;
            where = f.path + "[" + std::to_string(i) + "]";
            return i < f.node->size() ? &(*f.node)[i] : nullptr;
        }
        const std::string key(name);
        where = f.path.empty() ? key : f.path + "." + key;
        auto it = f.node->find(key);
        if (it == f.node->end()) return nullptr;
        // Noted before the type is checked, so a field with a wrong type gives one error and not a
        // second one about an unknown key.
        f.seen.push_back(key);
        return &*it;
    }
    // Reports the keys that no field asked for. The ignored names count only for the outermost
    // object, so a nested key called "children" must still belong to a field.
    void CheckUnknown(const Frame& f, bool top) {
        for (auto it = f.node->begin(); it != f.node->end(); ++it) {
            const std::string& key = it.key();
            if (std::find(f.seen.begin(), f.seen.end(), key) != f.seen.end()) continue;
            if (top && std::find(ignored_.begin(), ignored_.end(), key) != ignored_.end()) continue;
            errors_.push_back("unknown field '" + (f.path.empty() ? key : f.path + "." + key) + "'");
        }
    }
    // Only records the message. Reading goes on, so one pass can report several bad fields.
    void Fail(const std::string& where, const std::string& what) {
        errors_.push_back("field '" + where + "': " + what);
    }

    FieldLinker& linker_;
    std::vector<std::string>& errors_;
    std::span<const std::string_view> ignored_;
    std::vector<std::string>* taken_;
    std::vector<Frame> frames_;
};

// Fields absent from the JSON, and those whose value has the wrong type, keep what they held, so
// defaults or a nested template's values show through. Null counts as an object with nothing in
// it, while any other non-object is an error and the visit is skipped.
std::vector<std::string> ReadFieldsImpl(const json& object, const std::function<void(FieldVisitor&)>& visit,
                                        FieldLinker& linker, std::span<const std::string_view> ignored = {},
                                        std::vector<std::string>* taken = nullptr) {
    std::vector<std::string> errors;
    if (object.is_null()) return errors;
    if (!object.is_object()) {
        errors.push_back("fields must be a JSON object");
        return errors;
    }
    JsonReader reader(object, linker, errors, ignored, taken);
    visit(reader);
    reader.Finish();
    return errors;
}

Catalog* CurrentCatalog() { return Engine::HasCurrent() ? Engine::Current().GetModule<Catalog>() : nullptr; }

// --- writing -----------------------------------------------------------------------------------------

class JsonWriter final : public FieldVisitor {
public:
    explicit JsonWriter(FieldNamer& namer) : namer_(namer) { stack_.push_back({"", json::object()}); }
    // Moves the value out, so it can be taken once, after each Begin has had its End.
    json Result() { return std::move(stack_.front().value); }

    void Visit(std::string_view n, bool& v) override { Put(n, v); }
    void Visit(std::string_view n, int& v) override { Put(n, v); }
    void Visit(std::string_view n, float& v) override { Put(n, FloatValue(v)); }
    void Visit(std::string_view n, double& v) override { Put(n, std::isfinite(v) ? v : 0.0); }
    void Visit(std::string_view n, std::string& v) override { Put(n, v); }
    void Visit(std::string_view n, Vec2& v) override { Put(n, json::array({FloatValue(v.x), FloatValue(v.y)})); }
    void Visit(std::string_view n, Vec3& v) override { Put(n, Vec3Value(v)); }
    void Visit(std::string_view n, Color& v) override {
        Put(n, json::array({FloatValue(v.r), FloatValue(v.g), FloatValue(v.b), FloatValue(v.a)}));
    }
    void Visit(std::string_view n, Rect& v) override {
        Put(n, json::array({FloatValue(v.x), FloatValue(v.y), FloatValue(v.w), FloatValue(v.h)}));
    }
    void VisitObjectRef(std::string_view n, Ref<SceneObject>& v) override {
        SceneObject* o = v.get();
        // An empty reference is written as null, which the reader turns back into an empty one.
        Put(n, o ? namer_.NameObject(*o) : json());
    }
    void VisitComponentRef(std::string_view n, ComponentRefSlot& slot) override {
        Component* c = slot.get ? slot.get() : nullptr;
        Put(n, c ? namer_.NameComponent(*c) : json());
    }
    void VisitAsset(std::string_view n, AssetSlot& slot) override {
        std::shared_ptr<void> p = slot.get ? slot.get() : nullptr;
        Put(n, p ? namer_.NameAsset(p, slot.type) : json());
    }
    bool BeginArray(std::string_view n, size_t&) override {
        stack_.push_back({std::string(n), json::array()});
        return true;
    }
    void EndArray() override { Pop(); }
    bool BeginObject(std::string_view n) override {
        stack_.push_back({std::string(n), json::object()});
        return true;
    }
    void EndObject() override { Pop(); }
    bool Reading() const override { return false; }

private:
    struct Level {
        std::string name;
        json value;
    };
    void Put(std::string_view name, json v) {
        json& top = stack_.back().value;
        // Array elements are appended in visiting order and their name is dropped, which matches
        // how the reader hands them out.
        if (top.is_array())
            top.push_back(std::move(v));
        else
            top[std::string(name)] = std::move(v);
    }
    void Pop() {
        // A container goes into its parent only when it is finished, so its name waits in the
        // level until then. For slots = [{a: 1}] the inner object is appended to the array first,
        // and then the array is stored as "slots". The bottom level is the result and is not
        // popped.
        if (stack_.size() <= 1) return;
        Level done = std::move(stack_.back());
        stack_.pop_back();
        Put(done.name, std::move(done.value));
    }
    FieldNamer& namer_;
    std::vector<Level> stack_;
};

// Climbs from the object towards the top, gathering names until it meets the root, then joins them
// in reverse: Hand under Arm under the root gives "Arm/Hand", and the root itself gives ".". No
// value means the object lies outside the root's tree. FindNode reads this form back.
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
    // Counts earlier components of the same type name, so the first gets no number and the second
    // is written ":1". FindComponent counts from 0 in the same way.
    int k = 0;
    for (auto& other : c.gameObject().components()) {
        if (other.get() == &c) break;
        if (std::string_view(other->TypeName()) == c.TypeName()) ++k;
    }
    return std::string("#") + c.TypeName() + (k > 0 ? ":" + std::to_string(k) : "");
}

json AssetName(Catalog* catalog, const std::shared_ptr<void>& asset) {
    const std::string path = catalog ? catalog->PathOf(asset.get()) : std::string();
    // The marker differs from null, which means that the field holds no asset.
    return path.empty() ? json("<not in catalogue>") : json(path);
}

// Tree dumps: references relative to the dumped root, outside ones by their scene path.
class TreeNamer final : public FieldNamer {
public:
    TreeNamer(SceneObject* root, Catalog* catalog) : root_(root), catalog_(catalog) {}
    json NameObject(SceneObject& o) override { return ObjectPath(o); }
    json NameComponent(Component& c) override { return ObjectPath(c.gameObject()) + ComponentSuffix(c); }
    json NameAsset(const std::shared_ptr<void>& asset, std::type_index) override { return AssetName(catalog_, asset); }

private:
    std::string ObjectPath(const SceneObject& o) const {
        // Paths outside the root get a leading slash, which keeps them apart from relative ones.
        // FindNode refuses such paths, so they do not resolve when a dump is read as a template.
        if (root_)
            if (auto rel = RelativePath(*root_, o)) return *rel;
        return "/" + o.Path();
    }
    SceneObject* root_;
    Catalog* catalog_;
};

// Objects and assets of the original that the copy refers to, by index ("@o3", "@c1", "@a0"); inside
// the copied tree, objects go by their depth-first index ("@n4", "@n4.1" for its second component).
struct CloneTable {
    std::vector<Ref<SceneObject>> objects;
    std::vector<Ref<Component>> components;
    // Holding the pointers lets the copy share the same assets without a catalogue path or a load.
    std::vector<std::shared_ptr<void>> assets;
};

class CloneNamer final : public FieldNamer {
public:
    CloneNamer(SceneObject& root, CloneTable& table) : table_(table) { Index(root); }
    json NameObject(SceneObject& o) override {
        // An index is used instead of a path, so siblings that share a name stay distinct in the
        // copy.
        if (auto it = index_.find(&o); it != index_.end()) return "@n" + std::to_string(it->second);
        table_.objects.emplace_back(&o);
        return "@o" + std::to_string(table_.objects.size() - 1);
    }
    json NameComponent(Component& c) override {
        if (auto it = index_.find(&c.gameObject()); it != index_.end()) {
            const auto& comps = c.gameObject().components();
            size_t k = 0;
            while (k < comps.size() && comps[k].get() != &c) ++k;
            // This index counts the object's components of whatever type, unlike the number in a
            // "#Type:1" suffix, which counts one type only.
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
        // Numbers each object before its children, starting at 0 for the root. The planner fills
        // order_ in the same order, and "@n" references are right only while the two agree.
        index_.emplace(&o, index_.size());
        for (auto& c : o.children()) Index(*c);
    }
    CloneTable& table_;
    std::unordered_map<const SceneObject*, size_t> index_;
};

// Writes the local placement and, for each component, its type and fields, under the keys that the
// planner reads. The same namer serves the whole subtree, so a clone's table and indices run on
// from one object to the next.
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
        // Left out when true, as the planner takes a component without this key as enabled.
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

// --- planning: the whole tree is read and checked before any object exists ---------------------------

struct PlanComponent {
    // Passes to the scene object when the tree is built. Moving the owner does not move the
    // component, so `raw` and the links that point into it keep working.
    std::unique_ptr<Component> owned;
    Component* raw = nullptr;
    unsigned mask = 0;
    bool enabled = true;
};

// The member values are the defaults for keys the JSON leaves out. A node owns its children and
// points back at its parent, so that ".." can climb. `built` stays null until BuildNode has made
// the object.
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

    // The header keys of an object. Another key is an unknown field unless it is in the list of
    // ignored keys used for the read.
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

// The planner handles these keys itself, so the header read must not call them unknown.
constexpr std::array<std::string_view, 2> kObjectKeys{"components", "children"};
// An instance cannot list components or children of its own: they are not in this list, so they
// are reported as unknown fields. Changes to the nested template's components go through the
// overrides.
constexpr std::array<std::string_view, 2> kInstanceKeys{"template", "overrides"};

// A reference field waiting for the tree to exist.
struct PendingLink {
    // The message prefix, stored in full because the reader that knew it is gone when the link is
    // resolved.
    std::string where;
    PlanNode* base = nullptr;  // relative paths start here
    std::string value;
    // Owner and field say which place the link writes to, so that an override can find the links
    // it has replaced.
    Component* owner = nullptr;
    std::string field;
    // Either this or `component` is set, which tells the kind of field that is waiting. It points
    // into the component's own storage, so that storage must not move before the links are
    // applied.
    Ref<SceneObject>* object = nullptr;
    std::optional<ComponentRefSlot> component;
    // ResolveLinks fills in this and `target`; ApplyLinks only reads them.
    PlanNode* node = nullptr;
    Component* target = nullptr;
};

struct ComponentAddress {
    std::string_view object;
    std::string_view type;
    int index = 0;
    bool ok = true;
};

// Splits "Arm/Hand#Collider:1" into object "Arm/Hand", type "Collider" and index 1; without a
// number the index is 0. Text with no '#' is all object path and still ok, with an empty type. The
// views point into the given text, which must outlive the result.
ComponentAddress SplitComponentAddress(std::string_view v) {
    ComponentAddress a;
    const size_t hash = v.rfind('#');
    if (hash == std::string_view::npos) {
        a.object = v;
        return a;
    }
    a.object = v.substr(0, hash);
    a.type = v.substr(hash + 1);
    if (const size_t colon = a.type.rfind(':'); colon != std::string_view::npos) {
        const std::string_view digits = a.type.substr(colon + 1);
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), a.index);
        // The whole rest must be a number from 0 up, so ":", ":-1" and ":1x" are refused.
        a.ok = ec == std::errc() && p == digits.data() + digits.size() && a.index >= 0;
        a.type = a.type.substr(0, colon);
    }
    a.ok = a.ok && !a.type.empty();
    return a;
}

// Walks name by name from the base: "../Lamp" goes to the parent and then to its child Lamp. An
// empty path or "." is the base itself, and empty parts as in "A//B" are skipped. Climbing past
// the topmost node, or an unknown name, gives null.
PlanNode* FindNode(PlanNode* base, std::string_view path) {
    if (!base || (!path.empty() && path.front() == '/')) return nullptr;
    PlanNode* node = base;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            node = node->parent;
            if (!node) return nullptr;
            continue;
        }
        PlanNode* next = nullptr;
        // The first child with the name wins, so a later sibling of the same name cannot be
        // reached by path.
        for (auto& c : node->children)
            if (c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        node = next;
    }
    // A path may pass through the scene's root node but not end there, as no object is built for
    // it.
    return node->sceneRoot ? nullptr : node;
}

// The index-th component named `type`, or with no name the first the slot accepts.
Component* FindComponent(const PlanNode& node, std::string_view type, int index, const ComponentRefSlot* slot) {
    // Goes up only for components whose type name matches, since the increment stands after the
    // name test. With components A, B, A, type A and index 1 give the third one.
    int seen = 0;
    for (auto& c : node.components) {
        if (type.empty()) {
            if (slot && slot->accepts(c.raw)) return c.raw;
        } else if (type == c.raw->TypeName() && seen++ == index) {
            return c.raw;
        }
    }
    return nullptr;
}

// "@n4" or "@n4.1" (clones only).
bool ParseNodeIndex(std::string_view v, size_t& node, std::optional<size_t>& comp) {
    // `comp` is set only when the text names a component. Anything left over or cut short, as in
    // "@n4x" or "@n4.", makes the parse fail.
    if (!v.starts_with("@n")) return false;
    const char* end = v.data() + v.size();
    auto [p, ec] = std::from_chars(v.data() + 2, end, node);
    if (ec != std::errc()) return false;
    if (p == end) return true;
    if (*p != '.') return false;
    size_t k = 0;
    auto [q, ec2] = std::from_chars(p + 1, end, k);
    if (ec2 != std::errc() || q != end) return false;
    comp = k;
    return true;
}

// "@o3" and the like: an index into one of the clone's tables.
bool ParseTableIndex(std::string_view v, char kind, size_t size, size_t& index) {
    if (v.size() < 3 || v[0] != '@' || v[1] != kind) return false;
    auto [p, ec] = std::from_chars(v.data() + 2, v.data() + v.size(), index);
    // The range check is part of the parse, so callers can index the table straight away.
    return ec == std::errc() && p == v.data() + v.size() && index < size;
}

class Planner;

// Serves the fields of one component. Assets and a clone's outside objects exist already and are
// set at once; references into the planned tree are queued in the planner.
class PlanLinker final : public FieldLinker {
public:
    PlanLinker(Planner& planner, PlanNode* base, Component* owner, std::string where)
        : planner_(planner), base_(base), owner_(owner), where_(std::move(where)) {}
    std::string LinkObject(const std::string& field, const std::string& value, Ref<SceneObject>& target) override;
    std::string LinkComponent(const std::string& field, const std::string& value, const ComponentRefSlot& slot) override;
    std::string LinkAsset(const std::string& field, const std::string& value, const AssetSlot& slot) override;

private:
    Planner& planner_;
    PlanNode* base_;
    Component* owner_;
    std::string where_;
};

// One planner serves one build, and the calls go in a fixed order: plan, ResolveLinks, check Ok,
// build the objects, ApplyLinks. Errors gather in one list, and no scene object is made during
// planning.
class Planner {
public:
    Planner(Catalog* catalog, const CloneTable* clone) : catalog_(catalog), clone_(clone) {}

    std::unique_ptr<PlanNode> PlanTemplate(const TemplateAsset& asset) {
        templateStack_.push_back(asset.file);
        auto root = PlanObject(asset.root, nullptr, nullptr, "Template '" + asset.file + "'", "");
        templateStack_.pop_back();
        return root;
    }

    // One object (or template instance) and its subtree. `base` is where relative references start
    // (null: this object); `shownName` replaces the name in messages (an instance renames its root).
    std::unique_ptr<PlanNode> PlanObject(const json& j, PlanNode* parent, PlanNode* base, const std::string& label,
                                         const std::string& parentPath, const std::string* shownName = nullptr) {
        // Leaves before the node is made here, because the instance plans its nested root through
        // this function again and that call puts it into order_.
        if (j.is_object() && j.contains("template")) return PlanInstance(j, parent, base, label, parentPath);
        auto node = std::make_unique<PlanNode>();
        node->parent = parent;
        order_.push_back(node.get());
        // Only the top object of a template or clone gets here without a base. Its descendants are
        // handed this one, so references throughout that tree start at its root.
        if (!base) base = node.get();
        if (!j.is_object()) {
            node->shownPath = Join(parentPath, "?");
            errors_.push_back(label + ": object '" + node->shownPath + "': not a JSON object");
            return node;
        }
        // The header has no reference or asset fields, so a linker without a catalogue is enough.
        CatalogLinker noLinks(nullptr);
        const auto headerErrors = ReadFieldsImpl(j, [&node](FieldVisitor& v) { node->Fields(v); }, noLinks, kObjectKeys);
        // The path can be made only after the header is read, as the name comes from there. That
        // is why the header errors are held back and given their prefix afterwards.
        node->shownPath = Join(parentPath, shownName ? *shownName : node->name);
        const std::string where = label + ": object '" + node->shownPath + "'";
        for (auto& e : headerErrors) errors_.push_back(where + ": " + e);
        if (auto it = j.find("components"); it != j.end()) PlanComponents(*it, *node, base, where);
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) {
                errors_.push_back(where + ": children must be an array");
            } else {
                for (const json& child : *it)
                    node->children.push_back(PlanObject(child, node.get(), base, label, node->shownPath));
            }
        }
        return node;
    }

    void ResolveLinks() {
        // Runs once the whole tree is planned, since a reference may point to an object that comes
        // later in the JSON. It settles targets and errors but leaves the fields alone.
        for (PendingLink& l : links_) {
            std::string problem;
            PlanNode* node = nullptr;
            Component* comp = nullptr;
            size_t index = 0;
            std::optional<size_t> compIndex;
            if (clone_ && ParseNodeIndex(l.value, index, compIndex)) {
                node = index < order_.size() ? order_[index] : nullptr;
                if (node && compIndex)
                    comp = *compIndex < node->components.size() ? node->components[*compIndex].raw : nullptr;
                // A component field needs the part after the point, so "@n4" alone counts as
                // broken for it.
                if (!node || (l.component && !comp)) problem = "broken reference '" + l.value + "'";
            } else if (l.component) {
                const ComponentAddress a = SplitComponentAddress(l.value);
                // An address that ends in a bare '#' has an empty type and is treated like one
                // without '#': the first component the field accepts is used. A bad number, as in
                // "A#T:x", finds nothing.
                node = a.ok || a.type.empty() ? FindNode(l.base, a.object) : nullptr;
                if (!node) {
                    problem = "broken reference '" + l.value + "'";
                } else if (!(comp = FindComponent(*node, a.type, a.index, &*l.component))) {
                    problem = a.type.empty() ? "no component of the field's type on '" + std::string(a.object) + "'"
                                             : "no component '" + std::string(a.type) + "' on '" +
                                                   std::string(a.object) + "'";
                }
            } else {
                node = FindNode(l.base, l.value);
                if (!node) problem = "broken reference '" + l.value + "'";
            }
            // A component found by its type name may still be one the field cannot hold, so it is
            // tested here, before anything is built.
            if (problem.empty() && l.component && !l.component->accepts(comp))
                problem = "'" + l.value + "' is not a component of the field's type";
            if (!problem.empty()) errors_.push_back(l.where + ": " + problem);
            l.node = node;
            l.target = comp;
        }
    }

    // After the objects exist: references point at them.
    void ApplyLinks() {
        // Objects are taken from `built`, so BuildNode must have run for the tree first. Component
        // targets have existed since planning.
        for (PendingLink& l : links_) {
            if (l.object)
                *l.object = l.node ? l.node->built : nullptr;
            else if (l.component)
                l.component->set(l.target);
        }
    }

    bool Ok() const { return errors_.empty(); }
    const std::vector<std::shared_ptr<void>>& Dependencies() const { return dependencies_; }
    void Report() const {
        for (const std::string& e : errors_) log::Error(e);
    }

private:
    friend class PlanLinker;

    std::unique_ptr<PlanNode> PlanInstance(const json& j, PlanNode* parent, PlanNode* outerBase,
                                           const std::string& label, const std::string& parentPath) {
        const json& address = j["template"];
        const auto nameIt = j.find("name");
        const bool named = nameIt != j.end() && nameIt->is_string();
        const std::string shownName = named ? nameIt->get<std::string>() : std::string("(instance)");
        const std::string where = label + ": object '" + Join(parentPath, shownName) + "'";
        // A failed instance still yields a default node, so planning can go on and find further
        // errors. The recorded error keeps the tree from being built.
        auto fail = [&](const std::string& what) {
            errors_.push_back(where + ": " + what);
            auto n = std::make_unique<PlanNode>();
            n->parent = parent;
            return n;
        };
        if (!address.is_string()) return fail("template must be a catalogue path");
        const std::string addr = address.get<std::string>();
        if (!catalog_) return fail("no catalogue to load template '" + addr + "'");
        std::string error;
        std::shared_ptr<TemplateAsset> asset = catalog_->LoadNow<TemplateAsset>(addr, &error);
        if (!asset) return fail("template '" + addr + "': " + error);
        // The stack holds the templates being planned now, not those already finished. Two
        // instances side by side are therefore fine, while A inside B inside A is refused before
        // it can recurse without end.
        if (std::find(templateStack_.begin(), templateStack_.end(), asset->file) != templateStack_.end())
            return fail("template '" + addr + "' contains itself");

        templateStack_.push_back(asset->file);
        // No base is passed, so references inside the nested template start at its own root and
        // not in the tree around it. The parent is passed, so ".." can still climb out of the
        // instance.
        auto node = PlanObject(asset->root, parent, nullptr, "Template '" + asset->file + "'", parentPath,
                               named ? &shownName : nullptr);
        templateStack_.pop_back();

        CatalogLinker noLinks(nullptr);
        // Read over the node that the nested template has just filled, so keys the instance leaves
        // out keep the template's values.
        for (auto& e : ReadFieldsImpl(j, [&node](FieldVisitor& v) { node->Fields(v); }, noLinks, kInstanceKeys))
            errors_.push_back(where + ": " + e);
        // An instance that is itself the top object of a template has no outer base, so references
        // in its overrides start at its own root.
        if (auto it = j.find("overrides"); it != j.end()) ApplyOverrides(*it, *node, outerBase ? outerBase : node.get(), where);
        return node;
    }

    // {"Path#Type": {fields...}}: fields of components inside the instance, read over the nested
    // template's values; references in them are relative to the instancing template.
    void ApplyOverrides(const json& overrides, PlanNode& instance, PlanNode* base, const std::string& where) {
        if (!overrides.is_object()) {
            errors_.push_back(where + ": overrides must be an object");
            return;
        }
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            const std::string& target = it.key();
            const std::string w = where + ": override '" + target + "'";
            const ComponentAddress a = SplitComponentAddress(target);
            // The key's path is looked up from the instance's root, unlike the references among
            // the values, which start at `base`.
            PlanNode* node = a.ok ? FindNode(&instance, a.object) : nullptr;
            Component* comp = node ? FindComponent(*node, a.type, a.index, nullptr) : nullptr;
            if (!comp) {
                errors_.push_back(w + ": no such component in the instance");
                continue;
            }
            // Links below this count come from earlier reads. Those after it come from this
            // override and must not be dropped with the stale ones.
            const size_t before = links_.size();
            std::vector<std::string> reread;
            PlanLinker linker(*this, base, comp, w);
            for (auto& e : ReadFieldsImpl(it.value(), [comp](FieldVisitor& v) { comp->Fields(v); }, linker, {}, &reread))
                errors_.push_back(w + ": " + e);
            // The nested template's links into storage read again are stale (an array may have moved).
            auto stale = [&](const PendingLink& l) {
                if (l.owner != comp) return false;
                // Matches the field itself and anything inside its array: reading "slots" again
                // drops the links of "slots[0]" and "slots[0].target" but not those of
                // "slotsExtra".
                return std::any_of(reread.begin(), reread.end(), [&](const std::string& r) {
                    return l.field == r || l.field.starts_with(r + "[");
                });
            };
            const auto first = links_.begin();
            links_.erase(std::remove_if(first, first + static_cast<std::ptrdiff_t>(before), stale),
                         first + static_cast<std::ptrdiff_t>(before));
        }
    }

    void PlanComponents(const json& list, PlanNode& node, PlanNode* base, const std::string& where) {
        if (!list.is_array()) {
            errors_.push_back(where + ": components must be an array");
            return;
        }
        for (const json& entry : list) {
            const auto typeIt = entry.is_object() ? entry.find("type") : entry.end();
            if (!entry.is_object() || typeIt == entry.end() || !typeIt->is_string()) {
                errors_.push_back(where + ": a component needs a \"type\" name");
                continue;
            }
            const std::string type = typeIt->get<std::string>();
            const ComponentType* registered = FindComponentType(type);
            if (!registered) {
                errors_.push_back(where + ": unknown component '" + type + "'");
                continue;
            }
            const std::string cwhere = where + ": component '" + type + "'";
            // The component is real from here on and its fields are read straight into it, but it
            // belongs to no object until BuildNode attaches it.
            PlanComponent pc{registered->create(), nullptr, registered->callbackMask, true};
            pc.raw = pc.owned.get();
            if (!pc.raw) {
                errors_.push_back(cwhere + ": its factory made nothing");
                continue;
            }
            for (auto it = entry.begin(); it != entry.end(); ++it) {
                const std::string& key = it.key();
                if (key == "type" || key == "fields") continue;
                if (key == "enabled" && it->is_boolean())
                    pc.enabled = it->get<bool>();
                else if (key == "enabled")
                    errors_.push_back(cwhere + ": field 'enabled': expected true or false");
                else
                    errors_.push_back(cwhere + ": unknown key '" + key + "'");
            }
            if (auto f = entry.find("fields"); f != entry.end()) {
                PlanLinker linker(*this, base, pc.raw, cwhere);
                Component* c = pc.raw;
                for (auto& e : ReadFieldsImpl(*f, [c](FieldVisitor& v) { c->Fields(v); }, linker))
                    errors_.push_back(cwhere + ": " + e);
            }
            node.components.push_back(std::move(pc));
        }
    }

    Catalog* catalog_;
    const CloneTable* clone_;
    std::vector<std::string> errors_;
    std::vector<PendingLink> links_;
    std::vector<PlanNode*> order_;  // depth first, for the clone's node indices
    std::vector<std::string> templateStack_;
    std::vector<std::shared_ptr<void>> dependencies_;  // leaf assets the fields took
};

std::string PlanLinker::LinkObject(const std::string& field, const std::string& value, Ref<SceneObject>& target) {
    size_t i = 0;
    // An object outside the copied tree exists already, so the reference is set now; "@n"
    // references go on to the queue.
    if (planner_.clone_ && value.starts_with("@o")) {
        if (!ParseTableIndex(value, 'o', planner_.clone_->objects.size(), i)) return "broken reference '" + value + "'";
        target = planner_.clone_->objects[i];
        return "";
    }
    PendingLink l;
    l.where = where_ + ": field '" + field + "'";
    l.base = base_;
    l.value = value;
    l.owner = owner_;
    l.field = field;
    l.object = &target;
    planner_.links_.push_back(std::move(l));
    return "";
}

std::string PlanLinker::LinkComponent(const std::string& field, const std::string& value, const ComponentRefSlot& slot) {
    size_t i = 0;
    if (planner_.clone_ && value.starts_with("@c")) {
        if (!ParseTableIndex(value, 'c', planner_.clone_->components.size(), i)) return "broken reference '" + value + "'";
        slot.set(planner_.clone_->components[i].get());
        return "";
    }
    PendingLink l;
    l.where = where_ + ": field '" + field + "'";
    l.base = base_;
    l.value = value;
    l.owner = owner_;
    l.field = field;
    l.component = slot;
    planner_.links_.push_back(std::move(l));
    return "";
}

std::string PlanLinker::LinkAsset(const std::string&, const std::string& value, const AssetSlot& slot) {
    size_t i = 0;
    if (planner_.clone_ && value.starts_with("@a")) {
        if (!ParseTableIndex(value, 'a', planner_.clone_->assets.size(), i)) return "broken asset '" + value + "'";
        slot.set(planner_.clone_->assets[i]);
        return "";
    }
    // An empty path clears the field, as null does.
    if (value.empty()) {
        slot.set(nullptr);
        return "";
    }
    Catalog* catalog = planner_.catalog_;
    if (!catalog) return "no catalogue to load asset '" + value + "'";
    std::string error;
    // Loading happens during planning, so a failed load stops the build before any object exists.
    std::shared_ptr<void> asset = catalog->LoadNow(slot.type, value, &error);
    if (!asset) return error;
    const std::string kind = catalog->KindOf(slot.type);
    // Templates and data assets are kept out of this list, so InstantiateImpl does not add them to
    // the asset's dependencies.
    if (kind != "template" && kind != "data") planner_.dependencies_.push_back(asset);
    // Comes after the dependency is recorded, because the move empties the pointer.
    slot.set(std::move(asset));
    return "";
}

// --- building ----------------------------------------------------------------------------------------

SceneObject* BuildNode(Engine& engine, PlanNode& n, Transform* parent) {
    SceneObject* o = engine.CreateObject(n.name, parent);
    o->tag = n.tag;
    o->layer = n.layer;
    Transform& t = o->transform();
    t.SetLocalPosition(n.position);
    t.SetLocalEulerAngles(n.rotation);
    t.SetLocalScale(n.scale);
    // Deactivate before the components arrive, so that an inactive object's components stay asleep.
    if (!n.active) o->SetActive(false);
    for (PlanComponent& c : n.components) {
        // Set before attaching, so the component arrives with its final enabled state.
        c.raw->SetEnabled(c.enabled);
        o->AttachComponent(std::move(c.owned), c.mask);
    }
    for (auto& child : n.children) BuildNode(engine, *child, &t);
    // ApplyLinks reads this to point references at the object.
    n.built = o;
    return o;
}

struct WorldPlacement {
    Vec3 position;
    Vec3 euler;
};

SceneObject* Realize(Engine& engine, Planner& planner, PlanNode& root, Transform* parent,
                     std::optional<WorldPlacement> world) {
    // Problems in the plan are settled here, before the first object is made, so a failure returns
    // null with nothing to take down again.
    planner.ResolveLinks();
    if (!planner.Ok()) {
        planner.Report();
        return nullptr;
    }
    engine.BeginConstruction();
    SceneObject* o = BuildNode(engine, root, parent);
    if (world) {
        // World placement goes on once the tree stands under its parent, and replaces the local
        // position and rotation that BuildNode set. The scale stays local.
        o->transform().SetPosition(world->position);
        o->transform().SetEulerAngles(world->euler);
    }
    // Done inside the construction bracket, so the references are in place before EndConstruction
    // runs.
    planner.ApplyLinks();
    engine.EndConstruction();
    return o;
}

Engine* EngineFor(Transform* parent) {
    // The parent's engine comes first, so that the new object is made in the same engine as its
    // parent.
    if (parent) return &parent->gameObject().engine();
    return Engine::HasCurrent() ? &Engine::Current() : nullptr;
}

SceneObject* InstantiateImpl(const TemplateAsset& asset, Transform* parent, std::optional<WorldPlacement> world,
                             bool templateWorld) {
    Engine* engine = EngineFor(parent);
    if (!engine) {
        log::Error("Template '" + asset.file + "': no engine to instantiate in");
        return nullptr;
    }
    Planner planner(engine->GetModule<Catalog>(), nullptr);
    std::unique_ptr<PlanNode> root = planner.PlanTemplate(asset);
    // The template root's own position and rotation are taken as world values, so the parent's
    // transform does not shift them. They are known only after planning.
    if (templateWorld) world = WorldPlacement{root->position, root->rotation};
    SceneObject* built = Realize(*engine, planner, *root, parent, world);
    // On success the asset takes shared ownership of what its fields loaded. The search keeps an
    // asset from being added twice when the template is instantiated again.
    if (built)
        for (const std::shared_ptr<void>& d : planner.Dependencies())
            if (std::find(asset.dependencies.begin(), asset.dependencies.end(), d) == asset.dependencies.end())
                asset.dependencies.push_back(d);
    return built;
}

SceneObject* CloneImpl(SceneObject& original, Transform* parent, std::optional<WorldPlacement> world) {
    Engine& engine = parent ? parent->gameObject().engine() : original.engine();
    // Must outlive the planner, which keeps a pointer to it.
    CloneTable table;
    CloneNamer namer(original, table);
    // The original is written out in full before the copy is planned or built, so even a parent
    // inside the original does not make the copy contain itself.
    const json tree = WriteTree(original, namer);
    Planner planner(engine.GetModule<Catalog>(), &table);
    std::unique_ptr<PlanNode> root = planner.PlanObject(tree, nullptr, nullptr, "Clone of '" + original.Path() + "'", "");
    return Realize(engine, planner, *root, parent, world);
}

}  // namespace

// --- public ------------------------------------------------------------------------------------------

std::string CatalogLinker::LinkObject(const std::string&, const std::string&, Ref<SceneObject>&) {
    // The returned text is the error message; an empty one would mean success.
    return "object references have no tree to point into here";
}

std::string CatalogLinker::LinkComponent(const std::string&, const std::string&, const ComponentRefSlot&) {
    return "component references have no tree to point into here";
}

std::string CatalogLinker::LinkAsset(const std::string&, const std::string& value, const AssetSlot& slot) {
    if (value.empty()) {
        slot.set(nullptr);
        return "";
    }
    if (!catalog_) return "no catalogue to load asset '" + value + "'";
    std::string error;
    std::shared_ptr<void> asset = catalog_->LoadNow(slot.type, value, &error);
    if (!asset) return error;
    slot.set(std::move(asset));
    return "";
}

std::vector<std::string> ReadFields(const json& object, const std::function<void(FieldVisitor&)>& visit,
                                    FieldLinker* linker) {
    // Used when the caller gives no linker: assets load from the current engine's catalogue, while
    // object and component references are errors.
    CatalogLinker fallback(CurrentCatalog());
    return ReadFieldsImpl(object, visit, linker ? *linker : fallback);
}

json WriteFields(const std::function<void(FieldVisitor&)>& visit, FieldNamer* namer) {
    // With no root to be relative to, this default namer writes objects by their scene path with a
    // leading slash.
    TreeNamer fallback(nullptr, CurrentCatalog());
    JsonWriter writer(namer ? *namer : fallback);
    visit(writer);
    return writer.Result();
}

bool FromJsonText(std::string_view text, const std::function<void(FieldVisitor&)>& visit, std::string* error) {
    // The last argument turns exceptions off, so bad text gives a discarded value instead of a
    // throw.
    const json j = json::parse(text, nullptr, false);
    std::vector<std::string> errors;
    if (j.is_discarded())
        errors.push_back("not valid JSON");
    else if (!j.is_object())
        errors.push_back("expected a JSON object");
    else
        errors = ReadFields(j, visit);
    // Cleared on success as well, so text from an earlier call does not linger. A false result
    // does not undo the fields that were read well.
    if (error) {
        error->clear();
        for (const std::string& e : errors) *error += (error->empty() ? "" : "; ") + e;
    }
    return errors.empty();
}

std::shared_ptr<TemplateAsset> ParseTemplate(std::string_view text, std::string file) {
    json j = json::parse(text, nullptr, false);
    // Only the outer shape is checked here; components, fields and references are checked when the
    // template is planned.
    if (j.is_discarded() || !j.is_object()) {
        log::Error("Template '" + file + "': not a JSON object");
        return nullptr;
    }
    auto asset = std::make_shared<TemplateAsset>();
    asset->file = std::move(file);
    asset->root = std::move(j);
    return asset;
}

std::shared_ptr<TemplateAsset> LoadTemplateFile(const std::filesystem::path& file) {
    std::string text;
    if (!ReadTextFile(file, text)) {
        log::Error("Template '" + file.string() + "': cannot read the file");
        return nullptr;
    }
    return ParseTemplate(text, file.string());
}

SceneObject* Instantiate(const TemplateAsset& asset, Transform* parent, bool keepLocal) {
    // With keepLocal the root's placement is relative to the parent; otherwise InstantiateImpl
    // uses the template's own position and rotation as world values.
    return InstantiateImpl(asset, parent, std::nullopt, !keepLocal);
}

SceneObject* Instantiate(const TemplateAsset& asset, Vec3 position, Vec3 euler, Transform* parent) {
    // The given placement is in world space, with or without a parent.
    return InstantiateImpl(asset, parent, WorldPlacement{position, euler}, false);
}

SceneObject* Clone(SceneObject& original, Transform* parent) {
    // Without a parent the copy lands where the original is; under one it keeps the local placement.
    std::optional<WorldPlacement> world;
    if (!parent) world = WorldPlacement{original.transform().position(), original.transform().eulerAngles()};
    return CloneImpl(original, parent, world);
}

SceneObject* Clone(SceneObject& original, Vec3 position, Vec3 euler, Transform* parent) {
    return CloneImpl(original, parent, WorldPlacement{position, euler});
}

json WriteObjectTree(SceneObject& root) {
    TreeNamer namer(&root, root.engine().GetModule<Catalog>());
    return WriteTree(root, namer);
}

bool BuildScene(Engine& engine, Catalog& catalog, Scene& scene) {
    const std::string label = "Scene '" + scene.path() + "'";
    const std::filesystem::path file = catalog.ResolveFile(scene.path());
    std::string text;
    if (file.empty() || !ReadTextFile(file, text)) {
        log::Error(label + ": file not found");
        return false;
    }
    const json j = json::parse(text, nullptr, false);
    const auto objects = j.is_object() ? j.find("objects") : j.end();
    if (!j.is_object() || objects == j.end() || !objects->is_array()) {
        log::Error(label + ": expected {\"objects\":[...]}");
        return false;
    }
    // Gives the scene's objects a common parent, so that a path such as "Player/Hand" starts at a
    // root's name and roots can refer to each other.
    PlanNode sceneRoot;
    sceneRoot.sceneRoot = true;
    Planner planner(&catalog, nullptr);
    // Passed as the base too, so references in the scene's own objects start at the top of the
    // scene, however deep the object lies.
    for (const json& o : *objects) sceneRoot.children.push_back(planner.PlanObject(o, &sceneRoot, &sceneRoot, label, ""));
    planner.ResolveLinks();
    if (!planner.Ok()) {
        planner.Report();
        return false;
    }
    engine.BeginConstruction();
    // Built with no parent, as their planned parent has no object. The links follow only after the
    // last root is made, so two roots may refer to each other.
    for (auto& root : sceneRoot.children) BuildNode(engine, *root, nullptr);
    planner.ApplyLinks();
    engine.EndConstruction();
    return true;
}

void InstallTemplateSceneBuilder(Engine& engine, Catalog& catalog) {
    // Captures the catalogue by reference, so it must outlive the engine's use of this builder.
    engine.scenes().SetSceneBuilder([&catalog](Engine& e, Scene& s) { return BuildScene(e, catalog, s); });
}

}  // namespace engine
