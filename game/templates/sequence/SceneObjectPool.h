#pragma once
// Parks scene objects by name, inactive, so a later game can take them back instead of making new ones.
#include <map>
#include <string>

#include "app/SingletonComponent.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace VantroBase::Core::Scripts {

class SceneObjectPool : public SingletonComponent<SceneObjectPool> {
public:
    TOBBI_COMPONENT(SceneObjectPool)

    // None when nothing is parked under that name; otherwise the object, detached and still inactive.
    engine::SceneObject* GetObject(const std::string& gameObjectName);
    // False (both objects left as they were) when the name is already parked.
    bool PutObject(const std::string& objectName, engine::SceneObject* object);

    void RuntimeState(engine::StateWriter& w) const override;

private:
    std::map<std::string, engine::Ref<engine::SceneObject>> _pool;
};

}  // namespace VantroBase::Core::Scripts
