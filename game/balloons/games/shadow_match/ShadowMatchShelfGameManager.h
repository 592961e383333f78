#pragma once
// The shadow-match shelf: deals a set of objects and their shadows onto the spawn points, shows the
// drag hint once, counts correct drops and, when every shadow is served, plays the finale (victory,
// optional shift, shrink or friends floating away) and deals the next set. The size-sort variant
// deals one picture for all, one pair of it small.
#include <memory>
#include <string>
#include <vector>

#include "balloons/core/BalloonGameManager.h"
#include "balloons/core/FingerDragDropTutoScript.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"

class ShadowMatchShelfObjectsScript;

// Per picture: the pictures that may not come right after it.
struct IntArrayHelper {
    std::vector<int> _intArray;
    void Fields(engine::FieldVisitor& v) { v("_intArray", _intArray); }
};

// Per picture: the balloon pictures a friend receives for it.
struct SpriteArrayHelper {
    std::vector<std::shared_ptr<engine::Sprite>> _spriteArray;
    void Fields(engine::FieldVisitor& v) { v("_spriteArray", _spriteArray); }
};

class ShadowMatchShelfGameManager : public engine::Component {
    static constexpr float TUTO_DELAY = 0.5f;
    static constexpr float AFTER_VICTORY = 1;
public:
    TOBBI_COMPONENT(ShadowMatchShelfGameManager)
    using Clips = BalloonGameManager::Clips;
    using Sprites = std::vector<std::shared_ptr<engine::Sprite>>;

    // Registered when created if none is; cleared when its manager goes (a new shelf brings its own).
    static inline engine::Ref<ShadowMatchShelfGameManager> Instance;
    static constexpr const char* _objectName = "Object_";

    std::shared_ptr<engine::TemplateAsset> objectTemplate_Outline;
    std::shared_ptr<engine::TemplateAsset> objectTemplate_Object;
    engine::Ref<engine::SceneObject> objectsSpawnPointParent;
    engine::Ref<engine::SceneObject> outlinesSpawnPointParent;
    Sprites objectsSpriteArray;
    Sprites outlinsSpriteArray;
    std::vector<IntArrayHelper> exceptionHolderArray;
    std::vector<SpriteArrayHelper> objectsSeparateSpriteArray;
    int totalCheckCounter = 0;
    int currentCheckCounter = 0;
    int choosenIndex = 0;
    std::vector<int> choosenIndexList;
    std::vector<int> usedIndexesHashSet;
    int choosenObjectIndex = 0;
    int choosenOutlineIndex = 0;
    std::vector<int> usedObjectIndexesHashSet;
    std::vector<int> usedOutlineIndexesHashSet;
    std::vector<int> usedOutlineIndexesListForSpecialSR;
    std::vector<int> usedDifferentiatorHashSet_1;
    std::vector<int> usedDifferentiatorHashSet_2;
    engine::Vec3 completeShift{};
    engine::Vec3 finalPosOffset{};
    bool sameSpawn = false;
    float smallScaleFactor = 0.6f;
    float smallScaleFinalPosOffsetFactor = 0.5f;
    bool isTutoShown = false;
    engine::Ref<engine::SceneObject> handParent;
    engine::Ref<FingerDragDropTutoScript> fingerDragandDropScript;
    int lastElementRelaxation = 1;
    int differntiatorIndex_1 = 0;
    int differntiatorIndex_2 = 0;
    bool isShiftAtCompletion = false;
    bool isAnimateAndGoAtCompletion = false;
    bool isScaleDownAtCompletion = false;
    float gameDelay = 0;
    std::vector<std::shared_ptr<engine::TemplateAsset>> allCharacterArray;
    std::vector<int> usedCharacterIndexListSEt;
    int randomCharacterIndex = 0;
    int lastElementRelaxationForCharacter = 1;
    Clips pickObjectSoundArray;
    Clips correctSoundArray;
    Clips wrongSoundArray;
    Clips afterCompleteSoundArray;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    void HideTuto();
    void CheckForCompletion();
    static void PlayLevelCompleteAudio() { BalloonGameManager::PlayLevelCompleteAudio(); }
    void PlayPickObjectAudio(float _delay) { Say(pickObjectSoundArray, _delay); }
    void PlayCorrectAudio(float _delay) { Say(correctSoundArray, _delay); }
    void PlayWrongAudio(float _delay) { Say(wrongSoundArray, _delay); }
    void PlayAfterCompleteAudio(float _delay) { Say(afterCompleteSoundArray, _delay); }

    engine::Routine GenerateGameData();
    engine::Routine ShowTuto(engine::Ref<engine::SceneObject> startPos, engine::Ref<engine::SceneObject> startTransform,
                             engine::Ref<engine::SceneObject> endTransform, float delay);
    engine::Routine GameComplete();
    static engine::Routine DelayPlayAudio(Clips _audioClipArray, float _delay) {
        return BalloonGameManager::DelayPlayAudio(std::move(_audioClipArray), _delay);
    }

    // Pairs a set deals: as many as the smaller side has spawn points, none without pictures.
    int PairCount() const;
    // The live object or shadow standing on a spawn point (attached objects count with their shadow).
    static ShadowMatchShelfObjectsScript* PlacedOn(engine::Transform& spawnPoint);

private:
    void Say(const Clips& clips, float delay) { StartRoutine(DelayPlayAudio(clips, delay)); }
    int PickPicture(int relaxation);
    int PictureCount() const;
    void ApplySmallPair();
    void DealCharacters();
    void ResetData();
    std::vector<engine::Transform*> SpawnPoints(const engine::Ref<engine::SceneObject>& parent) const;
    // The first live object (or shadow) of that name, by spawn point order.
    ShadowMatchShelfObjectsScript* FirstNamed(const engine::Ref<engine::SceneObject>& parent,
                                              const std::string& name) const;
    std::vector<ShadowMatchShelfObjectsScript*> Placed() const;

    bool _completing = false;
    int _setsDealt = 0;
    bool _reportedBadContent = false;
};
