#pragma once
// A picture cut into vertical strips that stand in a row of slots. Dragging a strip onto another slot
// slides the strips in between one slot towards the gap it left, like reordering cards; when the
// strips are in order the picture shows whole, sparkles, and the mini-game ends.
#include <memory>
#include <vector>

#include "VantroBase/GameUtils/Games/DragHint.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"

namespace VantroBase::Core::GameTemplates::SlidePuzzle {

class SlidePuzzleManager : public engine::Component {
public:
    TOBBI_COMPONENT(SlidePuzzleManager)

    static constexpr float kSlideSeconds = 0.3333f;

    std::shared_ptr<engine::Sprite> _sprite;
    std::vector<engine::Ref<engine::SceneObject>> _draggables;  // the strips in picture order
    std::vector<engine::Ref<engine::SceneObject>> _containers;  // the slots, left to right
    engine::Ref<engine::SpriteRenderer> _shadow;
    engine::Ref<engine::SceneObject> _finalImage;
    engine::Ref<engine::SceneObject> _sparkleEffect;
    std::vector<engine::Vec3> _positions{{-3.39f, 0, 0}, {0, 0, 0}, {3.39f, 0, 0}};
    int _draggableIndex = 0;
    int _startContainerIndex = 0;
    int _endContainerIndex = 0;
    // Feedback for a small child: a slide sound for every drop, words when the picture is whole.
    std::shared_ptr<engine::AudioClip> _slideSound;
    std::shared_ptr<engine::AudioClip> _solvedSound;
    std::shared_ptr<engine::AudioClip> _introSound;
    // On the first visit the hand shows a strip going to its slot; it goes at the first press.
    DragHint hint;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnStart() override;

    void Draggable_OnPointerDown(int draggableIndex);
    void Container_OnHandle(int containerIndex);
    // The strip nearest to slot `containerIndex`, never the strip being dragged (it may lie nearer
    // than the strip it is about to push away); the first one on a tie.
    engine::Transform* GetNearestDraggable(int containerIndex) const;
    bool IsGameOver() const;
    void OnGameInit();

    // For each slot, left to right, the index of the strip nearest to it.
    std::vector<int> Order() const;
    bool solved() const { return _solved; }

private:
    int NearestPosition(engine::Vec3 p) const;
    void SetStripsDraggable(bool value);
    void OnDragEnd();
    void ShowHint();
    void Play(const std::shared_ptr<engine::AudioClip>& clip) const;
    bool Valid() const;

    bool _solved = false;
    bool _initDone = false;
    bool _moving = false;
};

}  // namespace VantroBase::Core::GameTemplates::SlidePuzzle
