/*
 * Keeps the one picture in play and hands its pieces to other code by index, with Instance as the
 * way in. The piece getters give null until a load has finished, so callers must check what they
 * get. Voice lines and background changes start routines on this component and return at once.
 */
#pragma once
// Puzzle pop's pictures: loads one puzzle template at a time (never one of the last four shown),
// swaps the background between the phases, speaks the voice-overs, and after a finished puzzle
// celebrates, shrinks it away and brings the next.
#include <memory>
#include <vector>

#include "balloons/core/BalloonGameManager.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"

class PuzzlePopScript;

class PuzzlePopHandler : public engine::Component {
public:
    TOBBI_COMPONENT(PuzzlePopHandler)
    using Clips = BalloonGameManager::Clips;

    // Registered when created if none is; cleared when it goes.
    static inline engine::Ref<PuzzlePopHandler> Instance;
    static constexpr const char* ADDRESS = "/PuzzlePop_{0}";
    static constexpr int RECENT_WINDOW = 4;

    engine::Ref<engine::SceneObject> puzzleParent;
    // Set when a load ends and emptied after the old picture is destroyed. Read it through
    // GetCurrentPuzzle, which also screens out one that is about to go.
    engine::Ref<engine::SceneObject> currentPuzzle;
    // Refilled together with the list below on each load; the two must stay the same length and
    // order. Between pictures they still hold the old pieces.
    std::vector<engine::Ref<engine::SceneObject>> allPuzzlePiecesArray;
    std::vector<engine::Ref<engine::SceneObject>> allPuzzlePiecesTransformPositionArray;
    int totalPrefabs = 21;
    engine::Ref<engine::Canvas> myCancas;
    engine::Ref<engine::SpriteRenderer> bgSpriteRenderer;
    std::shared_ptr<engine::Sprite> phaseOneBG, phaseTwoBG;
    Clips puzzlePickAudioArray, correctAudioArray, wrongAudioArray, puzzleAppearingAudioArray, pieceAppearAudioArray,
        pieceGoingOnLocationAudioArray;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    engine::Routine GeneratedGameData();
    PuzzlePopScript* GetCurrentPuzzle() const;
    engine::SceneObject* GetPiecesbyIndex(int i) const;
    engine::Transform* GetPiecesTransformsbyIndex(int i) const;
    void GameOverMethod();
    engine::Routine CoGameOverMethod();
    // True brings in phaseTwoBG, false phaseOneBG. The call returns before the sprite has changed.
    void ChangeBG(bool isPhaseTwoStarting) { StartRoutine(CoChangeBG(isPhaseTwoStarting)); }
    engine::Routine CoChangeBG(bool isPhaseTwoStarting);
    // Also run by OnDestroy, so the loader's hold ends with this component at the latest.
    void ReleaseMemory();

    static engine::Routine DelayPlayAudio(Clips clips, float delay) { return BalloonGameManager::DelayPlayAudio(clips, delay); }
    static void PlayAudio(const Clips& clips) { BalloonGameManager::PlayAudio(clips); }
    static void PlayLevelCompleteAudio() { BalloonGameManager::PlayLevelCompleteAudio(); }
    void PlayPuzzlePickAudio(float delay) { Say(puzzlePickAudioArray, delay); }
    void PlayCorrectAudio(float delay) { Say(correctAudioArray, delay); }
    void PlayWrongAudio(float delay) { Say(wrongAudioArray, delay); }
    void PlayPuzzleAppearingAudio(float delay) { Say(puzzleAppearingAudioArray, delay); }
    void PlayPieceAppearAudio(float delay) { Say(pieceAppearAudioArray, delay); }
    void PlayPieceGoingOnLocationAudio(float delay) { Say(pieceGoingOnLocationAudioArray, delay); }

    // The index of the picture showing, and of those shown before it.
    int ChoosenGameIndex() const { return _loader.choosenGameIndex; }
    const std::vector<int>& UsedGameIndexes() const { return _loader.usedGameIndexSet; }
    // Goes up when the celebration starts, so it already counts a picture that is still on screen.
    int PuzzlesDone() const { return _puzzlesDone; }

private:
    // All six voice-over methods come through here; the delay is in seconds, and the caller does
    // not wait for the clip.
    void Say(const Clips& clips, float delay) { StartRoutine(DelayPlayAudio(clips, delay)); }

    // Lives as long as the handler, not the picture, so its history of shown indexes carries over
    // from one load to the next.
    GameVariantLoader _loader;
    // True from the first report of a finished picture until the next one's pieces are listed. It
    // stops a second report from counting and celebrating again.
    bool _completing = false;
    int _puzzlesDone = 0;
};
