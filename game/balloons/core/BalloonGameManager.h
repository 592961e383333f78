#pragma once
// What every balloon mini-game manager repeats: voice-overs picked from a list (now or after a
// delay), the visit's level-complete sound, the first-play hint rule, and loading one game
// variant template at a time.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Catalog.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/content/Template.h"

class FingerDragDropTutoScript;

struct BalloonGameManager {
    using Clips = std::vector<std::shared_ptr<engine::AudioClip>>;

    // One clip at random (repeats allowed) through the SoundManager, when there is one. An empty
    // list plays nothing and says so.
    static void PlayAudio(const Clips& clips);
    // PlayAudio after `delay` seconds, so the sound before it can finish. Start it on the manager.
    static engine::Routine DelayPlayAudio(Clips clips, float delay);
    // The victory clip the game screen chose for this visit.
    static void PlayLevelCompleteAudio();
    // The plain games' background music: a random track of the game screen, when there is one.
    static void PlayGameMusic();
    // The tutorial rule: true when the hint should show now, that is when it has not shown in this
    // game yet, the child came from the selection view, and the hint exists. The cue is then used up.
    static bool TakeTutorialCue(bool alreadyShown, bool hintExists);
    // The drag hint hand: its holder shows and the hand carries from `startPos` to `endTransform`
    // (any of them may be missing), or it stops and its holder hides.
    static void ShowDragHint(engine::SceneObject* handParent, FingerDragDropTutoScript* hand, engine::SceneObject* startPos,
                             engine::SceneObject* startTransform, engine::SceneObject* endTransform);
    static void HideDragHint(engine::SceneObject* handParent, FingerDragDropTutoScript* hand);
};

// One game variant (a picture, a puzzle) at a time, each a template of its own in the catalogue
// at an address made from a pattern and the variant's index.
class GameVariantLoader {
public:
    std::string addressPattern;  // "{0}" stands for the index, e.g. "/PuzzlePop_{0}"
    int variantCount = 0;
    std::vector<int> usedGameIndexSet;  // history of the non-repeating picks
    int lastElementsRelaxation = 3;
    int choosenGameIndex = -1;

    GameVariantLoader() = default;
    GameVariantLoader(const GameVariantLoader&) = delete;
    GameVariantLoader& operator=(const GameVariantLoader&) = delete;
    ~GameVariantLoader() { Release(); }

    // Lets go of the last variant template, picks the next index, loads its template and places it
    // under `parent`. Start it on the owning manager, so it stops with it.
    engine::Routine Load(engine::Ref<engine::SceneObject> parent);
    // The address of a variant, with the object-template suffix.
    std::string AddressOf(int index) const;
    // The variant placed by the last load (empty once it is destroyed).
    engine::SceneObject* Current() const { return _current.get(); }
    void Release();

private:
    engine::LoadHandle<engine::TemplateAsset> _operationHandle;
    engine::Ref<engine::SceneObject> _current;
};
