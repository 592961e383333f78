#pragma once
// A balloon data set: set-wide looks and motion plus the entries a spawner picks from. Loaded from
// {"type":"BalloonDataSO","fields":{...}}.
#include <memory>
#include <string>
#include <vector>

#include "balloons/core/BalloonData.h"
#include "engine/content/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/content/Template.h"

class BalloonDataSO : public engine::DataAsset {
public:
    TOBBI_DATA_ASSET(BalloonDataSO)

    using BalloonMoveDirection = ::BalloonMoveDirection;
    using BalloonEffectType = ::BalloonEffectType;

    std::shared_ptr<engine::TemplateAsset> balloonPrefab;
    bool isSameBalloonSpriteForAll = false;
    std::shared_ptr<engine::Sprite> balloonSprite;
    bool isSameSeparateBalloonForAnyPurpose = false;
    std::shared_ptr<engine::Sprite> separateBalloonSprite;
    bool isSameBalloonColorForAll = false;
    engine::Color balloonColor{0, 0, 0, 0};
    bool showBalloonColor = false;
    bool isSamePopEffectColorForAll = false;
    engine::Color balloonPopEffectColor{1, 1, 1, 1};
    bool hasRandomAttachments = false;
    std::vector<std::shared_ptr<engine::Sprite>> randomAttachmentSpriteArray;
    // Run-time history of attachment picks; it lives with the loaded asset, so it carries over
    // from game to game and is never cleared at a game's start.
    std::vector<int> usedRandomAttachmentIndexSet;
    int lastElementsRelaxationForAttachments = 3;
    bool canBalloonsMove = false;
    float balloonsMoveSpeed = 2;
    BalloonMoveDirection balloonsMoveDirection = BalloonMoveDirection::Top;
    bool isShowBalloonEffect = false;
    float balloonEffectAmplitude = 0.5f;
    float balloonEffectSpeed = 1;
    BalloonEffectType balloonEffectType = BalloonEffectType::Vertical;
    std::shared_ptr<engine::AudioClip> balloonPopAudio;
    float balloonPopEffectScale = 1;
    std::vector<BalloonData> balloonData;

    void Fields(engine::FieldVisitor& v) override;

    int EntryCount() const { return static_cast<int>(balloonData.size()); }
    // The entry at `index`; null, after one error line, when the set has no entry there (an empty
    // set included), so a spawner can skip the balloon instead of crashing.
    const BalloonData* GetBalloonData(int index) const;
    // A non-repeating random entry drawn with the caller's history and window (see
    // RandomFromListGetter); null, after one error line, when the set has no entries.
    const BalloonData* PickBalloonData(std::vector<int>& history, int lastElementsRelaxation) const;

    // Why a spawner holding `set` can make no balloon ("has no balloon data set", ...), or "" when it
    // can: the one wording every spawner reports.
    static std::string SpawnProblem(const BalloonDataSO* set);
};
