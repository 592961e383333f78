/*
 * Gives a field visitor named access to a balloon data set and its entries, and hands out single
 * entries by index or by random draw. PickBalloonData only chooses an index and leaves the lookup
 * to GetBalloonData, so the range check and its error line live in one place. SpawnProblem stands
 * apart: it logs nothing and returns text, which lets a spawner test a set before it asks for an
 * entry.
 */
#include "balloons/core/BalloonDataSO.h"

#include <string>

#include "balloons/core/RandomFromListGetter.h"
#include "engine/core/Log.h"

// The strings are the keys a visitor sees, so renaming one cuts the link to data stored under the
// old key. Flags and values are visited independently: a value whose overRide flag is off is still
// visited, but BalloonEntryResolver passes over it.
void BalloonData::Fields(engine::FieldVisitor& v) {
    v("overRideBalloonSprite", overRideBalloonSprite);
    v("balloonSprite", balloonSprite);
    v("overRideSeparateBalloonForAnyPurpose", overRideSeparateBalloonForAnyPurpose);
    v("separateBalloonSprite", separateBalloonSprite);
    v("isOwnBalloonColor", isOwnBalloonColor);
    v("balloonColor", balloonColor);
    v("showBalloonColor", showBalloonColor);
    v("overRideAttachment", overRideAttachment);
    v("balloonAttachmentSprite", balloonAttachmentSprite);
    v("overRideBalloonPopAudio", overRideBalloonPopAudio);
    v("balloonPopAudio", balloonPopAudio);
    v("overRideBalloonPopEffectColor", overRideBalloonPopEffectColor);
    v("balloonPopEffectColor", balloonPopEffectColor);
    v("overRideBalloonPopEffectScale", overRideBalloonPopEffectScale);
    v("balloonPopEffectScale", balloonPopEffectScale);
    v("overRideBalloonMovement", overRideBalloonMovement);
    v("balloonMoveSpeed", balloonMoveSpeed);
    v("balloonMoveDirection", balloonMoveDirection);
    v("overRideBalloonEffectType", overRideBalloonEffectType);
    v("isShowBalloonEffect", isShowBalloonEffect);
    v("balloonEffectAmplitude", balloonEffectAmplitude);
    v("balloonEffectSpeed", balloonEffectSpeed);
    v("balloonEffectType", balloonEffectType);
}

void BalloonDataSO::Fields(engine::FieldVisitor& v) {
    v("balloonPrefab", balloonPrefab);
    v("isSameBalloonSpriteForAll", isSameBalloonSpriteForAll);
    v("balloonSprite", balloonSprite);
    v("isSameSeparateBalloonForAnyPurpose", isSameSeparateBalloonForAnyPurpose);
    v("separateBalloonSprite", separateBalloonSprite);
    v("isSameBalloonColorForAll", isSameBalloonColorForAll);
    v("balloonColor", balloonColor);
    v("showBalloonColor", showBalloonColor);
    v("isSamePopEffectColorForAll", isSamePopEffectColorForAll);
    v("balloonPopEffectColor", balloonPopEffectColor);
    v("hasRandomAttachments", hasRandomAttachments);
    v("randomAttachmentSpriteArray", randomAttachmentSpriteArray);
    // The run-time pick history is visited like a setting, so a visitor that writes fields can
    // fill it before the first draw.
    v("usedRandomAttachmentIndexSet", usedRandomAttachmentIndexSet);
    v("lastElementsRelaxationForAttachments", lastElementsRelaxationForAttachments);
    v("canBalloonsMove", canBalloonsMove);
    v("balloonsMoveSpeed", balloonsMoveSpeed);
    v("balloonsMoveDirection", balloonsMoveDirection);
    v("isShowBalloonEffect", isShowBalloonEffect);
    v("balloonEffectAmplitude", balloonEffectAmplitude);
    v("balloonEffectSpeed", balloonEffectSpeed);
    v("balloonEffectType", balloonEffectType);
    v("balloonPopAudio", balloonPopAudio);
    v("balloonPopEffectScale", balloonPopEffectScale);
    v("balloonData", balloonData);
}

namespace {
std::string Label(const BalloonDataSO& set) {
    return "BalloonDataSO '" + (set.name.empty() ? std::string("(unnamed)") : set.name) + "'";
}
}  // namespace

// The result points into balloonData and is not owned by the caller. It must not be kept beyond
// the life of the set or across a change to that vector.
const BalloonData* BalloonDataSO::GetBalloonData(int index) const {
    if (balloonData.empty()) {
        engine::log::Error(Label(*this) + " has no balloon entries; no balloon can be dressed from it");
        return nullptr;
    }
    // With 5 entries, 0 to 4 pass, while -1 and 5 are reported and give null. The negative test
    // has to come before the cast below, which would turn -1 into a huge index.
    if (index < 0 || index >= EntryCount()) {
        engine::log::Error(Label(*this) + ": no balloon entry " + std::to_string(index) + " (it holds " +
                           std::to_string(EntryCount()) + ")");
        return nullptr;
    }
    return &balloonData[static_cast<size_t>(index)];
}

const BalloonData* BalloonDataSO::PickBalloonData(std::vector<int>& history, int lastElementsRelaxation) const {
    // Checked here first so an empty set gives one error line, not one from the picker as well.
    if (balloonData.empty()) return GetBalloonData(0);
    // The set stays const here because the draw works on the caller's history, so spawners that
    // share a set can still keep separate histories.
    return GetBalloonData(
        RandomFromListGetter::GetRandomNonRepetitiveNumber(history, EntryCount(), true, lastElementsRelaxation));
}

TOBBI_REGISTER_DATA_ASSET(BalloonDataSO);

// The tests run from the outside in, since the later ones dereference the set, and only the first
// problem is returned. The text is a predicate for the caller to put its own name before: an empty
// set named Sky gives "has a balloon data set without entries ('Sky')".
std::string BalloonDataSO::SpawnProblem(const BalloonDataSO* set) {
    if (!set) return "has no balloon data set";
    if (set->balloonData.empty()) return "has a balloon data set without entries ('" + set->name + "')";
    if (!set->balloonPrefab) return "has a balloon data set without a balloon template ('" + set->name + "')";
    return "";
}
