#pragma once
// On the object that carries a character's collider: which placement is the character itself.
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class MainTransformScript : public engine::Component {
public:
    TOBBI_COMPONENT(MainTransformScript)

    engine::Ref<engine::SceneObject> mainTransform;

    void Fields(engine::FieldVisitor& v) override { v("mainTransform", mainTransform); }
    engine::SceneObject* GetMainTransform() const { return mainTransform.get(); }
};
