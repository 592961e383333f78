#pragma once
// The picture a cluster carries. Once its cluster lets it fall it reacts to what it lands in: the
// frog eats it, passing the frog makes the frog sad, and the water swallows it with a splash. In a
// game without those zones it just falls until its lifetime ends.
#include <memory>

#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/PhysicsCallbacks2D.h"
#include "engine/render/SpriteRenderer.h"

class AttachmentScript : public engine::Component, public engine::PhysicsCallbacks2D {
public:
    TOBBI_COMPONENT(AttachmentScript)

    engine::Ref<engine::SpriteRenderer> visualSR;
    engine::Color attachmentColor{1, 1, 1, 1};
    std::shared_ptr<engine::TemplateAsset> eatEffectPrefab;

    // How long the food takes into the frog's mouth, and then to shrink away.
    static constexpr float EAT_MOVE_TIME = 0.25f;
    static constexpr float EAT_SHRINK_TIME = 0.25f;
    static constexpr float EAT_EFFECT_LIFETIME = 2;
    static constexpr float WATER_FADE_TIME = 0.35f;
    static constexpr float WRONG_AUDIO_DELAY = 0.8f;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    void SetAttachmentColor(engine::Color color) { attachmentColor = color; }
    engine::Routine EatAttachment(engine::Ref<engine::SceneObject> frog);
    engine::Routine AttachmentInWater();

    bool IsEaten() const { return _eaten; }
    bool IsInWater() const { return _inWater; }

private:
    // Takes the food out of the physics at once (and its body away at the end of the frame).
    void RemoveBody();

    bool _eaten = false;
    bool _inWater = false;
};
