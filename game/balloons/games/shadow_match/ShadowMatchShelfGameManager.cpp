/*
 * Runs the shelf as a loop of routines: GenerateGameData deals and pops in a set, drops report to
 * CheckForCompletion, and GameComplete plays the finale, clears the points, resets and starts the
 * next deal. Objects and shadows are children of the spawn points and are tied together by name
 * alone, a picture number plus a differentiator. The lists choosenIndexList and
 * usedOutlineIndexesListForSpecialSR run in parallel during a set, so both must be filled in
 * dealing order and cleared together. ResetData has to run before the next deal, since the counter
 * and the used lists carry over otherwise.
 */
#include "balloons/games/shadow_match/ShadowMatchShelfGameManager.h"

#include <algorithm>
#include <string>

#include "balloons/core/RandomFromListGetter.h"
#include "balloons/games/shadow_match/ShadowMatchShelfObjectsScript.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticState.h"
#include "screens/GameScreenHandler.h"
#include "screens/SelectionScreenHandler.h"

namespace {
// These times are in seconds. Without the optional steps, the finale takes 1.5 + 1 + 0.5 + 0.1 =
// 3.1 seconds from the last correct drop to the next deal.
constexpr float POP_IN_DELAY = 0.1f;
constexpr float POP_IN_TIME = 0.3f;
constexpr float FINALE_WAIT = 1.5f;
constexpr float FINALE_MOVE_TIME = 0.5f;
constexpr float BEFORE_SCALE_DOWN = 0.5f;
constexpr float SCALE_DOWN_TIME = 0.5f;
constexpr float CLEARED_WAIT = 0.1f;

// Builds the key that an object and its shadow share: picture 3 with differentiator 1 gives
// "Object_3_1". The underscore between the numbers keeps picture 1 with 12 apart from picture 11
// with 2.
std::string NameOf(int picture, int differentiator) {
    return std::string(ShadowMatchShelfGameManager::_objectName) + std::to_string(picture) + "_" +
           std::to_string(differentiator);
}

// Running tweens are killed first, or a pop-in still under way would overwrite the scale set here.
void ScaleNow(engine::Transform& t, float s) {
    engine::KillTweensOf(&t.gameObject());
    t.SetLocalScale({s, s, s});
}
}  // namespace

// Lists the authored content and settings. Counters, picks and used lists are left out, so they
// start from their defaults in a new shelf.
void ShadowMatchShelfGameManager::Fields(engine::FieldVisitor& v) {
    v("objectTemplate_Outline", objectTemplate_Outline);
    v("objectTemplate_Object", objectTemplate_Object);
    v("objectsSpawnPointParent", objectsSpawnPointParent);
    v("outlinesSpawnPointParent", outlinesSpawnPointParent);
    v("objectsSpriteArray", objectsSpriteArray);
    v("outlinsSpriteArray", outlinsSpriteArray);
    v("exceptionHolderArray", exceptionHolderArray);
    v("objectsSeparateSpriteArray", objectsSeparateSpriteArray);
    v("completeShift", completeShift);
    v("finalPosOffset", finalPosOffset);
    v("sameSpawn", sameSpawn);
    v("smallScaleFactor", smallScaleFactor);
    v("smallScaleFinalPosOffsetFactor", smallScaleFinalPosOffsetFactor);
    v("isTutoShown", isTutoShown);
    v("handParent", handParent);
    v("fingerDragandDropScript", fingerDragandDropScript);
    v("lastElementRelaxation", lastElementRelaxation);
    v("isShiftAtCompletion", isShiftAtCompletion);
    v("isAnimateAndGoAtCompletion", isAnimateAndGoAtCompletion);
    v("isScaleDownAtCompletion", isScaleDownAtCompletion);
    v("gameDelay", gameDelay);
    v("allCharacterArray", allCharacterArray);
    v("lastElementRelaxationForCharacter", lastElementRelaxationForCharacter);
    v("pickObjectSoundArray", pickObjectSoundArray);
    v("correctSoundArray", correctSoundArray);
    v("wrongSoundArray", wrongSoundArray);
    v("afterCompleteSoundArray", afterCompleteSoundArray);
    v.Method("HideTuto", [this] { HideTuto(); });
}

void ShadowMatchShelfGameManager::RuntimeState(engine::StateWriter& w) const {
    w.Count("totalCheckCounter", totalCheckCounter);
    w.Count("currentCheckCounter", currentCheckCounter);
    w.Count("setsDealt", _setsDealt);
    w.Count("choosenIndex", choosenIndex);
    w.Flag("isTutoShown", isTutoShown);
}

void ShadowMatchShelfGameManager::OnCreate() {
    // A shelf on its way out (destroyed at the end of this frame) counts as none.
    if (!Instance || Instance->gameObject().IsDestroyRequested()) Instance = this;
    BalloonGameManager::PlayGameMusic();
}

void ShadowMatchShelfGameManager::OnDestroy() {
    // A newer shelf may already have taken over the registration, so it is cleared only while it
    // still points here.
    if (Instance == this) Instance.reset();
}

void ShadowMatchShelfGameManager::OnStart() {
    HideTuto();
    // Gives a total before the first deal has run; GenerateGameData sets it again from the same
    // count.
    totalCheckCounter = PairCount();
    StartRoutine(GenerateGameData());
}

// --- content ---------------------------------------------------------------------------------------

std::vector<engine::Transform*> ShadowMatchShelfGameManager::SpawnPoints(const engine::Ref<engine::SceneObject>& parent) const {
    // Points come in child order, and that order is what the chosen indexes refer to. A missing
    // parent gives an empty list, which makes PairCount zero.
    std::vector<engine::Transform*> points;
    if (engine::SceneObject* p = parent.get())
        for (const auto& child : p->children()) points.push_back(&child->transform());
    return points;
}

int ShadowMatchShelfGameManager::PictureCount() const {
    // Taking the shorter list keeps a picture number valid in both arrays: 5 objects and 4 shadows
    // allow the numbers 0 to 3.
    return static_cast<int>(std::min(objectsSpriteArray.size(), outlinsSpriteArray.size()));
}

int ShadowMatchShelfGameManager::PairCount() const {
    if (PictureCount() == 0 || !objectTemplate_Object || !objectTemplate_Outline) return 0;
    return static_cast<int>(std::min(SpawnPoints(objectsSpawnPointParent).size(), SpawnPoints(outlinesSpawnPointParent).size()));
}

ShadowMatchShelfObjectsScript* ShadowMatchShelfGameManager::PlacedOn(engine::Transform& spawnPoint) {
    // Children already marked for destruction are skipped, because they stay in the list until the
    // end of the frame and would otherwise pass for the current piece.
    for (const auto& child : spawnPoint.gameObject().children())
        if (!child->IsDestroyRequested())
            if (auto* placed = child->GetComponent<ShadowMatchShelfObjectsScript>()) return placed;
    return nullptr;
}

ShadowMatchShelfObjectsScript* ShadowMatchShelfGameManager::FirstNamed(const engine::Ref<engine::SceneObject>& parent,
                                                                      const std::string& name) const {
    for (engine::Transform* point : SpawnPoints(parent))
        if (ShadowMatchShelfObjectsScript* placed = PlacedOn(*point); placed && placed->myObjectName == name)
            return placed;
    return nullptr;
}

std::vector<ShadowMatchShelfObjectsScript*> ShadowMatchShelfGameManager::Placed() const {
    std::vector<ShadowMatchShelfObjectsScript*> placed;
    // An object attached to a shadow is a child of that shadow, not of a spawn point, so it isn't
    // listed separately. Scaling or moving the shadow carries it along, and it isn't tweened
    // twice.
    for (const auto* parent : {&objectsSpawnPointParent, &outlinesSpawnPointParent})
        for (engine::Transform* point : SpawnPoints(*parent))
            if (ShadowMatchShelfObjectsScript* p = PlacedOn(*point)) placed.push_back(p);
    return placed;
}

int ShadowMatchShelfGameManager::PickPicture(int relaxation) {
    // Never the same picture twice in one set: the window reaches back over this set's earlier picks.
    const int window = std::max(relaxation, PairCount() - 1);
    return RandomFromListGetter::GetRandomNonRepetitiveNumber(usedIndexesHashSet, PictureCount(), true, window);
}

// --- one set ---------------------------------------------------------------------------------------

engine::Routine ShadowMatchShelfGameManager::GenerateGameData() {
    co_await engine::Seconds(0);
    const std::vector<engine::Transform*> objectPoints = SpawnPoints(objectsSpawnPointParent);
    const std::vector<engine::Transform*> outlinePoints = SpawnPoints(outlinesSpawnPointParent);
    const int pairs = PairCount();
    // With nothing to deal the routine ends before it touches the points or the counters. The flag
    // keeps the error from being logged again on a later attempt.
    if (pairs == 0) {
        if (!_reportedBadContent)
            engine::log::Error("ShadowMatchShelfGameManager '" + gameObject().Path() +
                               "' needs spawn points on both sides, pictures and shadows, and both templates");
        _reportedBadContent = true;
        co_return;
    }
    // Uneven sides are reported once, yet the set is still dealt: 4 object points and 3 shadow
    // points give 3 pairs and leave one object point empty.
    if (objectPoints.size() != outlinePoints.size() && !_reportedBadContent) {
        engine::log::Error("ShadowMatchShelfGameManager '" + gameObject().Path() + "' has " +
                           std::to_string(objectPoints.size()) + " object and " + std::to_string(outlinePoints.size()) +
                           " shadow spawn points; it deals " + std::to_string(pairs) + " pairs");
        _reportedBadContent = true;
    }
    totalCheckCounter = pairs;
    // The points are shrunk, not the pieces. Whatever is placed under them stays hidden until the
    // pop-in, and the pieces keep their own local scale for ApplySmallPair to work on.
    for (engine::Transform* point : objectPoints) ScaleNow(*point, 0);
    for (engine::Transform* point : outlinePoints) ScaleNow(*point, 0);

    // In this mode one picture serves the whole set, so it is picked once before the loop and the
    // differentiator alone tells the pairs apart.
    if (sameSpawn) choosenIndex = PickPicture(lastElementRelaxation);
    // Places are drawn from all the points of a side, not from the first few, so the point left
    // empty on an uneven side can vary.
    const int objectCount = static_cast<int>(objectPoints.size());
    const int outlineCount = static_cast<int>(outlinePoints.size());
    for (int j = 0; j < pairs; ++j) {
        if (sameSpawn) {
            // Objects and shadows draw their differentiators against separate used lists, both
            // over 0 to pairs - 1, so the two sides get the same numbers in independent orders. In
            // the other mode the differentiators aren't drawn and stay at 0.
            differntiatorIndex_1 = RandomFromListGetter::GetRandomNonRepetitiveNumber(usedDifferentiatorHashSet_1, pairs, false, 0);
        } else {
            choosenIndex = PickPicture(lastElementRelaxation);
            // The list is empty at the start of a set, so the first pick has no predecessor and
            // the follow-on rule doesn't reach back into the last set.
            const int previous = choosenIndexList.empty() ? -1 : choosenIndexList.back();
            if (previous >= 0 && previous < static_cast<int>(exceptionHolderArray.size())) {
                const std::vector<int>& barred = exceptionHolderArray[static_cast<size_t>(previous)]._intArray;
                if (!barred.empty() && std::find(barred.begin(), barred.end(), choosenIndex) != barred.end()) {
                    // The barred pictures are added at the end of the used list and the pick is
                    // repeated with a window at least as long as they are. If picture 2 bars 5 and
                    // 7 and the pick was 5, both are appended and the new window is at least 2,
                    // which covers them.
                    usedIndexesHashSet.insert(usedIndexesHashSet.end(), barred.begin(), barred.end());
                    engine::log::Info("Changed choosenIndex Exceptionally because choosen index was : " +
                                      std::to_string(choosenIndex));
                    choosenIndex = PickPicture(static_cast<int>(barred.size()));
                } else if (!barred.empty()) {
                    engine::log::Info("No Need to change choosenIndex Exceptionally");
                }
            }
        }
        // Stored before the object is made, so entry i exists for the shadow loop even when the
        // template yields no usable object.
        choosenIndexList.push_back(choosenIndex);
        choosenObjectIndex = RandomFromListGetter::GetRandomNonRepetitiveNumber(usedObjectIndexesHashSet, objectCount, false, 0);
        engine::log::Info("choosenObjectIndex_" + std::to_string(j) + " : " + std::to_string(choosenObjectIndex));
        engine::SceneObject* made =
            engine::Instantiate(*objectTemplate_Object, objectPoints[static_cast<size_t>(choosenObjectIndex)]);
        engine::log::Info("Instantiated");
        auto* object = made ? made->GetComponent<ShadowMatchShelfObjectsScript>() : nullptr;
        if (!object) continue;
        const size_t picture = static_cast<size_t>(choosenIndex);
        // The separate sprites are optional for each picture: a number past the end of that array
        // gets an empty list, while the main sprite index is already bounded by PictureCount.
        object->Init(objectsSpriteArray[picture], picture < objectsSeparateSpriteArray.size()
                                                      ? objectsSeparateSpriteArray[picture]._spriteArray
                                                      : Sprites{});
        object->SetIsDraggable(true);
        object->SetFinalPosOffset(finalPosOffset);
        object->SetObjectName(NameOf(choosenIndex, differntiatorIndex_1));
    }

    for (int i = 0; i < pairs; ++i) {
        if (sameSpawn)
            differntiatorIndex_2 = RandomFromListGetter::GetRandomNonRepetitiveNumber(usedDifferentiatorHashSet_2, pairs, false, 0);
        choosenOutlineIndex = RandomFromListGetter::GetRandomNonRepetitiveNumber(usedOutlineIndexesHashSet, outlineCount, false, 0);
        // Entry i remembers which point holds the shadow of pair i. DealCharacters reads it side
        // by side with choosenIndexList to find the right picture for that point.
        usedOutlineIndexesListForSpecialSR.push_back(choosenOutlineIndex);
        engine::log::Info("choosenOutlineIndex" + std::to_string(i) + " : " + std::to_string(choosenOutlineIndex));
        engine::SceneObject* made =
            engine::Instantiate(*objectTemplate_Outline, outlinePoints[static_cast<size_t>(choosenOutlineIndex)]);
        engine::log::Info("Instantiated");
        auto* shadow = made ? made->GetComponent<ShadowMatchShelfObjectsScript>() : nullptr;
        if (!shadow) continue;
        // The shadows walk through the pictures in the order the objects were dealt, so both sides
        // hold the same pictures. The mixing comes from the random point alone.
        const int picture = choosenIndexList[static_cast<size_t>(i)];
        shadow->Init(outlinsSpriteArray[static_cast<size_t>(picture)], Sprites{});
        shadow->SetIsDraggable(false);
        shadow->SetFinalPosOffset(finalPosOffset);
        shadow->SetObjectName(NameOf(picture, differntiatorIndex_2));
    }

    // Both steps look up pieces already standing on the points, so they must follow the two
    // dealing loops.
    if (sameSpawn) ApplySmallPair();
    DealCharacters();

    if (SelectionScreenHandler::cameFromSelectionScreen) {
        // The hint shows the pair with differentiator 0. With different pictures that is the last
        // pair dealt; with one shared picture it is whichever places drew number 0.
        const std::string name = NameOf(choosenIndex, 0);
        engine::Ref<engine::SceneObject> start, end;
        if (ShadowMatchShelfObjectsScript* o = FirstNamed(objectsSpawnPointParent, name)) start = &o->gameObject();
        if (ShadowMatchShelfObjectsScript* s = FirstNamed(outlinesSpawnPointParent, name)) end = &s->gameObject();
        StartRoutine(ShowTuto(start, start, end, TUTO_DELAY));
        // Cleared after use, so the following sets don't start the hint again until the flag is
        // raised anew.
        SelectionScreenHandler::cameFromSelectionScreen = false;
    }
    ++_setsDealt;

    co_await engine::Seconds(POP_IN_DELAY);
    // The points are looked up again after the wait, so no raw pointer collected before it is used
    // here. OutBack overshoots full size a little before settling at 1.
    for (engine::Transform* point : SpawnPoints(objectsSpawnPointParent))
        engine::DoScale(*point, 1.0f, POP_IN_TIME).SetEase(engine::Ease::OutBack);
    for (engine::Transform* point : SpawnPoints(outlinesSpawnPointParent))
        engine::DoScale(*point, 1.0f, POP_IN_TIME).SetEase(engine::Ease::OutBack);
}

void ShadowMatchShelfGameManager::ApplySmallPair() {
    const int pairs = PairCount();
    if (pairs <= 0) return;
    // One random differentiator names both halves of a pair, so the object and its shadow shrink
    // together and still match.
    const std::string name = NameOf(choosenIndex, engine::Random::Shared().Range(0, pairs));
    const engine::Vec3 offset = finalPosOffset * smallScaleFinalPosOffsetFactor;
    for (const auto* parent : {&outlinesSpawnPointParent, &objectsSpawnPointParent})
        if (ShadowMatchShelfObjectsScript* small = FirstNamed(*parent, name)) {
            // The factor multiplies the piece's current local scale: 1 becomes 0.6 with the
            // default factor. The x scale is used for all three axes.
            const float s = small->transform().localScale().x * smallScaleFactor;
            small->transform().SetLocalScale({s, s, s});
            // The offset shrinks by its own factor: (0.4, 0.2) becomes (0.2, 0.1) at the default
            // 0.5. Depth is set to 0 whatever the full offset holds.
            small->SetFinalPosOffset({offset.x, offset.y, 0});
        }
}

void ShadowMatchShelfGameManager::DealCharacters() {
    if (allCharacterArray.empty()) return;
    // One character is drawn per set and copied under each shadow that has a holder. An empty slot
    // in the array gives a set without characters.
    randomCharacterIndex = RandomFromListGetter::GetRandomNonRepetitiveNumber(
        usedCharacterIndexListSEt, static_cast<int>(allCharacterArray.size()), true, lastElementRelaxationForCharacter);
    const auto& character = allCharacterArray[static_cast<size_t>(randomCharacterIndex)];
    if (!character) return;
    const std::vector<engine::Transform*> outlinePoints = SpawnPoints(outlinesSpawnPointParent);
    // Step k pairs the point of shadow k with picture k. Stopping at the shorter list keeps both
    // lookups in range.
    for (size_t k = 0; k < usedOutlineIndexesListForSpecialSR.size() && k < choosenIndexList.size(); ++k) {
        const size_t point = static_cast<size_t>(usedOutlineIndexesListForSpecialSR[k]);
        if (point >= outlinePoints.size()) continue;
        ShadowMatchShelfObjectsScript* shadow = PlacedOn(*outlinePoints[point]);
        engine::Transform* holder = shadow ? shadow->GetCharacterHolder() : nullptr;
        if (!holder) continue;
        // The character must be in the holder first, because Init_SpecialSR finds its renderer by
        // looking there.
        engine::Instantiate(*character, holder);
        shadow->Init_SpecialSR(outlinsSpriteArray[static_cast<size_t>(choosenIndexList[k])]);
    }
}

// --- the hint --------------------------------------------------------------------------------------

engine::Routine ShadowMatchShelfGameManager::ShowTuto(engine::Ref<engine::SceneObject> startPos,
                                                      engine::Ref<engine::SceneObject> startTransform,
                                                      engine::Ref<engine::SceneObject> endTransform, float delay) {
    // isTutoShown is also a content field, so a shelf can be set up to skip the hint from the
    // start.
    if (isTutoShown) co_return;
    co_await engine::Seconds(delay);
    // The references are resolved after the delay, so a piece destroyed in the meantime arrives as
    // null and not as a dangling pointer.
    BalloonGameManager::ShowDragHint(handParent.get(), fingerDragandDropScript.get(), startPos.get(), startTransform.get(),
                                     endTransform.get());
    isTutoShown = true;
}

void ShadowMatchShelfGameManager::HideTuto() {
    BalloonGameManager::HideDragHint(handParent.get(), fingerDragandDropScript.get());
}

// --- completion ------------------------------------------------------------------------------------

void ShadowMatchShelfGameManager::CheckForCompletion() {
    // Called once for each correct drop. With 3 pairs the third call brings the counter to the
    // total and starts the finale; the _completing flag stops a second finale from starting beside
    // it.
    ++currentCheckCounter;
    if (currentCheckCounter != totalCheckCounter || _completing) return;
    engine::log::Info("Game Complete");
    _completing = true;
    StartRoutine(GameComplete());
}

engine::Routine ShadowMatchShelfGameManager::GameComplete() {
    co_await engine::Seconds(FINALE_WAIT);
    Invoke("PlayLevelCompleteAudio", 0, [] { PlayLevelCompleteAudio(); });
    // The shift takes 0.5 seconds and the waits below add up to 1.5, so the pieces have arrived
    // before they shrink or are cleared.
    if (isShiftAtCompletion)
        for (ShadowMatchShelfObjectsScript* placed : Placed())
            engine::DoMove(placed->transform(), placed->transform().position() + completeShift, FINALE_MOVE_TIME);
    GameScreenHandler::VictoryAnim();
    co_await engine::Seconds(AFTER_VICTORY);
    co_await engine::Seconds(BEFORE_SCALE_DOWN);
    if (isScaleDownAtCompletion) {
        for (ShadowMatchShelfObjectsScript* placed : Placed())
            engine::DoScale(placed->transform(), 0.0f, SCALE_DOWN_TIME).SetEase(engine::Ease::OutBounce);
        // Waits exactly as long as the shrink runs, so the pieces aren't removed halfway through
        // it.
        co_await engine::Seconds(SCALE_DOWN_TIME);
    }
    if (isAnimateAndGoAtCompletion) {
        // Characters hang under shadows, so only the shadow side is visited. The speed is adjusted
        // before the exit animation is asked for, and gameDelay then holds back the clearing.
        // After a shrink to zero the speed is left alone.
        for (engine::Transform* point : SpawnPoints(outlinesSpawnPointParent))
            if (ShadowMatchShelfObjectsScript* shadow = PlacedOn(*point)) {
                shadow->ChangeSpeedForSizeDifferent();
                shadow->ChangeCharacterAnim_Exit();
            }
        PlayAfterCompleteAudio(0);
        co_await engine::Seconds(gameDelay);
    }
    // The spawn points stay and only their children go. Setting the points back to zero hides them
    // for the next deal and stops any tween still running on them.
    for (const auto* parent : {&objectsSpawnPointParent, &outlinesSpawnPointParent})
        for (engine::Transform* point : SpawnPoints(*parent)) {
            for (const auto& child : point->gameObject().children()) engine().Destroy(child.get());
            ScaleNow(*point, 0);
        }
    // Destroyed pieces remain until the end of the frame, so the next deal waits for them to be
    // gone.
    co_await engine::Seconds(CLEARED_WAIT);
    ResetData();
    StartRoutine(GenerateGameData());
}

void ShadowMatchShelfGameManager::ResetData() {
    // usedIndexesHashSet and usedCharacterIndexListSEt are kept on purpose of the windows:
    // pictures and characters avoid recent ones across sets, while places and differentiators
    // start afresh.
    choosenIndexList.clear();
    if (sameSpawn) {
        usedDifferentiatorHashSet_1.clear();
        usedDifferentiatorHashSet_2.clear();
    }
    usedObjectIndexesHashSet.clear();
    usedOutlineIndexesHashSet.clear();
    usedOutlineIndexesListForSpecialSR.clear();
    currentCheckCounter = 0;
    // Released together with the counter, so the next set can reach its own finale.
    _completing = false;
}

TOBBI_REGISTER_COMPONENT(ShadowMatchShelfGameManager);
TOBBI_STATIC_RESET(ShadowMatchShelfGameManager, [] { ShadowMatchShelfGameManager::Instance.reset(); });
