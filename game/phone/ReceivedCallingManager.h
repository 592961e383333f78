#pragma once
// The pretend phone's calls: every so often an animal rings, its face on a panel that slides up.
// Answered, the animal talks in random clips until the call runs out; unanswered, the phone stops
// ringing by itself. A new call never comes while one rings or runs.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class ReceivedCallingManager : public engine::Component {
public:
    TOBBI_COMPONENT(ReceivedCallingManager)

    // The first manager created while no live one is registered; a destroyed one counts as none.
    static inline engine::Ref<ReceivedCallingManager> instance;

    using Clips = std::vector<std::shared_ptr<engine::AudioClip>>;
    enum class CallState { Idle, Ringing, InCall };

    std::shared_ptr<engine::AudioClip> callStartSound;
    std::shared_ptr<engine::AudioClip> callReceivedSound;
    std::shared_ptr<engine::AudioClip> callEndSound;
    // What the callers say. When it holds `soundsPerAnimal` clips for every face, in the faces'
    // order, a caller says only its own; otherwise any clip may come.
    Clips animalSounds;
    int soundsPerAnimal = 0;
    engine::Ref<engine::RectTransform> content_receivedCall;
    engine::Ref<engine::Image> animalFace_receivedCall;
    std::vector<std::shared_ptr<engine::Sprite>> animalFaces;
    engine::Ref<engine::RectTransform> endCallRecieverTransform;
    engine::Ref<engine::RectTransform> receiveCallRecieverTransform;
    float endCallRecieverOriginalXPos = 0;
    // What the panel says while it rings and once answered.
    engine::Ref<engine::Text> callStatusText;
    std::string ringingText = "Ring ring!";
    std::string talkingText = "Hello!";
    // Where the panel waits out of sight, in canvas units below its shown place.
    float hiddenPanelY = -650;

    float _callConnectTime = 30;
    float _callActiveTime = 0;
    bool _endCall = false;
    // The first call comes sooner, so a child who opens the phone does not wait long for it.
    float firstRecieveCallTimer = 10;
    float defaultRecieveCallTimer = 30;
    float currentRecieveCallTimer = 30;
    bool doRecieveCall = true;

    static constexpr float SLIDE_TIME = 0.25f;
    static constexpr float RING_TIME = 30;
    static constexpr float MIN_CALL_TIME = 30;
    static constexpr float MAX_CALL_TIME = 45;
    static constexpr float ANSWER_SOUND_TIME = 0.7f;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;

    void OnClick_Recieve_ReceivedCall();
    void OnClick_End_ReceivedCall();
    void SetDoRecieveCall(bool val) { doRecieveCall = val; }
    void ResetRecieveCallTimer() { currentRecieveCallTimer = defaultRecieveCallTimer; }
    void ReceiveCallMethod();
    void LatePlayBGMusic();

    CallState state() const { return _state; }
    int callerIndex() const { return _caller; }
    // The sound now playing for the call (the ringtone or the caller's clip), empty once it is gone.
    engine::AudioSource* audioSource() const { return _audioSource.get(); }

    // A random index into a list of `count`, or -1 when the list is empty.
    static int RandomIndex(size_t count);

private:
    engine::Routine GetCallMethod();
    engine::Routine ProcessReceivedCall();
    engine::Routine PlayAnimalSound();
    // The clip the caller says next, or null when there is none.
    std::shared_ptr<engine::AudioClip> NextAnimalClip() const;
    void StopCallSound();
    void Slide(engine::RectTransform* rect, bool vertical, float to);
    void ShowStatus(const std::string& text);
    // The caller's face rocks while the phone rings, and stands still in the call.
    void RockFace(bool rock);

    engine::RoutineHandle _callCoroutine;
    engine::RoutineHandle _animalSoundCoroutine;
    engine::RoutineHandle getCallCoroutine;
    engine::Ref<engine::AudioSource> _audioSource;
    CallState _state = CallState::Idle;
    int _caller = -1;
    int _callsReceived = 0;
};
