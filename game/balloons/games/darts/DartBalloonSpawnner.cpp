/*
 * Builds a grid of slot objects under balloonParent and keeps it stocked with balloons. OnStart
 * creates the slots first, because the fill routine finds its work by walking the parent's
 * children. Each fill picks an entry into currentBalloonData, and SetBalloonData then dresses a
 * new balloon from it. RespawnBalloons, called when a thrown dart has settled, starts another fill
 * if too few slots still hold an unpopped balloon.
 */
#include "balloons/games/darts/DartBalloonSpawnner.h"

#include <cmath>
#include <string>

#include "balloons/core/BalloonDataSetter.h"
#include "balloons/core/BalloonEntryResolver.h"
#include "balloons/core/BalloonTapHandler.h"
#include "balloons/core/RandomFromListGetter.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

void DartBalloonSpawnner::Fields(engine::FieldVisitor& v) {
    v("balloonDataSO", balloonDataSO);
    v("lastElementsRelaxationForBalloon", lastElementsRelaxationForBalloon);
    v("initialTransform", initialTransform);
    v("finalTransform", finalTransform);
    v("balloonParent", balloonParent);
    v("numberOfColumns", numberOfColumns);
    v("numberOfRows", numberOfRows);
    v("balloonsParentPrefab", balloonsParentPrefab);
    v("percentageThreshold", percentageThreshold);
    v.Method("RespawnBalloons", [this] { RespawnBalloons(); });
}

void DartBalloonSpawnner::RuntimeState(engine::StateWriter& w) const {
    w.Count("slots", SlotCount());
    w.Count("filledSlots", FilledSlotCount());
}

void DartBalloonSpawnner::OnCreate() {
    if (!Instance) Instance = this;
}

void DartBalloonSpawnner::OnStart() {
    CreateParents();
    StartFilling();
}

float DartBalloonSpawnner::SlotCoordinate(float from, float to, int index, int count) {
    if (count < 2) return (from + to) / 2;
    // Both corners are the outermost slots, whichever way they were authored.
    const float step = std::abs(to - from) / static_cast<float>(count - 1);
    // The step is a positive size and the sign is put back here. From 3 to -3 with 3 slots the
    // step is 3, giving 3, 0 and -3. A single slot between -2 and 4 was already placed at 1 above,
    // which also avoids dividing by zero.
    return from + (to >= from ? step : -step) * static_cast<float>(index);
}

void DartBalloonSpawnner::CreateParents() {
    engine::SceneObject* parent = balloonParent.get();
    if (!parent || numberOfRows < 1 || numberOfColumns < 1) {
        engine::log::Error("DartBalloonSpawnner '" + gameObject().Path() +
                           "' needs a balloon parent and at least one row and column; no slots");
        return;
    }
    const engine::Vec3 first = initialTransform ? initialTransform->transform().position() : engine::Vec3{};
    // Without a final corner the whole grid collapses onto the first one; without an initial
    // corner it starts at the world origin.
    const engine::Vec3 last = finalTransform ? finalTransform->transform().position() : first;
    if (!balloonsParentPrefab)
        engine::log::Error("DartBalloonSpawnner '" + gameObject().Path() + "' has no slot template; plain slots");
    for (int i = 0; i < numberOfRows; ++i) {
        for (int j = 0; j < numberOfColumns; ++j) {
            engine::SceneObject* slot = balloonsParentPrefab ? engine::Instantiate(*balloonsParentPrefab, &parent->transform())
                                                             : nullptr;
            // Covers both a missing template and one that failed to instantiate, so every grid
            // cell gets an object.
            if (!slot) slot = engine().CreateObject("", &parent->transform());
            slot->name = "BalloonParent_" + std::to_string(i) + "_" + std::to_string(j);
            // Rows go down from the top-left corner, columns to the right.
            slot->transform().SetPosition({SlotCoordinate(first.x, last.x, j, numberOfColumns),
                                           SlotCoordinate(first.y, last.y, i, numberOfRows), 0});
        }
    }
}

// SpawnProblem returns a text describing the fault, and no text means the set can be used. The
// fault is logged once per spawner, since later respawns can run into the same data again.
bool DartBalloonSpawnner::HasSpawnableData() {
    const std::string problem = BalloonDataSO::SpawnProblem(balloonDataSO.get());
    if (problem.empty()) return true;
    if (!_reportedBadData) engine::log::Error("DartBalloonSpawnner '" + gameObject().Path() + "' " + problem + "; no balloons");
    _reportedBadData = true;
    return false;
}

void DartBalloonSpawnner::StartFilling() {
    // One fill at a time: a refill asked for while one runs is already being done.
    if (_filling.IsRunning()) return;
    // The handle is kept so that the check above can see a fill still in progress.
    _filling = StartRoutine(SpawnBalloons());
}

engine::Routine DartBalloonSpawnner::SpawnBalloons() {
    engine::SceneObject* parent = balloonParent.get();
    if (!parent || !HasSpawnableData()) co_return;
    // The child count is read afresh on each pass, because the routine sleeps between balloons and
    // the slots may change meanwhile.
    for (int index = 0; index < parent->transform().childCount(); ++index) {
        engine::Transform* slot = parent->transform().GetChild(index);
        // Filled slots are passed over without a pause; the wait below follows only a slot that
        // was handled.
        if (!slot || HasLiveBalloon(slot->gameObject())) continue;
        // The used-index list is a member, so the picker's memory of recent entries carries over
        // from one fill to the next. SetBalloonData reads currentBalloonData instead of taking it
        // as an argument, so the entry must be stored before that call.
        currentBalloonData = balloonDataSO->balloonData[static_cast<size_t>(RandomFromListGetter::GetRandomNonRepetitiveNumber(
            usedBalloonIndexSet, balloonDataSO->EntryCount(), true, lastElementsRelaxationForBalloon))];
        SetBalloonData(&slot->gameObject());
        co_await engine::Seconds(SPAWN_GAP);
        // The raw parent pointer was taken before the wait. The reference is tested again here so
        // the loop does not touch a parent destroyed in the meantime.
        if (!balloonParent) co_return;
    }
}

void DartBalloonSpawnner::SetBalloonData(engine::SceneObject* slot) {
    // Can be called apart from the fill routine, so it checks the slot and the data itself.
    if (!slot || !HasSpawnableData()) return;
    BalloonDataSO& set = *balloonDataSO;
    engine::SceneObject* balloon = engine::Instantiate(*set.balloonPrefab, &slot->transform());
    if (!balloon) return;  // the template loader has said why
    balloon->transform().SetLocalPosition({0, 0, 0});
    // The template's own scale has to be read before it is set to zero, as it is the size the
    // tween grows back to. OutBack overshoots that size slightly before settling.
    const engine::Vec3 scale = balloon->transform().localScale();
    balloon->transform().SetLocalScale({0, 0, 0});
    engine::DoScale(balloon->transform(), scale, SCALE_IN_DURATION).SetEase(engine::Ease::OutBack);

    BalloonDataSetter* setter = balloon->GetComponent<BalloonDataSetter>();
    if (!setter) {
        engine::log::Error("DartBalloonSpawnner: the balloon template of '" + set.name +
                           "' has no BalloonDataSetter; the balloon keeps its template look");
        return;
    }
    // The plain look without tinting the other renderers; no removal timer, no sorting order.
    setter->SetBalloonPopEffectColor(BalloonEntryResolver::PopEffectColor(set, currentBalloonData));
    // Sprite, colour, pop sound and attachment are set only when the resolver offers one;
    // otherwise the balloon keeps what its template has.
    if (auto sprite = BalloonEntryResolver::BalloonSprite(set, currentBalloonData)) setter->SetBalloonSprite(sprite);
    if (auto color = BalloonEntryResolver::BalloonColor(set, currentBalloonData))
        setter->SetBalloonColor(color->color, color->show);
    setter->SetBalloonPopEffectScale(BalloonEntryResolver::PopEffectScale(set, currentBalloonData));
    if (auto clip = BalloonEntryResolver::PopAudio(set, currentBalloonData)) setter->SetBalloonPopAudio(*clip);
    if (const BalloonAttachmentChoice attachment = BalloonEntryResolver::Attachment(set, currentBalloonData);
        attachment.apply)
        setter->SetBalloonAttachmentSprite(attachment.sprite);
    BalloonEntryResolver::ApplyMovement(BalloonEntryResolver::Movement(set, currentBalloonData), *setter);
    BalloonEntryResolver::ApplyEffect(BalloonEntryResolver::Effect(set, currentBalloonData), *setter);
}

bool DartBalloonSpawnner::HasLiveBalloon(const engine::SceneObject& slot) {
    for (const auto& child : slot.children()) {
        // An object whose destruction has been requested can still be listed as a child; counting
        // it would keep its slot from being refilled.
        if (child->IsDestroyRequested()) continue;
        if (const auto* balloon = child->GetComponent<BalloonTapHandler>(); balloon && !balloon->HasPopped()) return true;
    }
    return false;
}

int DartBalloonSpawnner::SlotCount() const {
    return balloonParent ? balloonParent->transform().childCount() : 0;
}

int DartBalloonSpawnner::FilledSlotCount() const {
    int filled = 0;
    if (const engine::SceneObject* parent = balloonParent.get())
        for (const auto& slot : parent->children())
            if (HasLiveBalloon(*slot)) ++filled;
    return filled;
}

void DartBalloonSpawnner::RespawnBalloons() {
    const int slots = SlotCount();
    // Besides having nothing to fill, zero slots would make the division below meaningless.
    if (slots == 0) return;
    // A percentage, to match percentageThreshold. With 9 slots and a threshold of 50, 4 balloons
    // give about 44.4 and start a fill, while 5 give about 55.6 and do not. A share equal to the
    // threshold does not start one either.
    const float filledShare = static_cast<float>(FilledSlotCount()) / static_cast<float>(slots) * 100;
    if (percentageThreshold > filledShare) StartFilling();
}

TOBBI_REGISTER_COMPONENT(DartBalloonSpawnner);
// Drops the static reference on a reset, so the next spawner created can register itself.
TOBBI_STATIC_RESET(DartBalloonSpawnner, [] { DartBalloonSpawnner::Instance.reset(); });
