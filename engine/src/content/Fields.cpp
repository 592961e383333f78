#include "engine/content/Fields.h"

#include "engine/core/Log.h"

namespace engine {

MethodArg PersistentCall::Arg() const {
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
        if (c->CallMethod(method, arg)) return true;
    }
    log::Error("Callback '" + method + "' not found on '" + t->Path() + "'" +
               (component.empty() ? std::string() : " (" + component + ")"));
    return false;
}

}  // namespace engine
