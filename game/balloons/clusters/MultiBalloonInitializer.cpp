/*
 * Runs one cluster from its dressing to its removal. The spawner first hands it sprites, colours,
 * sound and motion, which it passes on to the tap handlers, the movement and the sway. Each popped
 * balloon then calls AttachmentLogic, which starts a delayed turn and raises attachmentCounter.
 * That counter against the length of multiBalloonsData decides when the cluster is finished. The
 * last pop frees the picture, asks the spawner for new clusters and schedules this one's removal.
 */
#include "balloons/clusters/MultiBalloonInitializer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/CustomExtensions.h"
#include "app/PluginManager.h"
#include "balloons/clusters/AttachmentScript.h"
#include "balloons/clusters/MultiBalloonSpawnner.h"
#include "balloons/clusters/MultiBalloonTapHandler.h"
#include "balloons/core/BalloonEffectDirection.h"
#include "balloons/core/BalloonMainMovement.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "screens/GameScreenHandler.h"

void MultiBalloonData::Fields(engine::FieldVisitor& v) {
    v("visualsTransform", visualsTransform);
    v("visualSR", visualSR);
}

void MultiBalloonInitializer::Fields(engine::FieldVisitor& v) {
    v("multiBalloonsData", multiBalloonsData);
    v("randomAttachmentSR", randomAttachmentSR);
    v("randomAttachmentColor", randomAttachmentColor);
    v("balloonMainMovement", balloonMainMovement);
    v("balloonEffectDirection", balloonEffectDirection);
    v("popEffectPrefab", popEffectPrefab);
    v("attachmentGameobject", attachmentGameobject);
    v("attachmentCounter", attachmentCounter);
    v("popAudio", popAudio);
    v("popEffectScaleFactor", popEffectScaleFactor);
    v("BalloonsHolderParent", BalloonsHolderParent);
    v("attachmentRotationTime", attachmentRotationTime);
    v("attachmentSelfDestroyTime", attachmentSelfDestroyTime);
    v("randomSelectedTransform", randomSelectedTransform);
    v("isPopAudioFromGameScreenHandler", isPopAudioFromGameScreenHandler);
}

void MultiBalloonInitializer::RuntimeState(engine::StateWriter& w) const {
    w.Count("popped", attachmentCounter);
    w.Count("balloons", GetMultiBalloonDataLength());
    // Finished means the counter has reached the list length, so a cluster with an empty list
    // reports finished from the start.
    w.Flag("finished", IsFinished());
}

// --- dressing --------------------------------------------------------------------------------------

void MultiBalloonInitializer::GenerateBalloons(const std::vector<std::shared_ptr<engine::Sprite>>& sprites,
                                               const std::vector<engine::Color>& colours) {
    for (size_t i = 0; i < multiBalloonsData.size(); ++i) {
        const MultiBalloonData& balloon = multiBalloonsData[i];
        engine::SpriteRenderer* body = balloon.visualSR.get();
        // A missing or null sprite keeps the template's picture, but the colour and the burst
        // position below are still set.
        if (body && i < sprites.size() && sprites[i]) body->sprite = sprites[i];
        engine::SceneObject* visuals = balloon.visualsTransform.get();
        auto* tap = visuals ? visuals->GetComponent<MultiBalloonTapHandler>() : nullptr;
        if (!tap) continue;
        if (i < colours.size()) tap->SetPopEffectColor(colours[i]);
        // The burst starts at the object that draws the balloon, which need not be the one
        // carrying the tap handler. Without a body the handler keeps the position it had.
        if (body) tap->SetPopEffectSpawnPos(&body->gameObject());
    }
}

void MultiBalloonInitializer::GenerateAttachment(const std::shared_ptr<engine::Sprite>& sprite, engine::Color colour) {
    if (randomAttachmentSR && sprite) randomAttachmentSR->sprite = sprite;
    // Taken even when the sprite is null. DropAttachment hands it to the picture's
    // AttachmentScript after the last pop.
    randomAttachmentColor = colour;
}

void MultiBalloonInitializer::SetBalloonMovementData(bool canMove, BalloonMoveDirection direction, float speed) {
    if (BalloonMainMovement* travel = balloonMainMovement.get()) {
        travel->SetBalloonMoveDirection(direction);
        travel->SetBalloonSpeed(speed);
        // Travel is switched last, so direction and speed are already in place when it is allowed.
        travel->SetCanMove(canMove);
    }
}

void MultiBalloonInitializer::SetBalloonEffectData(bool canEffect, BalloonEffectType type, float speed,
                                                   float amplitude) {
    if (BalloonEffectDirection* sway = balloonEffectDirection.get()) {
        sway->SetBalloonEffectType(type);
        sway->SetBalloonEffectSpeed(speed);
        sway->SetBalloonEffectAmplitude(amplitude);
        sway->SetCanEffect(canEffect);
    }
}

engine::Vec3 MultiBalloonInitializer::GetRandomBalloonTransformPos() {
    std::vector<engine::SceneObject*> balloons;
    // Balloons already marked for destruction are left out, so the finger is not sent to one that
    // is about to vanish.
    for (const MultiBalloonData& b : multiBalloonsData)
        if (b.visualsTransform && !b.visualsTransform->IsDestroyRequested()) balloons.push_back(b.visualsTransform.get());
    if (balloons.empty()) {
        // Clearing the old choice makes GetRandomBalloonTransform return null, which tells CoStart
        // to show no finger.
        randomSelectedTransform = nullptr;
        return transform().position();
    }
    engine::SceneObject* chosen =
        balloons[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(balloons.size())))];
    randomSelectedTransform = chosen;
    const engine::Transform& t = chosen->transform();
    // Follows the balloon's own tilt: an upright, unrotated balloon at (2, 1) gives (2, 2.65),
    // while a tilted one moves the point sideways too.
    return t.position() + t.up() * TUTORIAL_REACH;
}

// --- sound -----------------------------------------------------------------------------------------

void MultiBalloonInitializer::SetPopAudio(std::shared_ptr<engine::AudioClip> clip) {
    GameScreenHandler* screen = GameScreenHandler::Instance;
    popAudio = isPopAudioFromGameScreenHandler && screen ? screen->randomPopAudioClip : std::move(clip);
}

void MultiBalloonInitializer::PlayPopAudio() {
    if (PluginManager::Instance && popAudio) PluginManager::Instance->PlaySound(popAudio);
}

void MultiBalloonInitializer::SetAttachmentGO(bool active) {
    if (attachmentGameobject) attachmentGameobject->SetActive(active);
}

bool MultiBalloonInitializer::GetAttachmentGoStatus() const {
    return attachmentGameobject && attachmentGameobject->activeSelf();
}

// --- after a pop -----------------------------------------------------------------------------------

void MultiBalloonInitializer::AttachmentLogic() {
    // The popped balloon is not yet marked for destruction here, because PlayPopEffect destroys it
    // after this call. The routine therefore waits before it counts what is left.
    StartRoutine(AttachmentRotationLogic());
    ++attachmentCounter;
    // Equality lets the ending run once: with three balloons the first two pops return here and
    // the third goes on.
    if (attachmentCounter != GetMultiBalloonDataLength()) return;
    DropAttachment();
    // The routine runs on the spawner because this cluster is about to be destroyed. The new
    // clusters come 0.1 seconds before this one goes, and UnfinishedClusterAt already treats its
    // place as free because IsFinished is true.
    if (MultiBalloonSpawnner* spawner = MultiBalloonSpawnner::instance.get())
        spawner->StartRoutine(spawner->GenerateGameData(NEXT_CLUSTERS_DELAY));
    engine().Destroy(&gameObject(), CLUSTER_REMOVAL_DELAY);
}

void MultiBalloonInitializer::DropAttachment() {
    engine::SceneObject* attachment = attachmentGameobject.get();
    if (!attachment) return;
    // Moved out of the cluster first, or the picture would be destroyed with it after
    // CLUSTER_REMOVAL_DELAY instead of living for attachmentSelfDestroyTime.
    attachment->transform().SetParent(transform().parent(), true);
    if (auto* food = attachment->GetComponent<AttachmentScript>())
        food->SetAttachmentColor(randomAttachmentColor);
    else
        engine::log::Error("MultiBalloonInitializer: the attachment of '" + gameObject().Path() +
                           "' has no AttachmentScript");
    // The rigid body puts the picture under physics so that it can fall. This happens even when
    // the AttachmentScript is missing.
    CustomExtensions::GetOrAddComponent<engine::Rigidbody2D>(*attachment);
    engine().Destroy(attachment, attachmentSelfDestroyTime);
}

// After fmod the size is below 360, so one correction is enough: 350 becomes -10, -190 becomes
// 170, and -180 becomes 180.
float MultiBalloonInitializer::NormalizedAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);  // (-360, 360)
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

// Sorts the holder's direct children by string side and gathers the size of their tilts. Without a
// holder all counts stay zero, which AttachmentRotationAngle turns into 0.
MultiBalloonInitializer::RemainingBalloons MultiBalloonInitializer::CountRemainingBalloons() const {
    RemainingBalloons r;
    engine::SceneObject* holder = BalloonsHolderParent.get();
    if (!holder) return r;
    for (const auto& child : holder->children()) {
        if (child->IsDestroyRequested()) continue;
        const auto* tap = child->GetComponent<MultiBalloonTapHandler>();
        if (!tap) continue;
        // The angle is local, so it is the balloon's tilt within the holder. The sign is dropped
        // because the string side decides the direction: 330 and 30 both count as 30.
        const float angle = std::abs(NormalizedAngle(child->transform().localEulerAngles().z));
        switch (tap->balloonStringType) {
            case MultiBalloonTapHandler::BalloonStringType::left:
                ++r.left;
                r.leftSum += angle;
                r.leftMax = std::max(r.leftMax, angle);
                break;
            case MultiBalloonTapHandler::BalloonStringType::right:
                ++r.right;
                r.rightSum += angle;
                r.rightMax = std::max(r.rightMax, angle);
                break;
            case MultiBalloonTapHandler::BalloonStringType::center:
                // Centre balloons are only counted; their tilt plays no part in the turn.
                ++r.center;
                break;
        }
    }
    return r;
}

// Right-hand balloons turn the cluster to a positive angle and left-hand ones to a negative angle.
// A centre balloon weakens a one-sided turn but changes nothing when both sides are present.
float MultiBalloonInitializer::AttachmentRotationAngle(const RemainingBalloons& r) {
    const bool centre = r.center > 0;
    if (r.right >= 1 && r.left == 0) {
        if (r.right == 1) {
            engine::log::Info("here_1");
            // One right balloon tilted by 30 gives 30, or 15 when a centre balloon shares the
            // picture.
            return centre ? r.rightMax * 0.5f : r.rightMax;
        }
        engine::log::Info("here_1_C");
        // Tilts of 20 and 40 give their average, 30. With a centre balloon only the larger counts,
        // divided by the number on that side: 40 / 2 = 20.
        return (centre ? r.rightMax : r.rightSum) / static_cast<float>(r.right);
    }
    // Mirrors the right-hand case with the sign reversed, so a single left balloon tilted by 30
    // gives -30.
    if (r.left >= 1 && r.right == 0) {
        if (r.left == 1) {
            engine::log::Info("here_2");
            return centre ? -r.leftMax * 0.5f : -r.leftMax;
        }
        engine::log::Info("here_2_C");
        return -(centre ? r.leftMax : r.leftSum) / static_cast<float>(r.left);
    }
    if (r.left >= 1 && r.right >= 1) {
        engine::log::Info("here_3");
        // A quarter of the difference, turned towards the heavier side's sign: left 30 and right
        // 10 give -5, and equal sums give 0.
        const float z = std::abs(r.leftSum - r.rightSum) / 4;
        return r.leftSum > r.rightSum ? -z : z;
    }
    // Only centre balloons are left, or none, so the cluster returns to upright.
    return 0;
}

engine::Routine MultiBalloonInitializer::AttachmentRotationLogic() {
    co_await engine::Seconds(TURN_DELAY);
    const float z = AttachmentRotationAngle(CountRemainingBalloons());
    // The angle is worked out afresh from the remaining balloons and is a target, not an addition
    // to the present turn.
    engine::DoLocalRotate(transform(), {0, 0, z}, attachmentRotationTime);
}

TOBBI_REGISTER_COMPONENT(MultiBalloonInitializer);
