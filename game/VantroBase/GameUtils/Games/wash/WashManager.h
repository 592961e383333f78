#pragma once
// The washing game: a muddy animal sits in the bathtub and the child rubs its mud splats off with the
// sponge. Each splat goes with bubbles, a squeak, a word and a star; the last one with "All clean!",
// the victory sound and a happy bounce, once. Then the next animal comes, muddy again. It never ends
// by itself.
#include <memory>
#include <string>
#include <vector>

#include "VantroBase/GameUtils/Scripts/Basic/Draggable.h"
#include "VantroBase/GameUtils/Scripts/Basic/EraserHoverAction.h"
#include "VantroBase/GameUtils/Games/DragHint.h"
#include "balloons/core/BalloonGameManager.h"
#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

class WashManager : public engine::Component {
    static constexpr float kHintDelay = 1.2f;
public:
    TOBBI_COMPONENT(WashManager)
    using Clips = BalloonGameManager::Clips;
    using Eraser = VantroBase::GameUtils::Scripts::Basic::HoverActions::EraserHoverAction;
    using Sponge = VantroBase::GameUtils::Scripts::Basic::Draggable;

    // Registered when created if none is; cleared when its manager goes.
    static inline engine::Ref<WashManager> Instance;

    std::vector<std::shared_ptr<engine::Sprite>> animalSprites;
    // One greeting per animal, in the order of the sprites.
    Clips animalIntroAudioArray;
    engine::Ref<engine::SpriteRenderer> animalRenderer;
    engine::Ref<engine::Animator> animalAnimator;
    engine::Ref<engine::SceneObject> mudParent;
    std::vector<engine::Vec3> mudPositions;
    int mudPerRound = 4;
    engine::Ref<Eraser> eraser;
    engine::Ref<Sponge> sponge;
    engine::Ref<engine::ParticleSystem> bubbles;
    Clips scrubAudioArray, cleanWordAudioArray, allCleanAudioArray;
    std::string happyTrigger = "Clean";
    float nextRoundDelay = 4.5f;
    float animalSwapTime = 0.35f;
    int lastAnimalsRelaxation = 2;
    DragHint hint;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // A new muddy animal, after `delay` seconds.
    engine::Routine StartRound(float delay);
    void OnMudErased(engine::Transform* mud);
    void OnAllClean();
    void OnScrub();
    void HideTuto();

    int RoundsCompleted() const { return _roundsCompleted; }
    int MudLeft() const { return _mudLeft; }

private:
    bool HasContent();
    // The splats of this round: a few slots, each at a different place of the face.
    void DirtyTheAnimal();

    std::vector<int> _usedAnimals;
    int _animalIndex = -1;
    int _round = 0;
    int _roundsCompleted = 0;
    int _mudLeft = 0;
    bool _roundOpen = false;
    bool _reportedBadContent = false;
    double _lastBubbles = -1;
    int _revealToken = 0;
};
