#pragma once
// The tongs game: fruit lies on the grass; the child carries each piece into the basket with the
// tongs. A fruit in the basket says its name with a plop and a star; one let go over nothing goes
// back to its place, with a word about the basket. A full basket is cheered, once, and new fruit
// comes. It never ends by itself.
#include <memory>
#include <vector>

#include "VantroBase/GameUtils/Scripts/Basic/Container.h"
#include "VantroBase/GameUtils/Scripts/Basic/Draggable.h"
#include "VantroBase/GameUtils/Scripts/Basic/ForcepsHoverAction.h"
#include "VantroBase/GameUtils/Games/DragHint.h"
#include "balloons/core/BalloonGameManager.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

class TongsManager : public engine::Component {
public:
    TOBBI_COMPONENT(TongsManager)
    using Clips = BalloonGameManager::Clips;
    using Tongs = VantroBase::GameUtils::Scripts::Basic::Draggable;
    using Forceps = VantroBase::GameUtils::Scripts::ForcepsHoverAction;
    using Basket = VantroBase::GameUtils::Scripts::Container;

    // Registered when created if none is; cleared when its manager goes.
    static inline engine::Ref<TongsManager> Instance;

    std::vector<std::shared_ptr<engine::Sprite>> fruitSprites;
    // Each fruit's name, in the order of the sprites.
    Clips fruitVoiceArray;
    engine::Ref<engine::SceneObject> fruitParent;
    std::vector<engine::Vec3> fruitSpots;
    int fruitsPerRound = 4;
    engine::Ref<Forceps> forceps;
    engine::Ref<Tongs> tongs;
    engine::Ref<Basket> basket;
    engine::Ref<engine::SpriteRenderer> tongsRenderer;
    std::shared_ptr<engine::Sprite> openSprite, closedSprite;
    Clips pickAudioArray, dropAudioArray, returnVoiceArray, allDoneAudioArray;
    float nextRoundDelay = 4;
    float fruitGrowTime = 0.35f;
    DragHint hint;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    engine::Routine StartRound(float delay);
    void OnPicked(engine::Transform* fruit);
    void OnDropped(engine::Transform* fruit);
    void OnReturned(engine::Transform* fruit);
    void HideTuto();

    int InBasket() const { return _inBasket; }
    int RoundsCompleted() const { return _roundsCompleted; }

private:
    bool HasContent();
    void SetTongsSprite(const std::shared_ptr<engine::Sprite>& sprite);
    // The fruit's index among the sprites, or -1.
    int FruitIndexOf(engine::SceneObject& fruit) const;

    std::vector<int> _usedFruit;
    std::vector<int> _fruitOfSlot;  // per fruit object, the fruit it shows this round
    int _round = 0;
    int _roundsCompleted = 0;
    int _inBasket = 0;
    int _onGrass = 0;
    bool _roundOpen = false;
    bool _reportedBadContent = false;
    int _revealToken = 0;
};
