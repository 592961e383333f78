/*
 * Calls component methods by name and converts loosely typed arguments to the type that is wanted.
 * A lookup visits the component's field list with a finder that notes the matching method; a
 * persistent call builds its argument from the stored kind, then tries the target's components in
 * order until one declares the method.
 */
#include "engine/content/Fields.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Finds a declared method by name; with `take`, keeps its callable. A later declaration of the name
// wins, so a derived class's own comes after its base's.
class MethodFinder final : public SkippingVisitor {
public:
    MethodFinder(std::string_view name, bool take) : name_(name), take_(take) {}
    bool found = false;
    std::function<void(const MethodArg&)> call;

protected:
    bool VisitMethod(std::string_view name) override {
        if (name != name_) return false;
        found = true;
        return take_;
    }
    void TakeMethod(std::function<void(const MethodArg&)> fn) override { call = std::move(fn); }

private:
    std::string_view name_;
    bool take_;
};

}  // namespace

bool CallMethod(Component& component, std::string_view name, const MethodArg& arg) {
    MethodFinder finder(name, true);
    component.Fields(finder);
    // Called once the listing is done: the method may well change the component's fields.
    if (finder.call) finder.call(arg);
    // Tells whether the name was declared, which is what lets a persistent call stop its search.
    return finder.found;
}

bool DeclaresMethod(Component& component, std::string_view name) {
    MethodFinder finder(name, false);
    component.Fields(finder);
    return finder.found;
}

namespace fields_detail {

bool ArgBool(const MethodArg& a) {
    switch (a.kind) {
        case MethodArg::Kind::Bool: return a.b;
        case MethodArg::Kind::Int: return a.i != 0;
        case MethodArg::Kind::Float: return a.f != 0;
        default: return false;
    }
}

int ArgInt(const MethodArg& a) {
    switch (a.kind) {
        case MethodArg::Kind::Int: return a.i;
        case MethodArg::Kind::Float:
            // Halves round away from zero, so 2.5 gives 3. The clamp comes before the cast because
            // a float beyond the range of int cannot be cast; NaN and infinities give 0.
            return std::isfinite(a.f) ? static_cast<int>(std::clamp(std::round(a.f), -2.0e9f, 2.0e9f)) : 0;
        case MethodArg::Kind::Bool: return a.b ? 1 : 0;
        default: return 0;
    }
}

float ArgFloat(const MethodArg& a) {
    switch (a.kind) {
        case MethodArg::Kind::Float: return a.f;
        case MethodArg::Kind::Int: return static_cast<float>(a.i);
        case MethodArg::Kind::Bool: return a.b ? 1.0f : 0.0f;
        default: return 0;
    }
}

}  // namespace fields_detail

MethodArg PersistentCall::Arg() const {
    // An unrecognised kind returns this default argument, with none of the stored values copied.
    MethodArg a;
    if (argKind == "int") {
        a.kind = MethodArg::Kind::Int;
        a.i = intArg;
    } else if (argKind == "float") {
        a.kind = MethodArg::Kind::Float;
        a.f = floatArg;
    } else if (argKind == "string") {
        a.kind = MethodArg::Kind::String;
        a.s = stringArg;
    } else if (argKind == "bool") {
        a.kind = MethodArg::Kind::Bool;
        a.b = boolArg;
    } else if (argKind == "object") {
        a.kind = MethodArg::Kind::Object;
        a.object = objectArg;
    }
    return a;
}

bool PersistentCall::Call() const {
    SceneObject* t = target.get();
    if (!t) {
        log::Error("Callback '" + method + "' has no target object");
        return false;
    }
    const MethodArg arg = Arg();
    for (size_t i = 0; i < t->components().size(); ++i) {
        Component* c = t->components()[i].get();
        if (!component.empty() && component != c->TypeName()) continue;
        // Returns after the first component that declares the method, so the component list is not
        // read again once the method has run and perhaps changed it. With no component name given,
        // each component is a candidate.
        if (CallMethod(*c, method, arg)) return true;
    }
    log::Error("Callback '" + method + "' not found on '" + t->Path() + "'" +
               (component.empty() ? std::string() : " (" + component + ")"));
    return false;
}

}  // namespace engine
