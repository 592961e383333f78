#pragma once
// Trace to pop: a picture (letter, number, shape) slides in; the child drags the pump's nozzle
// along its strokes, the balloon on the pump inflates with the progress and its string is laid
// along the path; the finished balloon is released on its swinging string, a touch pops it, and
// the next picture comes.
#include <memory>
#include <vector>

#include "balloons/core/BalloonGameManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "trace/TraceInput.h"
#include "trace/trace_to_pop/FingerTraceTutoScript.h"

class TraceObjScript;

class TraceToPopManager : public engine::Component {
public:
    TOBBI_COMPONENT(TraceToPopManager)

    // The first manager created while no live one is registered; a destroyed one counts as none.
    static inline engine::Ref<TraceToPopManager> Instance;

    using Clips = std::vector<std::shared_ptr<engine::AudioClip>>;

    engine::Ref<engine::SceneObject> traceObjectParent;
    int totalPrefabs = 9;
    int lastElementRelaxationForTraceObj = 3;
    std::vector<std::shared_ptr<engine::Sprite>> balloonSpriteArray;
    std::vector<engine::Color> balloonPopEffectColorArray;
    int choosenBalloonIndex = 0;
    std::vector<int> usedBalloonIndexesHashSet;
    int lastElementRelaxationForBalloon = 3;
    float minScale = 0.4f;
    float maxScale = 1.2f;
    int totalNumberOfPositionsInLineRenderer = 10;
    float popEffectScale = 2;
    float traceObj_Invisible_XPos = -8;
    float traceObj_Visible_XPos = 0;
    float traceObj_MoveTime = 0.75f;
    engine::Ref<FingerTraceTutoScript> fingerTraceTutoScript;
    bool isTutoPlaying = false;
    bool isTutoShown = false;
    Clips balloonReleaseAudioArray;
    Clips pumpAudioArray;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

    engine::SceneObject* GetCurrentTraceObject() const { return currentTraceObject.get(); }
    void OnTracingComplete();
    void HideTutoMethod();
    // Shrinks the picture's pump, then removes the picture.
    void ScaleDownAndDestroy(engine::Transform* picture);
    void DestroyBalloonOnly();
    // The next picture after `delay` seconds; while one is being loaded, asking again does nothing.
    void RestartGame(float delay);
    void PlayLevelCompleteAudio();
    void PlayBalloonReleaseAudio(float delay);
    // The pump's hiss; a looping one replaces the one before, never plays beside it.
    void PlayPumpAudio(float delay, bool loop);
    void StopLoopedAudioSource();
    bool IsPumpSoundPlaying() const;

    // The balloon scale and string point count at a progress.
    float ScaleAt(float progress) const;
    int StringPointsAt(float progress) const;

private:
    engine::Routine CoLoadTraceObject(float delay);
    engine::Routine CoGameOver(engine::Ref<TraceObjScript> picture);
    void Place(engine::SceneObject* picture);
    void OnSlideIn();
    void OnProgress(float progress);
    void ApplyTutorial();
    void OnBackButton();
    void PlayAudio(const Clips& clips, bool loop);
    engine::Routine CoDelayPlayAudio(Clips clips, float delay, bool loop);
    void UnsubscribeProgress();

    GameVariantLoader loader_;
    bool loading_ = false;
    engine::Ref<engine::SceneObject> currentTraceObject;
    engine::Ref<TraceObjScript> current_;
    engine::Ref<TraceInput> _traceInput;
    engine::Ref<engine::SceneObject> _balloonAnchor, brushObject, ropeObject, balloon, traceObject, backObject, pump,
        prevPump;
    engine::Ref<engine::SpriteRenderer> brushSR;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::AudioSource> loopedAudioSource;
    engine::Ref<TraceInput> progressSource_;
    int progressToken_ = 0;
    int backToken_ = 0;
    int picturesShown_ = 0;
    float lastProgress_ = 0;
};
