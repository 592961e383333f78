/*
 * Runs the loop of pictures. OnStart loads one through the variant loader, lists its pieces by
 * index and hides them; a finished puzzle comes back through GameOverMethod, which celebrates,
 * resets the balloons, shrinks and destroys the picture, then starts the next load. These steps
 * are routines, so state is fetched again after each wait. `_completing` spans the whole change of
 * picture.
 */
#include "balloons/games/puzzle_pop/PuzzlePopHandler.h"

#include <string>

#include "balloons/games/puzzle_pop/PuzzleBalloonSpawnner.h"
#include "balloons/games/puzzle_pop/PuzzlePopScript.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/render/Camera.h"
#include "screens/GameScreenHandler.h"

namespace {
constexpr float BG_FADE_TIME = 0.25f;
constexpr float BG_FADE_ALPHA = 0.5f;
constexpr float AFTER_VICTORY = 1;
constexpr float SHRINK_TIME = 0.5f;
}  // namespace

void PuzzlePopHandler::Fields(engine::FieldVisitor& v) {
    v("puzzleParent", puzzleParent);
    v("totalPrefabs", totalPrefabs);
    v("myCancas", myCancas);
    v("bgSpriteRenderer", bgSpriteRenderer);
    v("phaseOneBG", phaseOneBG);
    v("phaseTwoBG", phaseTwoBG);
    v("puzzlePickAudioArray", puzzlePickAudioArray);
    v("correctAudioArray", correctAudioArray);
    v("wrongAudioArray", wrongAudioArray);
    v("puzzleAppearingAudioArray", puzzleAppearingAudioArray);
    v("pieceAppearAudioArray", pieceAppearAudioArray);
    v("pieceGoingOnLocationAudioArray", pieceGoingOnLocationAudioArray);
}

void PuzzlePopHandler::RuntimeState(engine::StateWriter& w) const {
    w.Count("choosenGameIndex", _loader.choosenGameIndex);
    w.Count("puzzlesDone", _puzzlesDone);
    w.Count("puzzlesLoaded", static_cast<long long>(_loader.usedGameIndexSet.size()));
    std::string history;
    // The comma goes in front of each entry but the first, so indexes 3 and 7 give "3,7" and an
    // empty history gives an empty text.
    for (const int i : _loader.usedGameIndexSet) history += (history.empty() ? "" : ",") + std::to_string(i);
    w.Text("usedGameIndexesHashSet", history);
}

void PuzzlePopHandler::OnCreate() {
    if (!Instance) Instance = this;
    if (engine::Canvas* canvas = myCancas.get()) canvas->worldCamera = engine::Camera::main();
    BalloonGameManager::PlayGameMusic();
    _loader.addressPattern = ADDRESS;
    _loader.lastElementsRelaxation = RECENT_WINDOW;
}

void PuzzlePopHandler::OnDestroy() {
    ReleaseMemory();
    if (Instance == this) Instance.reset();
}

void PuzzlePopHandler::OnStart() { StartRoutine(GeneratedGameData()); }

engine::Routine PuzzlePopHandler::GeneratedGameData() {
    // Copied before each load, so a changed totalPrefabs counts from the next picture on.
    _loader.variantCount = totalPrefabs;
    co_await _loader.Load(puzzleParent);
    currentPuzzle = _loader.Current();
    allPuzzlePiecesArray.clear();
    allPuzzlePiecesTransformPositionArray.clear();
    PuzzlePopScript* puzzle = GetCurrentPuzzle();
    if (!puzzle) {
        engine::log::Error("PuzzlePopHandler: no puzzle to play");
        co_return;
    }
    // Both lists take the same objects in the same order, so one index means the same piece in
    // either.
    for (engine::SceneObject* piece : puzzle->GetAllPieces()) {
        allPuzzlePiecesArray.emplace_back(piece);
        allPuzzlePiecesTransformPositionArray.emplace_back(piece);
    }
    puzzle->TurnOnPuzzlePieces(false);
    // Cleared only once the new pieces are listed; until then another report of an ending is
    // dropped. A load that yields no puzzle returns earlier and leaves the flag as it was.
    _completing = false;
}

PuzzlePopScript* PuzzlePopHandler::GetCurrentPuzzle() const {
    engine::SceneObject* puzzle = currentPuzzle.get();
    // A puzzle already marked for destruction counts as none, so nobody starts work on a dying
    // picture.
    return puzzle && !puzzle->IsDestroyRequested() ? puzzle->GetComponent<PuzzlePopScript>() : nullptr;
}

engine::SceneObject* PuzzlePopHandler::GetPiecesbyIndex(int i) const {
    // With 4 pieces, 0 to 3 are valid; -1 and 4 give null, as does any index before the first
    // load.
    if (i < 0 || i >= static_cast<int>(allPuzzlePiecesArray.size())) return nullptr;
    return allPuzzlePiecesArray[static_cast<size_t>(i)].get();
}

engine::Transform* PuzzlePopHandler::GetPiecesTransformsbyIndex(int i) const {
    if (i < 0 || i >= static_cast<int>(allPuzzlePiecesTransformPositionArray.size())) return nullptr;
    engine::SceneObject* o = allPuzzlePiecesTransformPositionArray[static_cast<size_t>(i)].get();
    return o ? &o->transform() : nullptr;
}

void PuzzlePopHandler::GameOverMethod() { StartRoutine(CoGameOverMethod()); }

engine::Routine PuzzlePopHandler::CoGameOverMethod() {
    // One finished picture celebrates once, however many paths report it.
    if (_completing) co_return;
    _completing = true;
    ++_puzzlesDone;
    GameScreenHandler::VictoryAnim();
    Invoke("PlayLevelCompleteAudio", 0, [] { PlayLevelCompleteAudio(); });
    // The old picture goes 1.5 seconds after the report: 1 for the celebration, then 0.5 for the
    // shrink. Both the spawner and the puzzle are looked up after this wait, as either may have
    // gone meanwhile.
    co_await engine::Seconds(AFTER_VICTORY);
    if (PuzzleBalloonSpawnner* spawner = PuzzleBalloonSpawnner::Instance.get()) spawner->ResetBalloons();
    if (PuzzlePopScript* puzzle = GetCurrentPuzzle()) puzzle->PuzzleReset(SHRINK_TIME);
    // As long as the shrink itself, so the picture is not destroyed halfway through it.
    co_await engine::Seconds(SHRINK_TIME);
    if (engine::SceneObject* old = currentPuzzle.get()) engine().Destroy(old);
    currentPuzzle.reset();
    // The load and the background change run side by side; neither waits for the other.
    StartRoutine(GeneratedGameData());
    StartRoutine(CoChangeBG(false));
}

engine::Routine PuzzlePopHandler::CoChangeBG(bool isPhaseTwoStarting) {
    co_await engine::Seconds(0);
    engine::SpriteRenderer* bg = bgSpriteRenderer.get();
    if (!bg) co_return;
    // The fades keep calling these lambdas after this routine has returned, so they hold a Ref by
    // value, not the raw pointer.
    const engine::Ref<engine::SpriteRenderer> ref = bg;
    const auto alpha = [ref] { return ref ? ref->color.a : 1.0f; };
    const auto setAlpha = [ref](float a) {
        if (ref) ref->color.a = a;
    };
    engine::DoFade(alpha, setAlpha, BG_FADE_ALPHA, BG_FADE_TIME);
    // The sprite is swapped at the dimmest point: 0.25 seconds down to alpha 0.5, swap, then 0.25
    // seconds back to 1.
    co_await engine::Seconds(BG_FADE_TIME);
    if (!ref) co_return;
    ref->sprite = isPhaseTwoStarting ? phaseTwoBG : phaseOneBG;
    engine::DoFade(alpha, setAlpha, 1, BG_FADE_TIME);
}

void PuzzlePopHandler::ReleaseMemory() { _loader.Release(); }

TOBBI_REGISTER_COMPONENT(PuzzlePopHandler);
TOBBI_STATIC_RESET(PuzzlePopHandler, [] { PuzzlePopHandler::Instance.reset(); });
