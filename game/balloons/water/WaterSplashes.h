#pragma once
// What the two water balloon games share: the two splashes a burst leaves (a tinted splash picture
// that grows, waits and fades, and a burst of tinted drops), the character they splash, and what a
// balloon does when it lands on the character or on the ground.
#include <memory>
#include <vector>

#include "engine/content/Template.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"

class BalloonDataSO;
class BalloonDataSetter;
class BalloonTapHandler;
struct BalloonData;

// The game manager a balloon reports its landing to.
class WaterSplashHost {
public:
    virtual ~WaterSplashHost() = default;
    // Both splashes at `position` under `parent` (its head, with `headParent`).
    virtual void SpawnBothSplashes(engine::Vec3 position, engine::SceneObject* parent, engine::Color color,
                                   bool changeSorting, float scale, bool headParent) = 0;
    virtual void PlayCharacterReactionAudio(float delay) = 0;
};

struct WaterSplashes {
    static constexpr float GROW_TIME = 0.25f;
    static constexpr float DROPS_LIFETIME = 3;
    static constexpr float CHARACTER_REACTION_DELAY = 0.2f;
    static constexpr const char* LOW_SORTING_LAYER = "Background";
    static constexpr int LOW_SORTING_ORDER = 1;

    // `parent`, or with `headParent` the head placement of the character at `parent` (the
    // character itself when it has no head placement).
    static engine::Transform* SplashParent(engine::SceneObject* parent, bool headParent);
    // The drops: each child's effect starts in `color`; removed after DROPS_LIFETIME seconds.
    static engine::SceneObject* SpawnDrops(const engine::TemplateAsset& prefab, engine::Vec3 position,
                                           engine::Transform* parent, engine::Color color, bool changeSorting,
                                           float scale);
    // The splash picture: tinted, grown from nothing to `scale`. Its renderer, for the fade.
    static engine::SpriteRenderer* SpawnSprite(const engine::TemplateAsset& prefab, engine::Vec3 position,
                                               engine::Transform* parent, engine::Color color, bool changeSorting,
                                               float scale);
    // Waits `delay`, fades the picture to nothing in `duration` and removes it. Start it on the manager.
    static engine::Routine FadeAndRemove(engine::Ref<engine::SpriteRenderer> sprite, float delay, float duration);

    // A character picked from the list without repeating the last ones, placed under `holder`.
    static engine::SceneObject* SpawnCharacter(const std::vector<std::shared_ptr<engine::TemplateAsset>>& characters,
                                               std::vector<int>& history, int window, engine::SceneObject* holder,
                                               int& pickedIndex);

    // The next entry of the set, not repeating the last ones; null (after one error line for the
    // game, kept in `reported`) when the set cannot make balloons.
    static const BalloonData* PickEntry(const std::shared_ptr<BalloonDataSO>& set, std::vector<int>& history,
                                        int window, const engine::Component& owner, bool& reported);
    // Dresses a new balloon from its entry: looks, travel, then sway about where it was placed.
    static void Dress(BalloonDataSO& set, const BalloonData& entry, engine::SceneObject& balloon);

    // A balloon landing on the character's collider: splashes on its head, the balloon bursts, the
    // character pulls a face and says something. False when `other` is no character.
    static bool SplashOnCharacter(WaterSplashHost& host, BalloonTapHandler& balloon, engine::Color color,
                                  engine::Collider2D& other);
    // A balloon landing on the ground: smaller splashes on the ground and the balloon bursts.
    static void SplashOnGround(WaterSplashHost& host, BalloonTapHandler& balloon, engine::Color color,
                               engine::SceneObject& ground, bool changeSorting, float scale);
};
