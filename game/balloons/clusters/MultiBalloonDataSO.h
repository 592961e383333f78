#pragma once
// The looks and motion of a cluster game: the cluster template, the balloon sprites with their pop
// colours, the pictures the clusters carry with their colours, and how clusters travel and sway.
// Loaded from {"type":"MultiBalloonDataSO","fields":{...}}.
#include <memory>
#include <vector>

#include "balloons/core/BalloonData.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Assets.h"
#include "engine/content/Template.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

class MultiBalloonDataSO : public engine::DataAsset {
public:
    TOBBI_DATA_ASSET(MultiBalloonDataSO)

    std::shared_ptr<engine::TemplateAsset> multiBalloonPrefab;
    std::vector<std::shared_ptr<engine::Sprite>> balloonsSpriteArray;
    std::vector<engine::Color> popEffectColorArray;  // one per balloon sprite
    std::vector<std::shared_ptr<engine::Sprite>> randomAttachmentSpriteArray;
    std::vector<engine::Color> randomAttachmentColorArray;  // one per picture
    std::shared_ptr<engine::AudioClip> balloonPopAudio;
    float balloonPopEffectScale = 1;
    bool canBalloonsMove = false;
    float balloonsMoveSpeed = 2;
    BalloonMoveDirection balloonsMoveDirection = BalloonMoveDirection::Top;
    bool isShowBalloonEffect = false;
    bool canShowEffect = true;
    float balloonEffectAmplitude = 0.5f;
    float balloonEffectSpeed = 1;
    BalloonEffectType balloonEffectType = BalloonEffectType::Vertical;

    void Fields(engine::FieldVisitor& v) override;
};
