/*
 * Makes the splashes, picks characters and balloon entries, and carries out a landing. A landing
 * asks the host for both splashes and then bursts the balloon; on a character a face and a voice
 * follow. The drops get their removal time as they are spawned, but the picture stays until
 * FadeAndRemove runs on the renderer that SpawnSprite returned. The pick histories belong to the
 * callers, so repeats are avoided separately for each history.
 */
#include "balloons/water/WaterSplashes.h"

#include "balloons/core/BalloonDataSO.h"
#include "balloons/core/BalloonDataSetter.h"
#include "balloons/core/BalloonEntryResolver.h"
#include "balloons/core/BalloonTapHandler.h"
#include "balloons/core/RandomFromListGetter.h"
#include "balloons/water/CharacterExpressionScript.h"
#include "balloons/water/CharacterHandlerScript.h"
#include "balloons/water/MainTransformScript.h"
#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"

namespace {
void LowerSorting(engine::RendererComponent& r) {
    r.sortingLayerName = WaterSplashes::LOW_SORTING_LAYER;
    r.sortingOrder = WaterSplashes::LOW_SORTING_ORDER;
}

// Leaves the scale to the callers, because the drops take theirs at once and the picture grows
// into it.
engine::SceneObject* Place(const engine::TemplateAsset& prefab, engine::Vec3 position, engine::Transform* parent) {
    engine::SceneObject* splash = engine::Instantiate(prefab, parent);
    if (!splash) return nullptr;  // the template loader has said why
    splash->transform().SetPosition(position);
    splash->transform().SetEulerAngles({0, 0, 0});
    return splash;
}
}  // namespace

engine::Transform* WaterSplashes::SplashParent(engine::SceneObject* parent, bool headParent) {
    // This check comes first because the head lookup reads the parent; a null parent gives a null
    // transform.
    if (!parent) return nullptr;
    if (headParent)
        if (auto* character = parent->GetComponent<CharacterHandlerScript>())
            if (engine::SceneObject* head = character->GetHeadTransformForSplashParent()) return &head->transform();
    return &parent->transform();
}

engine::SceneObject* WaterSplashes::SpawnDrops(const engine::TemplateAsset& prefab, engine::Vec3 position,
                                               engine::Transform* parent, engine::Color color, bool changeSorting,
                                               float scale) {
    engine::SceneObject* splash = Place(prefab, position, parent);
    if (!splash) return nullptr;
    splash->transform().SetLocalScale({scale, scale, scale});
    // Only direct children are looked at, so a particle system on the splash object itself or
    // deeper down keeps its template's colour and sorting.
    for (const auto& child : splash->children()) {
        auto* drops = child->GetComponent<engine::ParticleSystem>();
        if (!drops) continue;
        drops->SetStartColor(color);
        if (changeSorting) LowerSorting(*drops);
    }
    splash->engine().Destroy(splash, DROPS_LIFETIME);
    return splash;
}

engine::SpriteRenderer* WaterSplashes::SpawnSprite(const engine::TemplateAsset& prefab, engine::Vec3 position,
                                                   engine::Transform* parent, engine::Color color, bool changeSorting,
                                                   float scale) {
    engine::SceneObject* splash = Place(prefab, position, parent);
    if (!splash) return nullptr;
    splash->transform().SetLocalScale({0, 0, 0});
    // The scale starts at zero and reaches its full value after 0.25 seconds, so any fade delay
    // shorter than that would start while the picture is still growing.
    engine::DoScale(splash->transform(), scale, GROW_TIME);
    auto* sprite = splash->GetComponent<engine::SpriteRenderer>();
    if (!sprite) {
        // Nothing to fade: it goes when a fade would have ended.
        splash->engine().Destroy(splash, DROPS_LIFETIME);
        // Null here does not mean that nothing was placed: the splash exists and is removed by the
        // timer above, and the caller just has no renderer to fade.
        return nullptr;
    }
    if (changeSorting) LowerSorting(*sprite);
    sprite->color = color;
    return sprite;
}

// With a delay of 1 and a duration of 0.5 the picture stays for a second, fades for half a second
// and is removed at about 1.5 seconds.
engine::Routine WaterSplashes::FadeAndRemove(engine::Ref<engine::SpriteRenderer> sprite, float delay, float duration) {
    co_await engine::Seconds(delay);
    // The splash can be destroyed together with its parent during either wait, so the reference is
    // tested again after each one before it is used.
    if (!sprite) co_return;
    engine::SpriteRenderer* r = sprite.get();
    // The tween ends with its target; the wait is the routine's own, so nothing outlives the splash.
    engine::DoFadeColor([r] { return r->color; }, [r](engine::Color c) { r->color = c; }, 0, duration)
        .SetTarget(&r->gameObject());
    co_await engine::Seconds(duration);
    if (sprite) sprite->engine().Destroy(&sprite->gameObject());
}

engine::SceneObject* WaterSplashes::SpawnCharacter(
    const std::vector<std::shared_ptr<engine::TemplateAsset>>& characters, std::vector<int>& history, int window,
    engine::SceneObject* holder, int& pickedIndex) {
    // An empty list returns before the pick, leaving the history and pickedIndex untouched.
    if (characters.empty()) {
        engine::log::Error("WaterSplashes: no characters to walk under the balloons");
        return nullptr;
    }
    pickedIndex = RandomFromListGetter::GetRandomNonRepetitiveNumber(history, static_cast<int>(characters.size()),
                                                                     true, window);
    const auto& chosen = characters[static_cast<size_t>(pickedIndex)];
    // An empty slot gives null, but by now the pick has already been stored in pickedIndex.
    if (!chosen) return nullptr;
    return engine::Instantiate(*chosen, holder ? &holder->transform() : nullptr);
}

const BalloonData* WaterSplashes::PickEntry(const std::shared_ptr<BalloonDataSO>& set, std::vector<int>& history,
                                            int window, const engine::Component& owner, bool& reported) {
    // The template is checked as well as the entries, so a caller that gets an entry back also
    // knows the set has a balloon template to build from.
    if (!set || set->balloonData.empty() || !set->balloonPrefab) {
        // The flag is the caller's and is not cleared here, so repeated calls with a bad set log
        // once and then just return null.
        if (!reported)
            engine::log::Error(std::string(owner.TypeName()) + " '" + owner.gameObject().Path() +
                               "' has no balloon data set with entries and a balloon template; no balloons");
        reported = true;
        return nullptr;
    }
    const int index = RandomFromListGetter::GetRandomNonRepetitiveNumber(history, set->EntryCount(), true, window);
    // Points into the set's own list, so it is valid only while the set lives and its entries are
    // not moved or replaced.
    return &set->balloonData[static_cast<size_t>(index)];
}

void WaterSplashes::Dress(BalloonDataSO& set, const BalloonData& entry, engine::SceneObject& balloon) {
    BalloonDataSetter* setter = balloon.GetComponent<BalloonDataSetter>();
    if (!setter) {
        engine::log::Error("WaterSplashes: the balloon template of '" + set.name +
                           "' has no BalloonDataSetter; the balloon keeps its template look");
        return;
    }
    BalloonEntryResolver::ApplyLook(set, entry, *setter);
    BalloonEntryResolver::ApplyMovement(BalloonEntryResolver::Movement(set, entry), *setter);
    BalloonEntryResolver::ApplyEffect(BalloonEntryResolver::Effect(set, entry), *setter);
}

bool WaterSplashes::SplashOnCharacter(WaterSplashHost& host, BalloonTapHandler& balloon, engine::Color color,
                                      engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("Player")) return false;
    // The collider may sit on a different object from the character, so the marker leads to the
    // right one; with no marker, or an unset one, the collider's own object is used.
    auto* marker = other.GetComponent<MainTransformScript>();
    engine::SceneObject* character = marker ? marker->GetMainTransform() : nullptr;
    if (!character) character = &other.gameObject();
    // The balloon's position is read for the splashes before the pop effect starts.
    host.SpawnBothSplashes(balloon.transform().position(), character, color, false, 1, true);
    balloon.PlayPopEffect();
    // A character without faces still gets the splashes and the voice, which is asked for with a
    // delay of 0.2 seconds.
    if (auto* faces = character->GetComponentInChildren<CharacterExpressionScript>(true)) faces->PlayExpressionAnim();
    host.PlayCharacterReactionAudio(CHARACTER_REACTION_DELAY);
    return true;
}

// The splashes go under the ground object itself, with no head lookup, and the caller chooses
// sorting and scale, which are fixed for a landing on a character.
void WaterSplashes::SplashOnGround(WaterSplashHost& host, BalloonTapHandler& balloon, engine::Color color,
                                   engine::SceneObject& ground, bool changeSorting, float scale) {
    host.SpawnBothSplashes(balloon.transform().position(), &ground, color, changeSorting, scale, false);
    balloon.PlayPopEffect();
}
