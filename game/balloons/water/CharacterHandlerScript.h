#pragma once
// Where on a splashed character's head a splash sticks, so it moves with the head.
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class CharacterHandlerScript : public engine::Component {
public:
    TOBBI_COMPONENT(CharacterHandlerScript)

    engine::Ref<engine::SceneObject> headTransformForSplashParent;

    void Fields(engine::FieldVisitor& v) override { v("headTransformForSplashParent", headTransformForSplashParent); }
    engine::SceneObject* GetHeadTransformForSplashParent() const { return headTransformForSplashParent.get(); }
};
