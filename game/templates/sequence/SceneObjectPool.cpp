/*
 * Keeps at most one object per name, inactive and parented to the pool while parked. Taking an
 * object out removes its entry and detaches it, which frees the name at once; switching it on
 * again is left to the caller.
 */
#include "templates/sequence/SceneObjectPool.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/StaticState.h"

namespace VantroBase::Core::Scripts {

engine::SceneObject* SceneObjectPool::GetObject(const std::string& gameObjectName) {
    const auto it = _pool.find(gameObjectName);
    if (it == _pool.end()) return nullptr;
    // Read before the erase, which invalidates the iterator. An object destroyed while parked
    // gives null, and its entry goes too.
    engine::SceneObject* object = it->second.get();
    _pool.erase(it);
    if (object) object->transform().SetParent(nullptr);
    return object;
}

bool SceneObjectPool::PutObject(const std::string& objectName, engine::SceneObject* object) {
    if (!object) return false;
    const auto it = _pool.find(objectName);
    // A parked object destroyed since frees its name.
    if (it != _pool.end() && it->second) return false;
    object->transform().SetParent(&transform());
    object->SetActive(false);
    _pool[objectName] = object;
    return true;
}

void SceneObjectPool::RuntimeState(engine::StateWriter& w) const { w.Count("parked", static_cast<long long>(_pool.size())); }

}  // namespace VantroBase::Core::Scripts

using VantroBase::Core::Scripts::SceneObjectPool;
TOBBI_REGISTER_COMPONENT(SceneObjectPool);
TOBBI_STATIC_RESET(SceneObjectPool, [] { SceneObjectPool::Instance = nullptr; });
