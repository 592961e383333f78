/*
 * Keeps one table of component types by name and answers questions about it. Registration adds an
 * entry once per name; lookup, base-type checks and adding a component to an object all go through
 * the same function-local map, which is created on first use. Entries are not erased here, so
 * pointers handed out stay valid as later types are added.
 */
#include "engine/content/ComponentRegistry.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Filled by static initialisers before main and only read afterwards.
std::map<std::string, ComponentType, std::less<>>& ComponentTypes() {
    static std::map<std::string, ComponentType, std::less<>> types;
    return types;
}
}  // namespace

int RegisterComponentType(std::string name, std::function<std::unique_ptr<Component>()> create,
                          unsigned callbackMask, std::vector<std::string> bases) {
    auto& types = ComponentTypes();
    if (types.count(name)) {
        log::Warning("Component type '" + name + "' is registered twice; the first registration stays");
        return 0;
    }
    // Copies the name rather than moving it, since it is still needed as the map key on the next
    // line.
    ComponentType type{name, std::move(create), callbackMask, std::move(bases)};
    types.emplace(std::move(name), std::move(type));
    // The count after insertion, so at least 1; 0 is left to mean a refused duplicate.
    return static_cast<int>(types.size());
}

const ComponentType* FindComponentType(std::string_view name) {
    auto& types = ComponentTypes();
    auto it = types.find(name);
    return it == types.end() ? nullptr : &it->second;
}

bool IsComponentTypeOf(std::string_view typeName, std::string_view baseName) {
    // Registrations name their bases by hand, so a mistaken loop must not hang the walk.
    std::vector<std::string_view> todo{typeName}, seen;
    while (!todo.empty()) {
        const std::string_view name = todo.back();
        todo.pop_back();
        // Tested before the table is consulted, so a name counts as its own base even when it was
        // not registered.
        if (name == baseName) return true;
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        if (const ComponentType* type = FindComponentType(name))
            for (const std::string& base : type->bases) todo.push_back(base);
    }
    return false;
}

std::vector<std::string> RegisteredComponentNames() {
    std::vector<std::string> names;
    for (auto& [name, type] : ComponentTypes()) names.push_back(name);
    return names;  // std::map keeps them sorted
}

Component* AddComponentByName(SceneObject& object, std::string_view typeName) {
    const ComponentType* type = FindComponentType(typeName);
    if (!type) {
        log::Error("Unknown component type '" + std::string(typeName) + "' for '" + object.Path() + "'");
        return nullptr;
    }
    return object.AttachComponent(type->create(), type->callbackMask);
}

}  // namespace engine
