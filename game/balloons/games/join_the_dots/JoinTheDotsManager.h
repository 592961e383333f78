#pragma once
// Join the dots: one picture at a time, loaded from its own template ("Prefs/<n>"). The child touches
// the dots in order; reaching the next dot draws the line to it and pops it. After the last dot the
// picture shows, speaks its name and flies off as a balloon; popping it, or its string reaching the
// detector, brings the next picture.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Catalog.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"

class FingerTapScript;
class JoinTheDotsObject;

class JoinTheDotsManager : public engine::Component {
public:
    TOBBI_COMPONENT(JoinTheDotsManager)

    // Registered when created if none is; cleared when its manager goes.
    static inline engine::Ref<JoinTheDotsManager> Instance;
    // A picture's address is this and its number, with the object-template suffix.
    static constexpr std::string_view PICTURE_ADDRESS = "Prefs/";

    std::shared_ptr<engine::AudioClip> popEffectAudio;
    int TOTAL = 14;
    engine::Ref<engine::SceneObject> parent;
    std::shared_ptr<engine::TemplateAsset> touchTemplate;
    engine::Ref<engine::SceneObject> currentTouchObj;
    int counter = 0;
    int count = 0;
    engine::Ref<engine::SceneObject> patternObj;
    std::vector<engine::Ref<engine::SceneObject>> dots;
    std::vector<engine::Ref<engine::SceneObject>> ansLineRenderers;
    engine::LoadHandle<engine::TemplateAsset> _operationHandle;
    engine::RoutineHandle animatationDot;
    engine::Tween tween;
    float dotScale = 1;
    engine::Vec3 Full_SCALE{0.6f, 0.6f, 0.6f};
    engine::Vec3 DesriredScale{0.8f, 0.8f, 0.8f};
    engine::Ref<engine::SceneObject> patternObjParent;
    bool isSpawnned = false;
    std::vector<std::shared_ptr<engine::Sprite>> allDotBalloonsArray;
    std::vector<engine::Color> allPopEffectColorsArray;
    std::vector<int> usedDotBalloonIndexSet;
    int lastElementsRelaxationForDotBalloon = 3;
    std::vector<int> usedGameIndexSet;
    int lastElementsRelaxationForGameData = 3;
    engine::Ref<engine::SceneObject> gameParent;
    std::shared_ptr<engine::TemplateAsset> popEffectTemplate;
    float popeffectScale = 0.5f;
    engine::Color popEffectColor{1, 1, 1, 1};
    engine::Ref<FingerTapScript> fingerTapScript;
    bool isTutoPlaying = false;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // A new picture after `_delay` seconds; whatever was running for the last one stops first.
    void SetGame(float _delay);
    void RestartGame(float _delay) { SetGame(_delay); }
    std::shared_ptr<engine::Sprite> GetRandomDotBalloon();
    void PlayPopAudio();
    static void PlayLevelCompleteAudio();
    void HideTutoMethod();

    // The picture being joined (or just finished), if any.
    JoinTheDotsObject* CurrentPicture() const;
    // The number of the picture loaded last; -1 before the first.
    int PictureIndex() const { return _pictureIndex; }

private:
    void ResetData();
    void RelaseMemory();
    engine::Routine GenerateObject(float _delay);
    // Loads picture `index` and places it; nothing placed when it cannot be loaded.
    engine::Routine LoadPicture(int index);
    void CalculateFullScale();
    void PlaceDots();
    void StartFirstDot();
    void ShowLine();
    void PopDot(int index);
    void StartPulse(int index);
    void StopPulse();
    engine::Routine AnimatedDot(engine::Ref<engine::SceneObject> dot);
    engine::Routine MiniGameOver();
    engine::Routine ShowDelay();
    void ShowTutoMethod();
    void SetListeners(bool on);
    void RemoveProbe();

    engine::SceneObject* Dot(int index) const;
    void EnableDotCollider(int index, bool on);

    int _revealToken = 0;
    int _pictureIndex = -1;
    engine::Ref<JoinTheDotsObject> _picture;
};
