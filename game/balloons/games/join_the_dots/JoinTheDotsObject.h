#pragma once
// The root of one join-the-dots picture. By child index: 0 the dots (in joining order), 1 the line
// segments (segment i joins dot i and i + 1), 2 the first connection piece, shown while the picture
// is being joined. When it is finished it shows the picture itself, speaks, grows a little and after
// two seconds rises and sways away on its string as a balloon.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

class JoinTheDotsObject : public engine::Component {
public:
    TOBBI_COMPONENT(JoinTheDotsObject)

    engine::Ref<engine::SpriteRenderer> targetSR;
    engine::Ref<engine::SceneObject> animatedObject;
    std::shared_ptr<engine::Sprite> sprite;
    engine::Ref<engine::SceneObject> patternObj;
    std::shared_ptr<engine::AudioClip> myAudioClip;
    engine::Ref<engine::SceneObject> myThread;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;

    void Play_VoiceOver(float delay);
    void SetActualSprite();
    void EnableFirstConnection(bool isEnable);
    void SetThread(bool val);
    engine::SceneObject* GetPatternObj() const { return patternObj.get(); }
    // The picture has become a balloon: it rises and can be popped.
    bool IsReleased() const { return _released; }

private:
    engine::Routine CoPlayVoiceOver(float _delay);
    engine::Routine PopUpAnim();
    engine::Routine MoveBalloons();
    engine::SceneObject* Child(int index) const;

    bool _released = false;
};
