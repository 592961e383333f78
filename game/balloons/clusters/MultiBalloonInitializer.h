#pragma once
// The root of one cluster: several balloons whose strings meet at one picture (the attachment).
// It dresses the balloons and the picture, plays the cluster's pop, turns the cluster after each pop
// so the picture hangs under the balloons that are left, and lets the picture fall after the last.
#include <memory>
#include <vector>

#include "balloons/core/BalloonData.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

class BalloonMainMovement;
class BalloonEffectDirection;

// One balloon of a cluster.
struct MultiBalloonData {
    engine::Ref<engine::SceneObject> visualsTransform;  // carries the balloon's MultiBalloonTapHandler
    engine::Ref<engine::SpriteRenderer> visualSR;

    void Fields(engine::FieldVisitor& v);
};

class MultiBalloonInitializer : public engine::Component {
public:
    TOBBI_COMPONENT(MultiBalloonInitializer)

    std::vector<MultiBalloonData> multiBalloonsData;
    engine::Ref<engine::SpriteRenderer> randomAttachmentSR;
    engine::Color randomAttachmentColor{1, 1, 1, 1};
    engine::Ref<BalloonMainMovement> balloonMainMovement;
    engine::Ref<BalloonEffectDirection> balloonEffectDirection;
    std::shared_ptr<engine::TemplateAsset> popEffectPrefab;
    engine::Ref<engine::SceneObject> attachmentGameobject;
    int attachmentCounter = 0;
    std::shared_ptr<engine::AudioClip> popAudio;
    float popEffectScaleFactor = 1;
    engine::Ref<engine::SceneObject> BalloonsHolderParent;
    float attachmentRotationTime = 0.5f;
    float attachmentSelfDestroyTime = 6;
    engine::Ref<engine::SceneObject> randomSelectedTransform;
    bool isPopAudioFromGameScreenHandler = true;

    // Seconds after the last pop: the new clusters come, then the finished one goes.
    static constexpr float NEXT_CLUSTERS_DELAY = 1.5f;
    static constexpr float CLUSTER_REMOVAL_DELAY = 1.6f;
    // The turn waits this long, so the popped balloon is gone when the rest are counted.
    static constexpr float TURN_DELAY = 0.1f;
    // How far along its up axis from a balloon's origin the tutorial finger points.
    static constexpr float TUTORIAL_REACH = 1.65f;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;

    // Balloon i takes sprites[i] and colours[i]; the lists are as long as the cluster (shorter
    // lists leave the balloons past their end as the template has them).
    void GenerateBalloons(const std::vector<std::shared_ptr<engine::Sprite>>& sprites,
                          const std::vector<engine::Color>& colours);
    void GenerateAttachment(const std::shared_ptr<engine::Sprite>& sprite, engine::Color colour);
    engine::Color GetRandomAttachmentColor() const { return randomAttachmentColor; }
    void SetBalloonMovementData(bool canMove, BalloonMoveDirection direction, float speed);
    void SetBalloonEffectData(bool canEffect, BalloonEffectType type, float speed, float amplitude);
    // A random balloon, remembered in randomSelectedTransform; its world position plus
    // TUTORIAL_REACH along its up axis (the cluster's own position when it has no balloon).
    engine::Vec3 GetRandomBalloonTransformPos();
    engine::SceneObject* GetRandomBalloonTransform() const { return randomSelectedTransform.get(); }
    // After each pop: turn, count, and after the last one let the picture fall.
    void AttachmentLogic();
    void SetPopEffectScale(float scale) { popEffectScaleFactor = scale; }
    // The visit's pop sound when isPopAudioFromGameScreenHandler and there is a game screen, else `clip`.
    void SetPopAudio(std::shared_ptr<engine::AudioClip> clip);
    void PlayPopAudio();
    void SetAttachmentGO(bool active);
    bool GetAttachmentGoStatus() const;
    int GetMultiBalloonDataLength() const { return static_cast<int>(multiBalloonsData.size()); }
    // Every balloon has been popped (the cluster is on its way out).
    bool IsFinished() const { return attachmentCounter >= GetMultiBalloonDataLength(); }

    // What the balloons left over say about the cluster's turn (angles in degrees, each the size of
    // one balloon's tilt).
    struct RemainingBalloons {
        int left = 0, right = 0, center = 0;
        float leftSum = 0, leftMax = 0, rightSum = 0, rightMax = 0;
    };
    // The angle about z the cluster turns to for the balloons left.
    static float AttachmentRotationAngle(const RemainingBalloons& remaining);
    // A rotation in degrees brought into (-180, 180].
    static float NormalizedAngle(float degrees);
    RemainingBalloons CountRemainingBalloons() const;

private:
    engine::Routine AttachmentRotationLogic();
    void DropAttachment();
};
