#pragma once
// A key's balloon: every press releases one balloon from the key's release point, in one of the
// key's balloon pictures, and takes the tutorial finger off the keys at the first press.
#include <memory>
#include <vector>

#include "balloons/games/piano/IMusicalInstrumentKeyEffectHandler.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

class KeyBalloonSpawnner : public engine::Component, public IMusicalInstrumentKeyEffectHandler {
public:
    TOBBI_COMPONENT(KeyBalloonSpawnner)

    // Authored, not applied: the balloon's colour is its picture's.
    bool isOwnBalloonColor = false;
    engine::Color balloonColor{1, 1, 1, 1};
    engine::Ref<engine::SceneObject> spawnTransform;
    engine::Color popEffectColor{1, 1, 1, 1};
    std::vector<std::shared_ptr<engine::Sprite>> balloonSpriteArray;
    float popEffectScale = 2;

    void Fields(engine::FieldVisitor& v) override;
    void OnPressed() override;
    void OnReleased() override {}

private:
    bool _reported = false;
};
