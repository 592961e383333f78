#pragma once
// How one entry of a balloon data set is resolved against its set, property by property: the
// entry's value when it overrides, else the set-wide value when the set asks for it, else a
// default or nothing at all. Spawners apply the results through BalloonDataSetter in the order of
// the functions below; ApplyLook, ApplyMovement and ApplyEffect do that for the plain case.
#include <memory>
#include <optional>

#include "balloons/core/BalloonData.h"
#include "balloons/core/BalloonDataSO.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

class BalloonDataSetter;

struct BalloonColorChoice {
    engine::Color color;
    bool show = false;
};

// apply false: leave the template's attachment as it is. apply true with no sprite: hide it.
struct BalloonAttachmentChoice {
    bool apply = false;
    std::shared_ptr<engine::Sprite> sprite;
};

struct BalloonMovementChoice {
    bool canMove = false;
    BalloonMoveDirection direction = BalloonMoveDirection::Top;
    float speed = 0;
};

struct BalloonEffectChoice {
    bool canEffect = false;
    BalloonEffectType type = BalloonEffectType::Horizontal;
    float speed = 0;
    float amplitude = 0;
};

struct BalloonEntryResolver {
    // 1. Entry's, else the set's when isSamePopEffectColorForAll, else opaque white.
    static engine::Color PopEffectColor(const BalloonDataSO& set, const BalloonData& entry);
    // 2. Entry's, else the set's when isSameBalloonSpriteForAll, else none (the template's stays).
    static std::shared_ptr<engine::Sprite> BalloonSprite(const BalloonDataSO& set, const BalloonData& entry);
    // 3. Entry's, else the set's when isSameSeparateBalloonForAnyPurpose, else none.
    static std::shared_ptr<engine::Sprite> SeparateBalloonSprite(const BalloonDataSO& set, const BalloonData& entry);
    // 4. Entry's colour and show flag, else the set's when isSameBalloonColorForAll, else nothing.
    static std::optional<BalloonColorChoice> BalloonColor(const BalloonDataSO& set, const BalloonData& entry);
    // 6. Entry's when it overrides, else the set's.
    static float PopEffectScale(const BalloonDataSO& set, const BalloonData& entry);
    // 7. Entry's clip when it overrides (even none), else the set's clip when it has one, else
    // nothing (nullopt: leave the tap handler's sound alone).
    static std::optional<std::shared_ptr<engine::AudioClip>> PopAudio(const BalloonDataSO& set,
                                                                     const BalloonData& entry);
    // 8. Entry's when it overrides; else, with hasRandomAttachments, a non-repeating pick from the
    // set's attachments (recorded in the set's history); else nothing. A random attachment from a
    // set without attachment sprites writes an error line and applies nothing.
    static BalloonAttachmentChoice Attachment(BalloonDataSO& set, const BalloonData& entry);
    // 9. Entry's (always travelling), else the set's when canBalloonsMove, else off / Top / 0.
    static BalloonMovementChoice Movement(const BalloonDataSO& set, const BalloonData& entry);
    // 10. Entry's (including its on/off), else the set's when isShowBalloonEffect, else
    // off / Horizontal / 0 / 0.
    static BalloonEffectChoice Effect(const BalloonDataSO& set, const BalloonData& entry);

    // Steps 1, 2, 4, 5 (the other renderers take the pop effect colour), 6, 7 and 8, in order.
    static void ApplyLook(BalloonDataSO& set, const BalloonData& entry, BalloonDataSetter& setter);
    static void ApplyMovement(const BalloonMovementChoice& movement, BalloonDataSetter& setter);
    // Call after the balloon has been placed: its position becomes the sway reference.
    static void ApplyEffect(const BalloonEffectChoice& effect, BalloonDataSetter& setter);
};
