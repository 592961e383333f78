#pragma once
// Component types by name. Templates, scenes and the automation driver create components from the
// type names they are written with; each type registers itself once, in its own .cpp:
//
//   TOBBI_REGISTER_COMPONENT(BalloonMainMovement);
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
};

// Adds a factory under `name`; a second registration of the same name is reported and ignored.
// Returns a dummy value so that it can run from a namespace-scope initialiser.
int RegisterComponentType(std::string name, std::function<std::unique_ptr<Component>()> create,
                          unsigned callbackMask);
const ComponentType* FindComponentType(std::string_view name);
// Every registered name, sorted.
std::vector<std::string> RegisteredComponentNames();

// A new component of the named type on `object`, or nullptr (after an error line) when the name is unknown.
Component* AddComponentByName(SceneObject& object, std::string_view typeName);

}  // namespace engine

#define TOBBI_REGISTRY_CAT2(a, b) a##b
#define TOBBI_REGISTRY_CAT(a, b) TOBBI_REGISTRY_CAT2(a, b)
#define TOBBI_REGISTER_COMPONENT(Type)                                                                   \
    [[maybe_unused]] static const int TOBBI_REGISTRY_CAT(tobbi_component_type_, __LINE__) =              \
        ::engine::RegisterComponentType(                                                                 \
            Type::StaticTypeName(),                                                                      \
            []() -> std::unique_ptr<::engine::Component> { return std::make_unique<Type>(); },          \
            ::engine::ComponentCallbackMask<Type>())
