#pragma once
// Dresses a balloon: passes the values a spawner resolved from a data entry on to the balloon's
// renderers, its tap handler, its travel and its sway. Every operation quietly skips a part the
// template lacks.
#include <memory>
#include <vector>

#include "balloons/core/BalloonData.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

class BalloonTapHandler;
class BalloonMainMovement;
class BalloonEffectDirection;

class BalloonDataSetter : public engine::Component {
public:
    TOBBI_COMPONENT(BalloonDataSetter)

    // Set on the template.
    engine::Ref<engine::SpriteRenderer> balloonSpriteRenderer;
    engine::Ref<engine::SpriteRenderer> threadSpriteRenderer;
    engine::Ref<BalloonTapHandler> balloonTapHandler;
    engine::Ref<engine::SpriteRenderer> balloonAttachmentSpriteRenderer;
    engine::Ref<BalloonMainMovement> balloonMainMovement;
    engine::Ref<BalloonEffectDirection> balloonEffectDirection;
    std::vector<engine::Ref<engine::SpriteRenderer>> balloonOtherSpriteRenderersToGetColored;
    // Recorded at spawn time for game logic.
    std::shared_ptr<engine::Sprite> separateBalloonSprite;
    engine::Color balloonColor{1, 1, 1, 1};
    engine::Color balloonPopEffectColor{1, 1, 1, 1};

    void Fields(engine::FieldVisitor& v) override;

    // A missing sprite (or body renderer) keeps the template's sprite.
    void SetBalloonSprite(const std::shared_ptr<engine::Sprite>& sprite);
    void SetSeparateBalloonSprite(const std::shared_ptr<engine::Sprite>& sprite) { separateBalloonSprite = sprite; }
    std::shared_ptr<engine::Sprite> GetSeparateBalloonSprite() const { return separateBalloonSprite; }
    // Always recorded; the body is tinted only when `show`.
    void SetBalloonColor(engine::Color color, bool show);
    void SetBalloonsOthersSpriteRendererColor(engine::Color color);
    // Recorded only when there is a tap handler to take it.
    void SetBalloonPopEffectColor(engine::Color color);
    void SetBalloonPopEffectScale(float scale);
    void SetBalloonPopAudio(const std::shared_ptr<engine::AudioClip>& clip);
    // No sprite hides the attachment; a sprite shows it. Needs the attachment renderer and the tap handler.
    void SetBalloonAttachmentSprite(const std::shared_ptr<engine::Sprite>& sprite);
    // Body at n, thread at n - 1.
    void SetSortingOrder(int n);
    void SetBalloonMovementData(bool canMove, BalloonMoveDirection direction, float speed);
    void SetBalloonMoveSpeedOnly(float speed);
    // With canEffect the balloon's current local position becomes the sway reference, so call it
    // after the balloon has been placed.
    void SetBalloonEffectData(bool canEffect, BalloonEffectType type, float speed, float amplitude);

    std::shared_ptr<engine::Sprite> GetBalloonSprite() const;
    BalloonTapHandler* GetBalloonTapHandler() const { return balloonTapHandler.get(); }
    engine::Color GetBalloonColor() const { return balloonColor; }
    engine::Color GetBalloonPopEffectColor() const { return balloonPopEffectColor; }
};
