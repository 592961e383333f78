#pragma once
// Puzzle pop's balloons and its two phases. In phase one the plain spawner beside it sends balloons
// up; popped balloons now and then release a puzzle piece, which grows where the balloon was and
// flies to its spot beside the hidden board (never more than two pieces or two empty balloons in a
// row). The last piece's flight brings phase two: the balloons burst, the board rises, the pieces
// can be dragged into their slots, and the drag hint shows once.
#include <memory>

#include "balloons/core/BalloonSpawnner.h"
#include "balloons/core/FingerDragDropTutoScript.h"
#include "balloons/core/FingerTapScript.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class PuzzleBalloonSpawnner : public engine::Component {
    static constexpr float FLIGHT_TIME = 0.5f;
public:
    TOBBI_COMPONENT(PuzzleBalloonSpawnner)

    // Registered when created if none is; cleared when it goes.
    static inline engine::Ref<PuzzleBalloonSpawnner> Instance;
    // The longest the board may take to rise, whatever its speed says.
    static constexpr float MAX_RISE_TIME = 3;

    // The plain spawner that sends this game's balloons up.
    engine::Ref<BalloonSpawnner> balloonSpawnner;
    engine::Ref<engine::SceneObject> pieceSpawnParent;
    int currentPiecesSpawnned = 0;
    int maxPieceToSpawn = 4;
    float secondPhaseSpeed = 10;
    bool isAttachTuto = false;
    engine::Ref<FingerTapScript> fingerTapScript;
    bool isTapTutoShown = false;
    bool isTapTutoPlaying = false;
    bool isTutoShown = false;
    engine::Ref<engine::SceneObject> handParent;
    engine::Ref<FingerDragDropTutoScript> fingerDragandDropScript;
    int maxSuccessLimit = 2;
    int maxfailureLimit = 2;
    int currentSuccessCount = 0;
    int currentFailureCount = 0;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

    // A pop: a piece, an empty balloon, or (all pieces out) nothing.
    void PuzzlePieceSpawnLogic(engine::Vec3 position, engine::Transform* parent);
    void SuccessBalloon(engine::Vec3 position, engine::Transform* parent);
    void FailBalloon();
    // Back to phase one for the next picture.
    void ResetBalloons();
    void DestroyAllBalloons();
    void SetCanSpawn(bool value);
    void RestartSpawn();
    void ShowTutoMethod(engine::SceneObject* target);
    void HideTutoMethod();
    void HideTuto();
    engine::Routine ShowTuto(engine::Ref<engine::SceneObject> startPos, engine::Ref<engine::SceneObject> startTransform,
                             engine::Ref<engine::SceneObject> endTransform, float delay);

    // How long the board takes to rise from world height `fromY` (never for ever).
    float RiseTime(float fromY) const;
    bool InPhaseTwo() const { return _phaseTwo; }

private:
    engine::Routine SpawnLogic(engine::Vec3 position);
    engine::Routine SecondPhase();
    void PuzzleTutoLogic();

    int _revealToken = 0;
    int _pressToken = 0;
    bool _phaseTwo = false;
};
