#pragma once
// The plain balloon's touch and pop: the first finger to land on the balloon pops it once, with
// the pop sound (and the entry's voice-over when asked), a tinted particle burst, and the picture
// on its string dropping away. Game balloons derive from it and override the pointer reactions.
#include <memory>

#include "balloons/core/PointerClickHandler.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/content/Template.h"

class BalloonTapHandler : public PointerClickHandler {
public:
    TOBBI_COMPONENT(BalloonTapHandler)

    bool canClick = true;
    std::shared_ptr<engine::TemplateAsset> popEffectPrefab;
    engine::Ref<engine::SceneObject> attachmentGameobject;
    engine::Color popEffectColor{0, 0, 1, 1};
    std::shared_ptr<engine::AudioClip> popAudio;
    float popEffectScaleFactor = 1;
    bool isPopAudioFromGameScreenHandler = true;
    bool isVoiceOvers = false;
    std::shared_ptr<engine::AudioClip> voiceOverPopAudio;

    void Fields(engine::FieldVisitor& v) override;

    // Wire the pointer events to the reactions below (and unwire them).
    void OnEnable() override;
    void OnDisable() override;

    // The engine's notifications stay reachable beside the reactions of the same names.
    using PointerClickHandler::OnPointerClick;
    using PointerClickHandler::OnPointerDown;
    using PointerClickHandler::OnPointerEnter;
    using PointerClickHandler::OnPointerUp;
    // Pops the balloon on the first contact; the others do nothing here.
    virtual void OnPointerDown(engine::SceneObject* selected, engine::Vec3 position);
    virtual void OnPointerUp(engine::SceneObject* selected, engine::Vec3 position);
    virtual void OnPointerClick(engine::SceneObject* selected, engine::Vec3 position);
    virtual void OnPointerEnter(engine::SceneObject* selected, engine::Vec3 position);

    void PlayPopSound();
    // Burst, drop and removal; a balloon bursts once, however many paths ask.
    void PlayPopEffect();
    // Lets an active attachment fall from where it hangs.
    void AttachmentLogic();
    void DestroyBalloon();

    void SetPopEffectColor(engine::Color color) { popEffectColor = color; }
    void SetPopEffectScale(float scale) { popEffectScaleFactor = scale; }
    // The visit's pop sound (or `clip` when this balloon pops with its own), and `clip` as the
    // voice-over when the balloon speaks.
    void SetPopAudio(std::shared_ptr<engine::AudioClip> clip);
    void SetPopAudioWithoutData();
    void SetAttachmentGO(bool active);
    bool GetAttachmentGoStatus() const;

    bool HasPopped() const { return _popped; }

private:
    int _clickToken = 0, _downToken = 0, _upToken = 0, _enterToken = 0;
    bool _popped = false;
};
