#pragma once
// Small shared helpers: shuffling, random picks, components on demand, vector setters.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

struct CustomExtensions {
    // Fisher-Yates from the end: for n from the count down to 2, swap n-1 with a random k in [0, n).
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        engine::Random& r = engine::Random::Shared();
        for (int n = static_cast<int>(list.size()); n >= 2; --n) {
            const int k = r.Range(0, n);
            std::swap(list[static_cast<size_t>(n - 1)], list[static_cast<size_t>(k)]);
        }
    }

    // The element at a random index in [0, count); a value-initialised element for an empty list.
    template <class T>
    static T GetRandomElement(const std::vector<T>& items) {
        if (items.empty()) return T{};
        return items[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(items.size())))];
    }

    template <class T>
    static T* GetOrAddComponent(engine::SceneObject& gameObject, const std::function<void(T*)>& initializer = {}) {
        if (T* existing = gameObject.GetComponent<T>()) return existing;
        T* added = gameObject.AddComponent<T>();
        if (initializer) initializer(added);
        return added;
    }

    // Components of type T on `parent` (when checkParent) and on every descendant, depth first in
    // child order, inactive ones included. True when at least one was found.
    template <class T>
    static bool GetAllComponentsInDeepChildren(engine::SceneObject& parent, std::vector<T*>& returnComponents,
                                               bool checkParent) {
        returnComponents.clear();
        if (checkParent) parent.GetComponents<T>(returnComponents);
        for (auto& child : parent.children()) Collect(*child, returnComponents);
        return !returnComponents.empty();
    }

    static engine::Vec3 SetX(engine::Vec3 v, float newX) { return {newX, v.y, v.z}; }
    static engine::Vec3 SetY(engine::Vec3 v, float newY) { return {v.x, newY, v.z}; }
    static engine::Vec3 SetZ(engine::Vec3 v, float newZ) { return {v.x, v.y, newZ}; }
    // Each component a random number in [min, max] of that component.
    static engine::Vec3 Random(engine::Vec3 min, engine::Vec3 max) {
        engine::Random& r = engine::Random::Shared();
        return {r.Range(min.x, max.x), r.Range(min.y, max.y), r.Range(min.z, max.z)};
    }

private:
    template <class T>
    static void Collect(engine::SceneObject& o, std::vector<T*>& out) {
        o.GetComponents<T>(out);
        for (auto& child : o.children()) Collect(*child, out);
    }
};
