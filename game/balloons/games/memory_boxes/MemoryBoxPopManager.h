#pragma once
// The memory-box game: turn after turn, boxes grow in, open to show a different balloon each and
// close; a friend slides in and thinks of one balloon; the right box gives the friend its balloon and
// a new turn starts, a wrong box shakes and the boxes rest for a moment. It never ends by itself.
#include <memory>
#include <string>
#include <vector>

#include "balloons/core/BalloonGameManager.h"
#include "balloons/core/FingerTapScript.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

class BoxScript;
class MemoryBoxCharacterScript;

class MemoryBoxPopManager : public engine::Component {
public:
    TOBBI_COMPONENT(MemoryBoxPopManager)
    using Clips = BalloonGameManager::Clips;

    // Registered when created if none is; cleared when its manager goes.
    static inline engine::Ref<MemoryBoxPopManager> Instance;

    std::vector<std::shared_ptr<engine::Sprite>> balloonSpriteArray;
    std::vector<std::shared_ptr<engine::Sprite>> sepateBalloonSpriteArray;
    engine::Ref<engine::SceneObject> boxParent;
    engine::Ref<engine::SceneObject> characterBalloonHoldingPos;
    engine::Ref<engine::SceneObject> thoughtHolder;
    engine::Ref<engine::SceneObject> cloneballoonParent;
    engine::Ref<engine::SceneObject> characterHolder;
    engine::Ref<engine::SpriteRenderer> thoughtBalloonSR;
    float characterVisible_XPos = 6;
    float characterNotVisible_XPos = 8;
    float characterStart_YPos = -3.5f;
    float boxParentStartYpos = -2;
    float boxParentEndYpos = -1;
    std::string boxOpenAnimConstant = "Open";
    std::string boxCloseAnimConstant = "Close";
    std::string boxIdleAnimConstant = "Idle";
    float boxMoveUpAnimTime = 0.5f;
    float characterAppearTime = 1;
    float boxOpenShowTime = 2;
    int choosenBalloonIndex = -1;
    std::vector<int> usedBalloonIndexesHashSet;
    int lastElementRelaxationForBalloons = 2;
    float characterHolderInitialScale = 1;
    float thoughtBoxInitialScale = 1;
    float cloneBalloonScaleFactor = 0.5f;
    std::vector<std::shared_ptr<engine::TemplateAsset>> allCharacterArray;
    engine::Ref<engine::SceneObject> characterParent;
    std::vector<int> usedCharacterIndexListSEt;
    int randomCharacterIndex = -1;
    int lastElementRelaxationForCharacter = 1;
    std::shared_ptr<engine::Sprite> correctSeparatedBalloon;
    engine::Ref<FingerTapScript> fingerTapScript;
    bool isTutoShown = false;
    bool isTutoPlaying = false;
    int randomBoxIndex = -1;
    Clips correctAudioArray, wrongAudioArray, boxAppearAudioArray, levelCompleteAudioArray, boxOpenAudioArray,
        boxCloseAudioArray, characterSlideInAudioArray;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // One turn, after `delay` seconds.
    engine::Routine GenerateGameData(float delay);
    // True when `sprite` is the balloon the friend thinks of; the win then starts from `balloon`.
    bool CheckResult(engine::SceneObject* balloon, const std::shared_ptr<engine::Sprite>& sprite);
    void CanClickSetForAllBoxes(bool value);
    engine::Routine GameOverMethod(engine::Ref<engine::SceneObject> balloon);
    void SetCorrectSeparatedBalloon(const std::shared_ptr<engine::Sprite>& sprite) { correctSeparatedBalloon = sprite; }
    void ResetData();
    void TutoLogic();
    void ShowTutoMethod(engine::SceneObject* target);
    void HideTutoMethod();
    const std::string& GetBoxOpenAnimConstant() const { return boxOpenAnimConstant; }
    const std::string& GetBoxCloseAnimConstant() const { return boxCloseAnimConstant; }
    const std::string& GetBoxIdleAnimConstant() const { return boxIdleAnimConstant; }

    void PlayCharacterAnim_Idle();
    void PlayCharacterAnim_Thinking();
    void PlayCharacterAnim_Happy();
    void PlayCharacterAnim_Sad();

    static engine::Routine DelayPlayAudio(Clips clips, float delay) { return BalloonGameManager::DelayPlayAudio(clips, delay); }
    static void PlayAudio(const Clips& clips) { BalloonGameManager::PlayAudio(clips); }
    static void PlayLevelCompleteAudio() { BalloonGameManager::PlayLevelCompleteAudio(); }
    void PlayCorrectAudio() { Say(correctAudioArray); }
    void PlayWrongAudio() { Say(wrongAudioArray); }
    void PlayBoxAppearAudio() { Say(boxAppearAudioArray); }
    void PlayLevelCompleteAudio_Character() { Say(levelCompleteAudioArray); }
    void PlayBoxOpenAudio() { Say(boxOpenAudioArray); }
    void PlayBoxCloseAudio() { Say(boxCloseAudioArray); }
    void PlayCharacterSlideInAudio() { Say(characterSlideInAudioArray); }

    // The boxes, in child order.
    std::vector<BoxScript*> Boxes() const;

private:
    void Say(const Clips& clips) { StartRoutine(DelayPlayAudio(clips, 0)); }
    MemoryBoxCharacterScript* Character() const;
    bool HasContent();

    int _revealToken = 0;
    bool _reportedBadContent = false;
    // Set once the child has clicked a box in this turn: the hint then has nothing left to show.
    bool _clickedThisTurn = false;
};
