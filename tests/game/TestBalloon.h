#pragma once
// One balloon for the tests, as the content's balloon templates build it but without pictures: its
// data setter, tap handler, movement and sway, a collider, and a body, thread and attachment.
#include <memory>
#include <string>
#include <string_view>

#include "balloons/core/BalloonDataSetter.h"
#include "balloons/core/BalloonEffectDirection.h"
#include "balloons/core/BalloonMainMovement.h"
#include "balloons/core/BalloonTapHandler.h"
#include "engine/content/Template.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"

// The template's text; `tapFields` adds fields to the tap handler's, e.g. R"("isVoiceOvers": true)".
inline std::string BalloonTemplateJson(std::string_view tapFields = {}) {
    return std::string(R"({
  "name": "Balloon",
  "components": [
    {"type": "BalloonDataSetter", "fields": {"balloonSpriteRenderer": "Body", "threadSpriteRenderer": "Thread",
      "balloonTapHandler": ".", "balloonAttachmentSpriteRenderer": "Attachment", "balloonMainMovement": ".",
      "balloonEffectDirection": "."}},
    {"type": "BalloonTapHandler", "fields": {"attachmentGameobject": "Attachment")") +
           (tapFields.empty() ? "" : ", " + std::string(tapFields)) + R"(}},
    {"type": "BalloonMainMovement"},
    {"type": "BalloonEffectDirection"},
    {"type": "CircleCollider2D", "fields": {"radius": 0.6}}
  ],
  "children": [
    {"name": "Body", "components": [{"type": "SpriteRenderer"}]},
    {"name": "Thread", "position": [0, -1, 0], "components": [{"type": "SpriteRenderer"}]},
    {"name": "Attachment", "position": [0, -1.8, 0], "components": [{"type": "SpriteRenderer"}]}
  ]
})";
}

inline std::shared_ptr<engine::TemplateAsset> BalloonTemplate(std::string_view tapFields = {}) {
    return engine::ParseTemplate(BalloonTemplateJson(tapFields), "Balloon.template.json");
}

// The parts of a built balloon.
struct TestBalloon {
    engine::SceneObject* root = nullptr;
    BalloonDataSetter* setter = nullptr;
    BalloonTapHandler* tap = nullptr;
    BalloonMainMovement* move = nullptr;
    BalloonEffectDirection* sway = nullptr;
    engine::SpriteRenderer* body = nullptr;
    engine::SpriteRenderer* thread = nullptr;
    engine::SpriteRenderer* attachment = nullptr;

    // Null parts when `balloon` is null or not built from the template.
    static TestBalloon Of(engine::SceneObject* balloon) {
        TestBalloon b;
        if (!balloon) return b;
        const auto part = [balloon](const char* name) -> engine::SpriteRenderer* {
            engine::Transform* t = balloon->transform().Find(name);
            return t ? t->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
        };
        b.root = balloon;
        b.setter = balloon->GetComponent<BalloonDataSetter>();
        b.tap = balloon->GetComponent<BalloonTapHandler>();
        b.move = balloon->GetComponent<BalloonMainMovement>();
        b.sway = balloon->GetComponent<BalloonEffectDirection>();
        b.body = part("Body");
        b.thread = part("Thread");
        b.attachment = part("Attachment");
        return b;
    }
};
