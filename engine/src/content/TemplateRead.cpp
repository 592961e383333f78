// Templates and scenes read from JSON into a plan, every object, component, field and reference
// checked before anything is built.
#include <algorithm>
#include <charconv>
#include <filesystem>

#include "TemplateInternal.h"
#include "engine/content/Assets.h"
#include "engine/content/Catalog.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace engine {
namespace template_detail {

namespace {

// An empty parent path stands for a root, so no slash is put in front: "" and "Door" give "Door",
// while "Door" and "Knob" give "Door/Knob".
std::string Join(const std::string& parentPath, const std::string& name) {
    return parentPath.empty() ? name : parentPath + "/" + name;
}

constexpr std::array<std::string_view, 2> kObjectKeys{"components", "children"};
constexpr std::array<std::string_view, 2> kInstanceKeys{"template", "overrides"};

// The views point into the string that was split, so an address must not outlive it. An empty type
// means that no component was named; index counts from zero among components of that type.
struct ComponentAddress {
    std::string_view object;
    std::string_view type;
    int index = 0;
    bool ok = true;
};

// "Door/Knob#Light:1" gives object "Door/Knob", type "Light" and index 1. Without '#' the whole
// string is the object and ok stays true; "#Light" leaves the object empty, which FindNode takes
// as the base itself. Splitting at the last '#' lets an object name hold one as long as a type
// follows it.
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
        // The digits must be used up to the end: "Light:" and "Light:2x" both fail, and "Light:-1"
        // parses but is refused for being negative.
        a.ok = ec == std::errc() && p == digits.data() + digits.size() && a.index >= 0;
        a.type = a.type.substr(0, colon);
    }
    a.ok = a.ok && !a.type.empty();
    return a;
}

// Walks from base one path part at a time: ".." climbs to the parent, "." and empty parts stay
// put, and a name picks the first child that bears it. An empty path gives base, a leading slash
// is refused, and a part that leads nowhere gives null.
PlanNode* FindNode(PlanNode* base, std::string_view path) {
    if (!base || (!path.empty() && path.front() == '/')) return nullptr;
    PlanNode* node = base;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // With no slash left, part already holds the rest of the path, so the path is emptied to
        // end the loop.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            node = node->parent;
            if (!node) return nullptr;
            continue;
        }
        PlanNode* next = nullptr;
        for (auto& c : node->children)
            if (c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        node = next;
    }
    // A node marked sceneRoot may be walked through on the way but is not a valid result.
    return node->sceneRoot ? nullptr : node;
}

// The index-th component named `type`, or with no name the first the slot accepts.
Component* FindComponent(const PlanNode& node, std::string_view type, int index, const ComponentRefSlot* slot) {
    // seen goes up only on a type match, because the name test comes first in the condition. For
    // Light, Mesh, Light, index 1 of "Light" is therefore the third entry. With an empty type the
    // index is ignored, and without a slot nothing is found.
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
    // "@n4" sets node to 4 and leaves comp unset; "@n4.1" also sets comp to 1; "@n4." and "@n4x"
    // fail. Only the form is checked here: ResolveLinks compares both numbers with the actual
    // sizes. On failure node may already have been written.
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
    // At least one digit must follow the two-character prefix, and the index must lie below size:
    // "@o3" fails for a table of three entries.
    if (v.size() < 3 || v[0] != '@' || v[1] != kind) return false;
    auto [p, ec] = std::from_chars(v.data() + 2, v.data() + v.size(), index);
    return ec == std::errc() && p == v.data() + v.size() && index < size;
}

}  // namespace

// The file stays on templateStack_ while its tree is planned, so that PlanInstance can notice a
// nested use of the same file. The null base makes the root the starting point for its own
// references.
std::unique_ptr<PlanNode> Planner::PlanTemplate(const TemplateAsset& asset) {
    templateStack_.push_back(asset.file);
    auto root = PlanObject(*asset.root, nullptr, nullptr, "Template '" + asset.file + "'", "");
    templateStack_.pop_back();
    return root;
}

// Plans one object and, by recursion, everything below it. base is the node from which reference
// paths are followed; when null, this node takes that part for itself and its descendants.
// Problems are added to errors_ and a node is still returned, so one pass can gather the errors of
// the whole tree. shownName changes only the path used in messages.
std::unique_ptr<PlanNode> Planner::PlanObject(const json& j, PlanNode* parent, PlanNode* base,
                                              const std::string& label, const std::string& parentPath,
                                              const std::string* shownName) {
    // Handed over before a node is made: PlanInstance plans the nested root through this method,
    // and that root must take a single place in order_.
    if (j.is_object() && j.contains("template")) return PlanInstance(j, parent, base, label, parentPath);
    auto node = std::make_unique<PlanNode>();
    node->parent = parent;
    // Nodes enter before their children, so order_ runs depth first: root 0, its first child 1,
    // that child's first child 2. The "@n" numbers in a clone index this order, so moving this
    // line would redirect them.
    order_.push_back(node.get());
    if (!base) base = node.get();
    if (!j.is_object()) {
        node->shownPath = Join(parentPath, "?");
        errors_.push_back(label + ": object '" + node->shownPath + "': not a JSON object");
        return node;
    }
    CatalogLinker noLinks(nullptr);
    const auto headerErrors = ReadFieldsImpl(j, [&node](FieldVisitor& v) { node->Fields(v); }, noLinks, kObjectKeys);
    // The name is known only once the header has been read, which is why header errors are held
    // back until the path can be put in front of them.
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

// Runs once the whole tree is planned, since a reference may name an object that comes later. It
// only finds the targets and keeps them in the link; ApplyLinks does the writing. Each failure
// adds one line to errors_ and the loop goes on.
void Planner::ResolveLinks() {
    for (PendingLink& l : links_) {
        std::string problem;
        PlanNode* node = nullptr;
        Component* comp = nullptr;
        size_t index = 0;
        std::optional<size_t> compIndex;
        // In a clone "@n4.1" means component 1 of order_[4]. A component field needs the second
        // number, so a plain "@n4" is broken there. Text that does not parse this way falls
        // through to the path lookup below.
        if (clone_ && ParseNodeIndex(l.value, index, compIndex)) {
            node = index < order_.size() ? order_[index] : nullptr;
            if (node && compIndex)
                comp = *compIndex < node->components.size() ? node->components[*compIndex].raw : nullptr;
            if (!node || (l.component && !comp)) problem = "broken reference '" + l.value + "'";
        } else if (l.component) {
            const ComponentAddress a = SplitComponentAddress(l.value);
            // An address with an empty type, such as "Door", gets through to a search for the
            // first component the slot accepts. A malformed index such as "Door#Light:x" stops
            // here as a broken reference.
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
        // A component found by type name or by clone index has not yet been compared with what the
        // field can hold, so the slot is asked here.
        if (problem.empty() && l.component && !l.component->accepts(comp))
            problem = "'" + l.value + "' is not a component of the field's type";
        if (!problem.empty()) errors_.push_back(l.where + ": " + problem);
        l.node = node;
        l.target = comp;
    }
    CheckCalls();
}

namespace {

// Whether a component of `type` (any, when empty) among `components` declares `method`; `typeFound`
// tells whether there was one of that type at all.
template <class Range, class Get>
bool FindsMethod(const Range& components, Get get, const std::string& type, const std::string& method,
                 bool& typeFound) {
    // With no type asked for, typeFound starts true, so CheckCalls reports a missing method and
    // not a missing component. If several components of the type exist, one that declares the
    // method is enough. The get argument lets the same search run over planned and live
    // components.
    typeFound = type.empty();
    for (const auto& entry : components) {
        Component* c = get(entry);
        if (!c || (!type.empty() && type != c->TypeName())) continue;
        typeFound = true;
        if (DeclaresMethod(*c, method)) return true;
    }
    return false;
}

}  // namespace

// Needs the nodes found by ResolveLinks, so it runs at that method's end. A call with no target
// field is checked against its owner's object; otherwise the target is the node its link found, or
// else the live object already in the reference.
void Planner::CheckCalls() {
    for (const PendingCall& call : calls_) {
        if (call.method.empty()) continue;  // nothing authored yet: the call logs when it runs
        const PlanNode* node = nullptr;
        const SceneObject* live = nullptr;  // a clone's call to an object outside the copy
        std::string shown;
        if (!call.target) {
            node = call.ownerNode;
        } else {
            // The address of the reference field ties a call to its link. There is no break, so
            // the last link to a field wins, just as the last write wins in ApplyLinks.
            for (const PendingLink& l : links_)
                if (l.object == call.target) node = l.node;
            if (!node) live = call.target->get();
            if (!node && !live) continue;  // no target: Call() reports it when it runs
        }
        bool typeFound = false;
        bool found = false;
        if (node) {
            found = FindsMethod(node->components, [](const PlanComponent& c) { return c.raw; }, call.component,
                                call.method, typeFound);
            shown = node->shownPath;
        } else {
            found = FindsMethod(live->components(), [](const auto& c) { return c.get(); }, call.component,
                                call.method, typeFound);
            shown = live->Path();
        }
        if (found) continue;
        errors_.push_back(call.where + ": " +
                          (typeFound ? "no method '" + call.method + "' on '" + shown + "'" +
                                           (call.component.empty() ? "" : " (" + call.component + ")")
                                     : "no component '" + call.component + "' on '" + shown + "' for method '" +
                                           call.method + "'"));
    }
}

// Object links read node->built, so the objects must exist before this runs. A link without a node
// clears its reference. The pointers and slots lead into component fields, which must not have
// moved since they were read.
void Planner::ApplyLinks() {
    for (PendingLink& l : links_) {
        if (l.object)
            *l.object = l.node ? l.node->built : nullptr;
        else if (l.component)
            l.component->set(l.target);
    }
}

// Fields that were left empty are logged as errors too, but they stay in a list of their own and
// do not count among errors_.
void Planner::Report() const {
    for (const std::string& line : leftEmpty_) log::Error(line);
    for (const std::string& e : errors_) log::Error(e);
}

// Plans the named template as a subtree, then lays the instance's own header fields and finally
// its overrides over it; later steps win, so this order matters. References inside the template
// start at its own root, while those in the overrides start at outerBase, the root of the template
// that contains the instance.
std::unique_ptr<PlanNode> Planner::PlanInstance(const json& j, PlanNode* parent, PlanNode* outerBase,
                                                const std::string& label, const std::string& parentPath) {
    const json& address = j["template"];
    const auto nameIt = j.find("name");
    const bool named = nameIt != j.end() && nameIt->is_string();
    const std::string shownName = named ? nameIt->get<std::string>() : std::string("(instance)");
    const std::string where = label + ": object '" + Join(parentPath, shownName) + "'";
    // Gives the caller an empty node attached to the parent, so that planning can go on and report
    // further errors. The placeholder is not entered in order_.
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
    // The stack holds the files being planned right now. If A contains B and B contains A, the
    // second A is found here and the recursion ends. Two instances of one template side by side
    // are fine, because each is popped when done.
    if (std::find(templateStack_.begin(), templateStack_.end(), asset->file) != templateStack_.end())
        return fail("template '" + addr + "' contains itself");

    templateStack_.push_back(asset->file);
    // The null base keeps the nested template's paths independent of where it is placed. The
    // instance's name is passed on so that messages show "Room/LeftDoor" and not the name written
    // in the template.
    auto node = PlanObject(*asset->root, parent, nullptr, "Template '" + asset->file + "'", parentPath,
                           named ? &shownName : nullptr);
    templateStack_.pop_back();

    CatalogLinker noLinks(nullptr);
    // Reads into the node that already holds the template's header, so fields given by the
    // instance replace those values.
    for (auto& e : ReadFieldsImpl(j, [&node](FieldVisitor& v) { node->Fields(v); }, noLinks, kInstanceKeys))
        errors_.push_back(where + ": " + e);
    // An instance that is itself the top of a plan has no outer base, so its override references
    // start at its own node.
    if (auto it = j.find("overrides"); it != j.end()) ApplyOverrides(*it, *node, outerBase ? outerBase : node.get(), where);
    return node;
}

// Each key is a component address relative to the instance, such as "Knob#Light:1", and its value
// holds the fields to read again into that component. A key without a type finds nothing, since no
// slot is given to choose by. A bad key is reported and the rest still apply.
void Planner::ApplyOverrides(const json& overrides, PlanNode& instance, PlanNode* base, const std::string& where) {
    if (!overrides.is_object()) {
        errors_.push_back(where + ": overrides must be an object");
        return;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& target = it.key();
        const std::string w = where + ": override '" + target + "'";
        const ComponentAddress a = SplitComponentAddress(target);
        PlanNode* node = a.ok ? FindNode(&instance, a.object) : nullptr;
        Component* comp = node ? FindComponent(*node, a.type, a.index, nullptr) : nullptr;
        if (!comp) {
            errors_.push_back(w + ": no such component in the instance");
            continue;
        }
        // Entries below these marks came from the nested template or from earlier overrides; those
        // above come from this one. Only the older ones may be dropped below.
        const size_t linksBefore = links_.size();
        const size_t callsBefore = calls_.size();
        std::vector<std::string> reread;
        PlanLinker linker(*this, base, comp, node, w);
        for (auto& e : ReadFieldsImpl(it.value(), [comp](FieldVisitor& v) { comp->Fields(v); }, linker, {}, &reread))
            errors_.push_back(w + ": " + e);
        // The nested template's links and calls into storage read again are stale (an array may
        // have moved).
        auto stale = [&](const auto& l) {
            // If "targets" was read again, "targets" and "targets[2]" are stale but "targetsExtra"
            // is not, because of the bracket in the prefix. The owner test spares fields of the
            // same name on other components.
            if (l.owner != comp) return false;
            return std::any_of(reread.begin(), reread.end(), [&](const std::string& r) {
                return l.field == r || l.field.starts_with(r + "[");
            });
        };
        // Erasing only the range before the mark keeps the links just made by the override. Calls
        // need the same treatment, as they too hold pointers into the component's fields.
        auto dropStale = [&](auto& pending, size_t before) {
            const auto first = pending.begin();
            const auto end = first + static_cast<std::ptrdiff_t>(before);
            pending.erase(std::remove_if(first, end, stale), end);
        };
        dropStale(links_, linksBefore);
        dropStale(calls_, callsBefore);
    }
}

// Creates the components right away and reads their fields into them. An entry without a usable
// type is reported and left out, so it takes no place in the component numbering.
void Planner::PlanComponents(const json& list, PlanNode& node, PlanNode* base, const std::string& where) {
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
        PlanComponent pc{registered->create(), nullptr, registered->callbackMask, true};
        // The component lives on the heap, so raw and the links into its fields stay valid when pc
        // is moved into the node.
        pc.raw = pc.owned.get();
        if (!pc.raw) {
            errors_.push_back(cwhere + ": its factory made nothing");
            continue;
        }
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            // Keys are checked strictly: a misspelt "feilds" is reported instead of being passed
            // over, and so is an "enabled" that is not a boolean.
            if (key == "type" || key == "fields") continue;
            if (key == "enabled" && it->is_boolean())
                pc.enabled = it->get<bool>();
            else if (key == "enabled")
                errors_.push_back(cwhere + ": field 'enabled': expected true or false");
            else
                errors_.push_back(cwhere + ": unknown key '" + key + "'");
        }
        if (auto f = entry.find("fields"); f != entry.end()) {
            PlanLinker linker(*this, base, pc.raw, &node, cwhere);
            Component* c = pc.raw;
            for (auto& e : ReadFieldsImpl(*f, [c](FieldVisitor& v) { c->Fields(v); }, linker))
                errors_.push_back(cwhere + ": " + e);
        }
        // Added even when some of its fields failed, so that references to this component do not
        // cause further errors.
        node.components.push_back(std::move(pc));
    }
}

// An empty result means success; other text is the problem to report. In a clone, "@o" names an
// existing object and is set at once. Everything else waits as a PendingLink holding the address
// of target, which is why ApplyOverrides must drop links into storage it reads again.
std::string PlanLinker::LinkObject(const std::string& field, const std::string& value, Ref<SceneObject>& target) {
    size_t i = 0;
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

// Follows LinkObject, with "@c" for live components. Here the slot itself is stored in the link,
// and its presence is what tells ResolveLinks to look for a component and not an object.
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

// Only records the call, as its target may not be resolved yet; CheckCalls judges it later. The
// names are copied, so the views need not outlive this method, but target is kept as a pointer
// because its address identifies the matching link.
std::string PlanLinker::LinkCall(const std::string& field, const Ref<SceneObject>* target, std::string_view component,
                                 std::string_view method) {
    PendingCall c;
    c.where = where_ + (field.empty() ? std::string() : ": field '" + field + "'");
    c.owner = owner_;
    c.ownerNode = ownerNode_;
    c.field = field;
    c.target = target;
    c.component = std::string(component);
    c.method = std::string(method);
    planner_.calls_.push_back(std::move(c));
    return "";
}

// Assets do not depend on the plan, so they are set at once and not queued. An empty value clears
// the slot and is not an error.
std::string PlanLinker::LinkAsset(const std::string& field, const std::string& value, const AssetSlot& slot) {
    size_t i = 0;
    if (planner_.clone_ && value.starts_with("@a")) {
        if (!ParseTableIndex(value, 'a', planner_.clone_->assets.size(), i)) return "broken asset '" + value + "'";
        slot.set(planner_.clone_->assets[i]);
        return "";
    }
    if (value.empty()) {
        slot.set(nullptr);
        return "";
    }
    Catalog* catalog = planner_.catalog_;
    if (!catalog) return "no catalogue to load asset '" + value + "'";
    std::vector<std::string>* missing = planner_.missing_;
    // An address that already failed leaves this field empty too, without another load or another
    // message.
    if (missing && std::find(missing->begin(), missing->end(), value) != missing->end()) {
        slot.set(nullptr);
        return "";
    }
    std::string error;
    std::shared_ptr<void> asset = catalog->LoadNow(slot.type, value, &error);
    // For types that can be done without, a failed load adds to leftEmpty_ and not to errors_, and
    // the field becomes null. Other types return the load error.
    if (!asset && CanDoWithout(*catalog, slot.type)) {
        planner_.leftEmpty_.push_back(LeftEmpty(where_ + ": field '" + field + "'", error));
        if (missing) missing->push_back(value);
        slot.set(nullptr);
        return "";
    }
    if (!asset) return error;
    const std::string kind = catalog->KindOf(slot.type);
    // The copy in dependencies_ shares ownership of the asset, and it must be taken before the
    // pointer is moved into the slot.
    if (kind != "template" && kind != "data") planner_.dependencies_.push_back(asset);
    slot.set(std::move(asset));
    return "";
}

}  // namespace template_detail

using template_detail::json;

// Parsing runs with exceptions off, so bad text gives a discarded value and then null here. Only
// the syntax and the outer object are checked; the contents are examined when the template is
// planned. The file string also serves PlanInstance as the template's identity.
std::shared_ptr<TemplateAsset> ParseTemplate(std::string_view text, std::string file) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log::Error("Template '" + file + "': not a JSON object");
        return nullptr;
    }
    auto asset = std::make_shared<TemplateAsset>();
    asset->file = std::move(file);
    asset->root = std::make_shared<json>(std::move(j));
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

}  // namespace engine
