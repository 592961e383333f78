#pragma once
// A jigsaw over a faded picture: the pieces slide in from the side one after another, each piece is
// dropped into its own slot (the slot lights up while its piece is held), and when every slot is
// filled the picture shows in full colour and the mini-game ends.
#include <memory>
#include <vector>

#include "VantroBase/GameUtils/Games/DragHint.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/SpriteRenderer.h"

namespace VantroBase::GameUtils::Scripts {
class Container;
class Counter;
namespace Basic {
class Draggable;
}
}  // namespace VantroBase::GameUtils::Scripts

namespace VantroBase::Core::GameTemplates::JigsawPuzzleRandom {

class JigsawRandomGameManager : public engine::Component {
public:
    TOBBI_COMPONENT(JigsawRandomGameManager)

    static constexpr float kOffPictureX = 2.25f;
    static constexpr float kSlideInSeconds = 0.66f;

    // Feedback for a small child, from the template: a click for every piece in place, words at the end.
    // The picture, faded until every piece is in; the renderer on this object when not set.
    engine::Ref<engine::SpriteRenderer> _picture;
    std::shared_ptr<engine::AudioClip> _placedSound;
    std::shared_ptr<engine::AudioClip> _completeSound;
    std::shared_ptr<engine::AudioClip> _introSound;
    engine::Ref<engine::SceneObject> _sparkleEffect;
    // On the first visit the hand shows how the first piece goes in; it goes at the first press.
    DragHint hint;
    engine::Ref<engine::SceneObject> _slotsParent;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnStart() override;

    void OnGameInit();

    int placed() const;
    bool complete() const { return _complete; }

private:
    void SlideIn();
    engine::Routine CoShowHint();
    void OnPiecePlaced(engine::Transform* piece);
    void OnAllPlaced();
    void ShowHighlight(size_t slot, bool show);
    void Play(const std::shared_ptr<engine::AudioClip>& clip) const;

    std::vector<engine::Ref<GameUtils::Scripts::Basic::Draggable>> _pieces;
    std::vector<engine::Ref<GameUtils::Scripts::Container>> _slots;
    engine::Ref<GameUtils::Scripts::Counter> _counter;
    bool _ready = false;
    bool _initRequested = false;
    bool _initDone = false;
    bool _complete = false;
};

}  // namespace VantroBase::Core::GameTemplates::JigsawPuzzleRandom
