/*
 * Turns a press on a balloon into one pop: the tutorial finger goes away, the sounds play, a burst
 * appears, the attachment drops and the balloon is destroyed. The effect can also be started
 * without a touch, as BalloonSpawnner does when it clears the screen, and then no sound plays.
 * Sounds are taken from fields at the moment of the press, so the audio setters have to run before
 * it.
 */
#include "balloons/core/BalloonTapHandler.h"

#include "app/CustomExtensions.h"
#include "app/PluginManager.h"
#include "balloons/core/BalloonSpawnner.h"
#include "balloons/core/DroppedAttachment.h"
#include "balloons/core/ParticleColorHandler.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "screens/GameScreenHandler.h"

void BalloonTapHandler::Fields(engine::FieldVisitor& v) {
    v("canClick", canClick);
    v("popEffectPrefab", popEffectPrefab);
    v("attachmentGameobject", attachmentGameobject);
    v("popEffectColor", popEffectColor);
    v("popAudio", popAudio);
    v("popEffectScaleFactor", popEffectScaleFactor);
    v("isPopAudioFromGameScreenHandler", isPopAudioFromGameScreenHandler);
    v("isVoiceOvers", isVoiceOvers);
    v("voiceOverPopAudio", voiceOverPopAudio);
    v.Method("PlayPopSound", [this] { PlayPopSound(); });
    v.Method("PlayPopEffect", [this] { PlayPopEffect(); });
    v.Method("DestroyBalloon", [this] { DestroyBalloon(); });
    v.Method("SetAttachmentGO", [this](bool value) { SetAttachmentGO(value); });
}

void BalloonTapHandler::OnEnable() {
    // Through the virtual reactions, so a game balloon's overrides get the touches.
    _clickToken = OnClick.Subscribe([this](engine::SceneObject* o, engine::Vec3 p) { OnPointerClick(o, p); });
    _downToken = OnDown.Subscribe([this](engine::SceneObject* o, engine::Vec3 p) { OnPointerDown(o, p); });
    _upToken = OnUp.Subscribe([this](engine::SceneObject* o, engine::Vec3 p) { OnPointerUp(o, p); });
    _enterToken = OnEnter.Subscribe([this](engine::SceneObject* o, engine::Vec3 p) { OnPointerEnter(o, p); });
}

void BalloonTapHandler::OnDisable() {
    // Without this, each disable and enable would add another set of subscriptions and one touch
    // would be handled several times.
    OnClick.Unsubscribe(_clickToken);
    OnDown.Unsubscribe(_downToken);
    OnUp.Unsubscribe(_upToken);
    OnEnter.Unsubscribe(_enterToken);
}

void BalloonTapHandler::OnPointerDown(engine::SceneObject*, engine::Vec3) {
    // Two fingers landing together reach here twice: only the first pops.
    if (!canClick) return;
    // Any press that pops counts as having understood the hint, even on a balloon the finger does
    // not point at.
    if (BalloonSpawnner* spawner = BalloonSpawnner::Instance.get()) spawner->HideTutoMethod();
    // Cleared before the sound and effect, so a further press finds the balloon already locked.
    canClick = false;
    PlayPopSound();
    PlayPopEffect();
}

// Only the press pops a plain balloon; these stay empty for game balloons to override.
void BalloonTapHandler::OnPointerUp(engine::SceneObject*, engine::Vec3) {}
void BalloonTapHandler::OnPointerClick(engine::SceneObject*, engine::Vec3) {}
void BalloonTapHandler::OnPointerEnter(engine::SceneObject*, engine::Vec3) {}

void BalloonTapHandler::PlayPopSound() {
    PluginManager* facade = PluginManager::Instance;
    if (!facade) return;
    if (popAudio) facade->PlaySound(popAudio);
    // Played in addition to the pop sound, without waiting for it to end.
    if (isVoiceOvers && voiceOverPopAudio) facade->PlaySound(voiceOverPopAudio);
}

void BalloonTapHandler::PlayPopEffect() {
    // Separate from canClick, because DestroyAllBalloons comes here without a press. A second call
    // before the balloon is gone would otherwise make another burst.
    if (_popped) return;
    _popped = true;
    if (popEffectPrefab) {
        engine::SceneObject* effect = engine::Instantiate(*popEffectPrefab, transform().position(), {0, 0, 0});
        if (effect) {
            const float s = popEffectScaleFactor;
            // Replaces the template's own scale: a factor of 2 gives 2 on all axes, whatever the
            // template had.
            effect->transform().SetLocalScale({s, s, s});
            if (auto* tint = effect->GetComponent<ParticleColorHandler>()) tint->SetColor(popEffectColor);
        }
    } else {
        // Only the burst is lost; the attachment still drops and the balloon still goes.
        engine::log::Error("BalloonTapHandler: '" + gameObject().Path() + "' has no pop effect template");
    }
    // Has to come before the destruction, or the attachment would go with the balloon as its
    // child.
    if (attachmentGameobject) AttachmentLogic();
    DestroyBalloon();
}

void BalloonTapHandler::AttachmentLogic() {
    engine::SceneObject* attachment = attachmentGameobject.get();
    // An attachment that is not visible stays on the balloon and disappears with it.
    if (!attachment || !attachment->activeInHierarchy()) return;
    // Out of the balloon, where it hangs now, and let it fall.
    attachment->transform().SetParent(transform().parent(), true);
    // An attachment that already has either component keeps it and does not get a second one.
    CustomExtensions::GetOrAddComponent<engine::Rigidbody2D>(*attachment);
    CustomExtensions::GetOrAddComponent<DroppedAttachment>(*attachment);
}

void BalloonTapHandler::DestroyBalloon() { engine().Destroy(&gameObject()); }

void BalloonTapHandler::SetPopAudio(std::shared_ptr<engine::AudioClip> clip) {
    // Without a game screen (the home view's balloons) the entry's own clip is the pop sound.
    GameScreenHandler* screen = GameScreenHandler::Instance;
    popAudio = isPopAudioFromGameScreenHandler && screen ? screen->randomPopAudioClip : clip;
    // The entry's clip becomes the voice-over even when the pop sound comes from the game screen.
    // The move must stay last, since the line above may still need the clip.
    if (isVoiceOvers) voiceOverPopAudio = std::move(clip);
}

void BalloonTapHandler::SetPopAudioWithoutData() {
    // Without a game screen, or with the flag off, popAudio keeps the clip it already has.
    if (isPopAudioFromGameScreenHandler && GameScreenHandler::Instance)
        popAudio = GameScreenHandler::Instance->randomPopAudioClip;
}

void BalloonTapHandler::SetAttachmentGO(bool active) {
    if (attachmentGameobject) attachmentGameobject->SetActive(active);
}

bool BalloonTapHandler::GetAttachmentGoStatus() const {
    // Reports the attachment's own switch, so it can be true under an inactive balloon, whereas
    // AttachmentLogic also requires the parents to be active.
    return attachmentGameobject && attachmentGameobject->activeSelf();
}

TOBBI_REGISTER_COMPONENT(BalloonTapHandler);
