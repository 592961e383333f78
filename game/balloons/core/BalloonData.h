#pragma once
// One entry of a balloon data set: how one balloon looks, sounds, travels and sways. Every value
// only counts when its override flag is set; otherwise the set's value applies (see
// BalloonEntryResolver.h for the rules).
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

// Stored as 32-bit integers in the data files. They are also reachable as
// BalloonDataSO::BalloonMoveDirection and BalloonDataSO::BalloonEffectType.
enum class BalloonMoveDirection : int32_t {
    Top = 0,     // the balloon's own up axis
    Bottom = 1,  // minus its up axis
    Left = 2,    // minus its right axis
    Right = 3,   // its right axis
};

enum class BalloonEffectType : int32_t {
    Vertical = 0,    // the height swings about the reference, x is left alone
    Horizontal = 1,  // x swings about the reference, the height is left alone
};

struct BalloonData {
    bool overRideBalloonSprite = false;
    std::shared_ptr<engine::Sprite> balloonSprite;
    bool overRideSeparateBalloonForAnyPurpose = false;
    std::shared_ptr<engine::Sprite> separateBalloonSprite;
    bool isOwnBalloonColor = false;
    engine::Color balloonColor{1, 1, 1, 1};
    bool showBalloonColor = false;
    bool overRideAttachment = false;
    std::shared_ptr<engine::Sprite> balloonAttachmentSprite;  // none hides the attachment
    bool overRideBalloonPopAudio = false;
    std::shared_ptr<engine::AudioClip> balloonPopAudio;
    bool overRideBalloonPopEffectColor = false;
    engine::Color balloonPopEffectColor{1, 1, 1, 1};
    bool overRideBalloonPopEffectScale = false;
    float balloonPopEffectScale = 1;
    bool overRideBalloonMovement = false;  // when set the balloon always travels, even at speed 0
    float balloonMoveSpeed = 2;
    BalloonMoveDirection balloonMoveDirection = BalloonMoveDirection::Top;
    bool overRideBalloonEffectType = false;  // when set isShowBalloonEffect comes from here too
    bool isShowBalloonEffect = false;
    float balloonEffectAmplitude = 0.5f;
    float balloonEffectSpeed = 1;
    BalloonEffectType balloonEffectType = BalloonEffectType::Vertical;

    void Fields(engine::FieldVisitor& v);
};
