// Field values from and to JSON: the reader behind templates, records and data assets, and the
// writer behind tree dumps and clones.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "TemplateInternal.h"
#include "engine/content/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace template_detail {

namespace {

// --- values ------------------------------------------------------------------------------------------

bool ToFloats(const json& j, float* out, size_t least, size_t most) {
    // The size is checked before anything is written, so the caller's buffer needs room for the
    // largest allowed count. Entries beyond a shorter array keep the defaults the caller put
    // there.
    if (!j.is_array() || j.size() < least || j.size() > most) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

bool ParseHexColor(std::string_view s, Color& out) {
    // Seven characters are the hash and six digits; nine add two digits for alpha, which the flag
    // passed to Hex reports.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    unsigned v = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data() + 1, end, v, 16);
    // from_chars stops quietly at the first character it can't use, so the end must be compared
    // too: "#12G456" would otherwise pass as 0x12.
    if (ec != std::errc() || p != end) return false;
    out = Color::Hex(v, s.size() == 9);
    return true;
}

// Reads by being visited: the owner names its fields one by one, and each name is looked up in the
// innermost open frame. A missing field leaves the variable untouched, a wrong type adds an error
// and reading goes on, so one pass gathers the problems of the whole object. Fields read before an
// error keep their new values.
class JsonReader final : public FieldVisitor {
public:
    // `taken` (optional) collects the paths of arrays and references read, whose old storage a second
    // read replaces.
    JsonReader(const json& object, FieldLinker& linker, std::vector<std::string>& errors,
               std::span<const std::string_view> ignored, std::vector<std::string>* taken)
        : linker_(linker), errors_(errors), ignored_(ignored), taken_(taken) {
        // The outermost frame has an empty path and stays on the stack for the reader's whole
        // life. Frames point into the caller's JSON, which must outlive the reader.
        frames_.push_back({&object, false, 0, {}, ""});
    }
    // Covers only the outermost object, since nested ones are checked as they close. It has to run
    // after the visit, when the list of names seen is complete.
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
        // The parser stores non-negative whole numbers as unsigned and negative ones as signed, so
        // each is compared in its own 64-bit type before narrowing. 3000000000 is thus reported as
        // out of range instead of wrapping to a negative int.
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
            // A float without a fraction counts as a whole number: 3.0 gives 3, while 3.5 and 1e10
            // end in the error below.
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
        // Two numbers are enough, and the third is then zero rather than the field's earlier
        // value: [4, 5] read over (1, 2, 3) gives (4, 5, 0).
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
        // Alpha starts at one, so a colour given as three numbers is opaque.
        float f[4] = {0, 0, 0, 1};
        // A string that isn't a hex colour falls through to the array test, fails there as well
        // and gets the common message.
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
        // Noted before the value is checked, so that null and faulty references are listed too.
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
    // Hands the element count from the JSON back to the visiting code, which then visits the
    // elements in turn. When it returns false no frame was opened, so EndArray must not be called
    // for it: that would close the enclosing frame instead.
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
        // The outermost frame is kept even if calls don't balance, because Take relies on there
        // being one.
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
        // Must come before the pop, which discards the frame's list of names seen.
        CheckUnknown(frames_.back(), false);
        frames_.pop_back();
    }
    bool Reading() const override { return true; }
    void VisitCall(const Ref<SceneObject>* target, std::string_view component, std::string_view method) override {
        // A call has no key of its own, so errors name the object or array being read, or no field
        // at all at the top level.
        const std::string& where = frames_.back().path;
        if (std::string e = linker_.LinkCall(where, target, component, method); !e.empty())
            errors_.push_back((where.empty() ? std::string() : "field '" + where + "': ") + e);
    }

private:
    // One open object or array. Arrays use only the running index and objects only the list of
    // names seen; the path is kept for messages.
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
        // The path is set even when nothing is found. Each lookup in an array moves on by one
        // whatever name is passed, so elements must be visited in order and exactly once.
        Frame& f = frames_.back();
        if (f.array) {
            const size_t i = f.next++;
            where = f.path + "[" + std::to_string(i) + "]";
            // Visiting past the end counts as an absent field rather than an error.
            return i < f.node->size() ? &(*f.node)[i] : nullptr;
        }
        const std::string key(name);
        where = f.path.empty() ? key : f.path + "." + key;
        auto it = f.node->find(key);
        if (it == f.node->end()) return nullptr;
        // Marked as seen before its type is checked, so a field of the wrong type isn't reported a
        // second time as unknown.
        f.seen.push_back(key);
        return &*it;
    }
    // Refuses keys that no visit asked for, which catches misspelt names: "colour" where the code
    // visits "color" is an error rather than a silently kept default.
    void CheckUnknown(const Frame& f, bool top) {
        for (auto it = f.node->begin(); it != f.node->end(); ++it) {
            const std::string& key = it.key();
            if (std::find(f.seen.begin(), f.seen.end(), key) != f.seen.end()) continue;
            // Ignored names apply to the outermost object only; the same key deeper down is still
            // unknown.
            if (top && std::find(ignored_.begin(), ignored_.end(), key) != ignored_.end()) continue;
            errors_.push_back("unknown field '" + (f.path.empty() ? key : f.path + "." + key) + "'");
        }
    }
    void Fail(const std::string& where, const std::string& what) {
        errors_.push_back("field '" + where + "': " + what);
    }

    FieldLinker& linker_;
    std::vector<std::string>& errors_;
    std::span<const std::string_view> ignored_;
    std::vector<std::string>* taken_;
    std::vector<Frame> frames_;
};

}  // namespace

json FloatValue(float f) {
    // JSON has no way to write infinity or NaN, so these become zero.
    if (!std::isfinite(f)) return 0.0;
    char buf[64];
    // to_chars gives the shortest text that reads back as the same float, and parsing that as a
    // double keeps the short form: 0.1f becomes "0.1" and then the double 0.1. A plain widening
    // would carry the float's rounding error into the output.
    const auto written = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, written.ptr, d);
    return d;
}

bool CanDoWithout(const Catalog& catalog, std::type_index assetType) {
    const std::string kind = catalog.KindOf(assetType);
    // Compared by the catalog's name for the kind, so a kind not listed here makes a failed load
    // an error for the caller.
    return kind == "sprite" || kind == "texture" || kind == "audio";
}

std::string LeftEmpty(const std::string& field, const std::string& error) {
    return field + ": " + error + "; left empty";
}

json Vec3Value(Vec3 v) { return json::array({FloatValue(v.x), FloatValue(v.y), FloatValue(v.z)}); }

std::vector<std::string> ReadFieldsImpl(const json& object, const std::function<void(FieldVisitor&)>& visit,
                                        FieldLinker& linker, std::span<const std::string_view> ignored,
                                        std::vector<std::string>* taken) {
    std::vector<std::string> errors;
    // Null means no fields were given: the visit isn't run at all and everything keeps its value.
    if (object.is_null()) return errors;
    if (!object.is_object()) {
        errors.push_back("fields must be a JSON object");
        return errors;
    }
    JsonReader reader(object, linker, errors, ignored, taken);
    visit(reader);
    // The visit must have closed every object and array it opened, since nested names are only
    // checked on closing.
    reader.Finish();
    return errors;
}

}  // namespace template_detail

using namespace template_detail;

namespace {

// May be null, when no engine is current or it has no catalog; the linker then refuses non-empty
// asset paths.
Catalog* CurrentCatalog() { return Engine::HasCurrent() ? Engine::Current().GetModule<Catalog>() : nullptr; }

// --- writing -----------------------------------------------------------------------------------------

class JsonWriter final : public FieldVisitor {
public:
    // The bottom level is the result object. Its name is never used, as it is never put into a
    // parent.
    explicit JsonWriter(FieldNamer& namer) : namer_(namer) { stack_.push_back({"", json::object()}); }
    // Moves the value out, so it can be called only once and only after the visit.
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
        // A reference that no longer leads to an object is written as null, which the reader takes
        // as an order to clear the field.
        SceneObject* o = v.get();
        Put(n, o ? namer_.NameObject(*o) : json());
    }
    void VisitComponentRef(std::string_view n, ComponentRefSlot& slot) override {
        // The slot's getter may be unset, and calling an empty std::function would throw.
        Component* c = slot.get ? slot.get() : nullptr;
        Put(n, c ? namer_.NameComponent(*c) : json());
    }
    void VisitAsset(std::string_view n, AssetSlot& slot) override {
        std::shared_ptr<void> p = slot.get ? slot.get() : nullptr;
        Put(n, p ? namer_.NameAsset(p, slot.type) : json());
    }
    // Leaves the count alone, so the visiting code goes on with the size its own container has;
    // the reader is the one that changes it.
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
    // Lets visiting code tell the two directions apart, for instance to avoid resizing a container
    // while it is being written.
    bool Reading() const override { return false; }

private:
    struct Level {
        std::string name;
        json value;
    };
    void Put(std::string_view name, json v) {
        json& top = stack_.back().value;
        // Array elements go in by order and their name is dropped, matching the reader, which
        // finds them by position.
        if (top.is_array())
            top.push_back(std::move(v));
        else
            top[std::string(name)] = std::move(v);
    }
    void Pop() {
        if (stack_.size() <= 1) return;
        // A finished level is moved off the stack before it is stored, so that Put sees its parent
        // on top. Closing "size" inside "box" thus stores the value under "size" in the "box"
        // object.
        Level done = std::move(stack_.back());
        stack_.pop_back();
        Put(done.name, std::move(done.value));
    }
    FieldNamer& namer_;
    std::vector<Level> stack_;
};

}  // namespace

// Any returned text is an error, so every reference given as a string is refused here. Null still
// works, because the reader clears the field without asking the linker.
std::string CatalogLinker::LinkObject(const std::string&, const std::string&, Ref<SceneObject>&) {
    return "object references have no tree to point into here";
}

std::string CatalogLinker::LinkComponent(const std::string&, const std::string&, const ComponentRefSlot&) {
    return "component references have no tree to point into here";
}

std::string CatalogLinker::LinkAsset(const std::string& field, const std::string& value, const AssetSlot& slot) {
    // An empty path is a valid way to say no asset, and needs no catalog.
    if (value.empty()) {
        slot.set(nullptr);
        return "";
    }
    if (!catalog_) return "no catalogue to load asset '" + value + "'";
    std::string error;
    std::shared_ptr<void> asset = catalog_->LoadNow(slot.type, value, &error);
    // The failure is logged here and then reported as success, so the read carries on with an
    // empty field. For other kinds the load error goes back to the reader, and the slot keeps its
    // earlier asset.
    if (!asset && CanDoWithout(*catalog_, slot.type)) {
        log::Error(LeftEmpty((label_.empty() ? "" : label_ + ": ") + "field '" + field + "'", error));
        slot.set(nullptr);
        return "";
    }
    if (!asset) return error;
    slot.set(std::move(asset));
    return "";
}

std::vector<std::string> ReadFields(const json& object, const std::function<void(FieldVisitor&)>& visit,
                                    FieldLinker* linker) {
    CatalogLinker fallback(CurrentCatalog());
    // The fallback linker resolves assets through the current engine's catalog but refuses object
    // and component references; callers who need those must pass a linker.
    return ReadFieldsImpl(object, visit, linker ? *linker : fallback);
}

json WriteFields(const std::function<void(FieldVisitor&)>& visit, FieldNamer* namer) {
    // With no root to be relative to, the fallback namer is given null. It is declared before the
    // writer, which keeps a reference to it throughout the visit.
    TreeNamer fallback(nullptr, CurrentCatalog());
    JsonWriter writer(namer ? *namer : fallback);
    visit(writer);
    return writer.Result();
}

bool FromJsonText(std::string_view text, const std::function<void(FieldVisitor&)>& visit, std::string* error) {
    const json j = json::parse(text, nullptr, false);
    std::vector<std::string> errors;
    if (j.is_discarded())
        errors.push_back("not valid JSON");
    else if (!j.is_object())
        errors.push_back("expected a JSON object");
    else
        errors = ReadFields(j, visit);
    if (error) {
        // Cleared on success as well, so an old message never survives. Several errors are joined
        // into one line with semicolons.
        error->clear();
        for (const std::string& e : errors) *error += (error->empty() ? "" : "; ") + e;
    }
    // False doesn't mean untouched: fields that were read correctly already hold their new values.
    return errors.empty();
}

}  // namespace engine
