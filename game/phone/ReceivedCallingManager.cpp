/*
 * Plays out incoming calls from animals. OnUpdate counts down to ReceiveCallMethod, which slides
 * the panel in and starts GetCallMethod for the ringing. The call is then either answered, and
 * ProcessReceivedCall runs the talk with PlayAnimalSound beside it, or left to ring out; both ways
 * lead to OnClick_End_ReceivedCall, which puts the panel back and restarts the countdown. _state
 * decides which of these steps may run, _audioSource holds the ringtone and later the animal's
 * voice, and _endCall tells PlayAnimalSound to start no further clip.
 */
#include "phone/ReceivedCallingManager.h"

#include "app/AudioHandler.h"
#include "app/PluginManager.h"
#include "app/SoundManager.h"
#include "balloons/core/BalloonGameManager.h"
#include "engine/anim/Easing.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/ui/UiTweens.h"

void ReceivedCallingManager::Fields(engine::FieldVisitor& v) {
    v("callStartSound", callStartSound);
    v("callReceivedSound", callReceivedSound);
    v("callEndSound", callEndSound);
    v("animalSounds", animalSounds);
    v("soundsPerAnimal", soundsPerAnimal);
    v("content_receivedCall", content_receivedCall);
    v("animalFace_receivedCall", animalFace_receivedCall);
    v("animalFaces", animalFaces);
    v("endCallRecieverTransform", endCallRecieverTransform);
    v("receiveCallRecieverTransform", receiveCallRecieverTransform);
    v("callStatusText", callStatusText);
    v("ringingText", ringingText);
    v("talkingText", talkingText);
    v("hiddenPanelY", hiddenPanelY);
    v("firstRecieveCallTimer", firstRecieveCallTimer);
    v("defaultRecieveCallTimer", defaultRecieveCallTimer);
    v.Method("OnClick_Recieve_ReceivedCall", [this] { OnClick_Recieve_ReceivedCall(); });
    v.Method("OnClick_End_ReceivedCall", [this] { OnClick_End_ReceivedCall(); });
    v.Method("SetDoRecieveCall", [this](bool val) { SetDoRecieveCall(val); });
    v.Method("ResetRecieveCallTimer", [this] { ResetRecieveCallTimer(); });
    v.Method("ReceiveCallMethod", [this] { ReceiveCallMethod(); });
    v.Method("LatePlayBGMusic", [this] { LatePlayBGMusic(); });
}

void ReceivedCallingManager::RuntimeState(engine::StateWriter& w) const {
    w.Text("call", _state == CallState::Idle ? "idle" : _state == CallState::Ringing ? "ringing" : "inCall");
    w.Number("nextCallIn", currentRecieveCallTimer);
    w.Count("callsReceived", _callsReceived);
    // An index into animalFaces, or -1 when a call came without a face.
    w.Count("caller", _caller);
}

void ReceivedCallingManager::OnCreate() {
    if (!instance) instance = this;
    // Set without a tween, so the panel starts at its hidden position instead of sliding there.
    if (content_receivedCall) content_receivedCall->SetAnchoredPositionY(hiddenPanelY);
    // The first call has a wait of its own; later ones use defaultRecieveCallTimer, set when a
    // call ends.
    currentRecieveCallTimer = firstRecieveCallTimer;
    // Kept for the end of the call, when the button slides back from the 0 it takes during the
    // talk.
    if (endCallRecieverTransform) endCallRecieverOriginalXPos = endCallRecieverTransform->anchoredPosition.x;
    BalloonGameManager::PlayGameMusic();
}

void ReceivedCallingManager::OnUpdate() {
    // ReceiveCallMethod turns the flag off and the end of the call turns it on again, so a call's
    // own length does not eat into the wait for the next one.
    if (!doRecieveCall) return;
    currentRecieveCallTimer -= engine::Time::deltaTime();
    if (currentRecieveCallTimer <= 0) ReceiveCallMethod();
}

void ReceivedCallingManager::OnDisable() {
    // The sound manager outlives the scene: a ringtone left looping there would ring on in the grid.
    StopCallSound();
}

// -1 stands for an empty list; callers must check for it before they index.
int ReceivedCallingManager::RandomIndex(size_t count) {
    if (count == 0) return -1;
    return engine::Random::Shared().Range(0, static_cast<int>(count));
}

void ReceivedCallingManager::Slide(engine::RectTransform* rect, bool vertical, float to) {
    if (!rect) return;
    // An earlier slide may still be running, for example when a call is ended right after it was
    // answered; two tweens would pull the same position to different places.
    engine::KillTweensOf(&rect->gameObject());
    (vertical ? engine::DoAnchorPosY(*rect, to, SLIDE_TIME) : engine::DoAnchorPosX(*rect, to, SLIDE_TIME))
        .SetEase(engine::Ease::OutQuad);
}

void ReceivedCallingManager::ShowStatus(const std::string& text) {
    if (callStatusText) callStatusText->text = text;
}

void ReceivedCallingManager::RockFace(bool rock) {
    if (!animalFace_receivedCall) return;
    engine::Transform& face = animalFace_receivedCall->gameObject().transform();
    // The rocking loops without end, so it has to be killed here; otherwise its next step would
    // overwrite the upright angle set when rock is false.
    engine::KillTweensOf(&face.gameObject());
    // Starting at -8 makes the tween to 8 swing evenly around upright, 0.3 s each way.
    face.SetLocalEulerAngles({0, 0, rock ? -8.0f : 0.0f});
    if (rock) engine::DoLocalRotate(face, {0, 0, 8}, 0.3f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
}

void ReceivedCallingManager::StopCallSound() {
    if (engine::AudioSource* source = _audioSource.get()) {
        source->SetLoop(false);
        if (source->isPlaying()) source->Stop();
    }
    // Letting go of the source also satisfies the soundOver waits, which take an empty
    // _audioSource as finished.
    _audioSource.reset();
}

void ReceivedCallingManager::ReceiveCallMethod() {
    if (_state != CallState::Idle) return;
    doRecieveCall = false;
    ResetRecieveCallTimer();
    if (PluginManager::Instance) PluginManager::Instance->PauseBgMusic();
    if (SoundManager::Instance) SoundManager::Instance->PauseBgMusic();
    _caller = RandomIndex(animalFaces.size());
    if (_caller < 0)
        engine::log::Warning("ReceivedCallingManager: no animal faces; the call comes without one");
    else if (animalFace_receivedCall)
        animalFace_receivedCall->sprite = animalFaces[static_cast<size_t>(_caller)];
    Slide(content_receivedCall.get(), true, 0);
    ShowStatus(ringingText);
    RockFace(true);
    // The flag and the ring time belong to the new call and are set before its routine starts:
    // GetCallMethod waits for _callConnectTime, and a true _endCall left by the last call would
    // keep the animal silent.
    _endCall = false;
    _callConnectTime = RING_TIME;
    _state = CallState::Ringing;
    ++_callsReceived;
    getCallCoroutine = StartRoutine(GetCallMethod());
}

// Without a ringtone the source stays empty; the call then still waits for _callConnectTime and
// hangs up with no sound to wait for.
engine::Routine ReceivedCallingManager::GetCallMethod() {
    if (SoundManager::Instance && callReceivedSound) {
        _audioSource = SoundManager::Instance->PlaySound(callReceivedSound, false);
        if (_audioSource) _audioSource->SetLoop(true);
    }
    co_await engine::Seconds(_callConnectTime);
    // Nobody answered: let the ring finish its round, then hang up.
    if (_audioSource) _audioSource->SetLoop(false);
    _endCall = true;
    engine::Until soundOver([this] { return !_audioSource || !_audioSource->isPlaying(); });
    co_await soundOver;
    OnClick_End_ReceivedCall();
}

void ReceivedCallingManager::OnClick_Recieve_ReceivedCall() {
    // Only a ringing phone can be answered: a second tap, or one as the panel slides away, does nothing.
    if (_state != CallState::Ringing) return;
    // The ringtone stops before the answer sound starts, and _audioSource becomes free for the
    // animal's voice.
    StopCallSound();
    _callActiveTime = engine::Random::Shared().Range(MIN_CALL_TIME, MAX_CALL_TIME);
    if (SoundManager::Instance && callStartSound) SoundManager::Instance->PlaySound(callStartSound, false);
    _state = CallState::InCall;
    _callCoroutine = StartRoutine(ProcessReceivedCall());
    Slide(endCallRecieverTransform.get(), false, 0);
    if (receiveCallRecieverTransform) receiveCallRecieverTransform->gameObject().SetActive(false);
    ShowStatus(talkingText);
    RockFace(false);
    // Ends the ringing routine, which would otherwise go on to hang up the answered call.
    StopRoutine(getCallCoroutine);
}

engine::Routine ReceivedCallingManager::ProcessReceivedCall() {
    // With sounds off there is no answer sound to leave room for, so the animal starts at once.
    if (AudioHandler::IsSoundsOn()) co_await engine::Seconds(ANSWER_SOUND_TIME);
    _animalSoundCoroutine = StartRoutine(PlayAnimalSound());
    co_await engine::Seconds(_callActiveTime);
    // PlayAnimalSound starts no new clip after this, but the one now playing is heard to its end
    // before the call closes.
    _endCall = true;
    engine::Until soundOver([this] { return !_audioSource || !_audioSource->isPlaying(); });
    co_await soundOver;
    OnClick_End_ReceivedCall();
}

std::shared_ptr<engine::AudioClip> ReceivedCallingManager::NextAnimalClip() const {
    const size_t per = soundsPerAnimal > 0 ? static_cast<size_t>(soundsPerAnimal) : 0;
    // The clips are taken as grouped by animal, in the order of animalFaces. With 4 faces, 12
    // sounds and 3 per animal, caller 2 picks from the indices 6 to 8. If the sizes do not fit
    // together, the groups cannot be told apart and the pick below goes over the whole list.
    if (per > 0 && _caller >= 0 && animalSounds.size() == animalFaces.size() * per) {
        const int pick = RandomIndex(per);
        return animalSounds[static_cast<size_t>(_caller) * per + static_cast<size_t>(pick)];
    }
    const int pick = RandomIndex(animalSounds.size());
    return pick < 0 ? nullptr : animalSounds[static_cast<size_t>(pick)];
}

engine::Routine ReceivedCallingManager::PlayAnimalSound() {
    while (!_endCall) {
        std::shared_ptr<engine::AudioClip> clip = NextAnimalClip();
        if (!clip || !SoundManager::Instance) {
            // Nothing to play: the caller stays quiet and the call still ends on time.
            if (!clip) engine::log::Warning("ReceivedCallingManager: no animal sounds; the caller is quiet");
            co_return;
        }
        _audioSource = SoundManager::Instance->PlaySound_Voice(std::move(clip));
        if (!_audioSource) co_return;
        // At least a frame per clip, whatever the source does, so the loop can never spin in one frame.
        co_await engine::NextFrame();
        engine::Until soundOver([this] { return !_audioSource || !_audioSource->isPlaying(); });
        co_await soundOver;
    }
}

void ReceivedCallingManager::OnClick_End_ReceivedCall() {
    // Reached from the button and from both call routines; whichever comes first ends the call,
    // and a later one finds it idle.
    if (_state == CallState::Idle) return;
    StopRoutine(_animalSoundCoroutine);
    StopRoutine(_callCoroutine);
    StopCallSound();
    if (SoundManager::Instance && callEndSound) SoundManager::Instance->PlaySound(callEndSound, false);
    Slide(content_receivedCall.get(), true, hiddenPanelY);
    RockFace(false);
    Slide(endCallRecieverTransform.get(), false, endCallRecieverOriginalXPos);
    if (receiveCallRecieverTransform) receiveCallRecieverTransform->gameObject().SetActive(true);
    // The delay lets the end sound be heard before the music returns; with sounds off there is
    // nothing to wait for.
    Invoke("LatePlayBGMusic", AudioHandler::IsSoundsOn() ? 0.75f : 0.0f, [this] { LatePlayBGMusic(); });
    _state = CallState::Idle;
    _endCall = true;
    doRecieveCall = true;
    currentRecieveCallTimer = defaultRecieveCallTimer;
    StopRoutine(getCallCoroutine);
}

void ReceivedCallingManager::LatePlayBGMusic() {
    // The game's own track plays on; the app's home music stays paused while a game is open.
    if (SoundManager::Instance) SoundManager::Instance->ResumeBgMusic();
}

TOBBI_REGISTER_COMPONENT(ReceivedCallingManager);
TOBBI_STATIC_RESET(ReceivedCallingManager, [] { ReceivedCallingManager::instance.reset(); });
