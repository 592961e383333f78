#pragma once
// Component types by name. Templates, scenes and the automation driver create components from the
// type names they are written with; each type registers itself once, in its own .cpp:
//
//   TOBBI_REGISTER_COMPONENT(BalloonMainMovement);
//
// A type that derives from another component class names it after its own, so that asking for the
// base (the driver's `find Collider2D`) finds it too; the compiler checks that the base is one:
//
//   TOBBI_REGISTER_COMPONENT(BoxCollider2D, Collider2D);
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// Which per-frame callbacks T overrides: the same test SceneObject::AddComponent<T> makes, so a
// component created by name is walked in the same frame lists as one added in code.
template <class T>
unsigned ComponentCallbackMask() {
    return SceneObject::CallbackMaskOf<T>();
}

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    unsigned callbackMask = 0;
    std::vector<std::string> bases;  // the component classes it was registered as deriving from
};

// Adds a factory under `name`; a second registration of the same name is reported and ignored.
// Returns a dummy value so that it can run from a namespace-scope initialiser.
int RegisterComponentType(std::string name, std::function<std::unique_ptr<Component>()> create,
                          unsigned callbackMask, std::vector<std::string> bases = {});
const ComponentType* FindComponentType(std::string_view name);
// True when `typeName` is `baseName`, or was registered as deriving from it (also through a
// registered base's own bases).
bool IsComponentTypeOf(std::string_view typeName, std::string_view baseName);

// The base names as written in the registration ("Collider2D", "a::B, C"), unqualified; every one
// must be a base of T.
template <class T, class... Bases>
std::vector<std::string> ComponentBaseNames(std::string_view written) {
    static_assert((std::is_base_of_v<Bases, T> && ...), "a listed base is not a base class of the component");
    std::vector<std::string> names;
    while (!written.empty()) {
        const size_t comma = written.find(',');
        std::string_view name = written.substr(0, comma);
        written = comma == std::string_view::npos ? std::string_view{} : written.substr(comma + 1);
        if (const size_t colons = name.rfind("::"); colons != std::string_view::npos) name = name.substr(colons + 2);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (!name.empty()) names.emplace_back(name);
    }
    return names;
}
// Every registered name, sorted.
std::vector<std::string> RegisteredComponentNames();

// A new component of the named type on `object`, or nullptr (after an error line) when the name is unknown.
Component* AddComponentByName(SceneObject& object, std::string_view typeName);

}  // namespace engine

#define TOBBI_REGISTRY_CAT2(a, b) a##b
#define TOBBI_REGISTRY_CAT(a, b) TOBBI_REGISTRY_CAT2(a, b)
#define TOBBI_REGISTER_COMPONENT(Type, ...)                                                              \
    [[maybe_unused]] static const int TOBBI_REGISTRY_CAT(tobbi_component_type_, __COUNTER__) =              \
        ::engine::RegisterComponentType(                                                                 \
            Type::StaticTypeName(),                                                                      \
            []() -> std::unique_ptr<::engine::Component> { return std::make_unique<Type>(); },          \
            ::engine::ComponentCallbackMask<Type>(),                                                     \
            ::engine::ComponentBaseNames<Type __VA_OPT__(, ) __VA_ARGS__>(#__VA_ARGS__))
