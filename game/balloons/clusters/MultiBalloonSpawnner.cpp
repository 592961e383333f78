/*
 * Keeps the spawn points filled with dressed clusters. At the start CoStart waits for the first
 * placement and then may show the tutorial finger on a random balloon. Later each finished cluster
 * starts GenerateGameData again, which checks the data set, walks over the points and calls
 * PlaceCluster where no unfinished cluster hangs. The lists of used indices belong to the spawner,
 * so they last from one cluster to the next. Taps reach back through the static instance to hide
 * the finger.
 */
#include "balloons/clusters/MultiBalloonSpawnner.h"

#include <string>

#include "balloons/clusters/MultiBalloonInitializer.h"
#include "balloons/core/RandomFromListGetter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticState.h"
#include "screens/SelectionScreenHandler.h"

void MultiBalloonSpawnner::Fields(engine::FieldVisitor& v) {
    v("spawnTransformParent", spawnTransformParent);
    v("multiBalloonDataSO", multiBalloonDataSO);
    v("usedBalloonSpriteIndexSet", usedBalloonSpriteIndexSet);
    v("lastElementRelaxationForBalloonSprite", lastElementRelaxationForBalloonSprite);
    v("usedAttachmentSpriteIndexSet", usedAttachmentSpriteIndexSet);
    v("lastElementRelaxationForAttachmentSprite", lastElementRelaxationForAttachmentSprite);
    v("fingerTapScript", fingerTapScript);
    v("isTutoShown", isTutoShown);
    v("isTutoPlaying", isTutoPlaying);
}

void MultiBalloonSpawnner::RuntimeState(engine::StateWriter& w) const {
    w.Count("clustersPlaced", _placed);
    w.Flag("tutorialShowing", isTutoPlaying);
}

void MultiBalloonSpawnner::OnCreate() {
    if (!instance) instance = this;
}

void MultiBalloonSpawnner::OnStart() { StartRoutine(CoStart()); }

engine::Routine MultiBalloonSpawnner::CoStart() {
    // Waiting for the placement matters: the search below needs clusters that already exist.
    co_await GenerateGameData(0);
    engine::SceneObject* points = spawnTransformParent.get();
    const int count = points ? points->transform().childCount() : 0;
    // With no points there is no valid index to draw.
    if (count == 0) co_return;
    const int pick = engine::Random::Shared().Range(0, count);
    engine::SceneObject& point = points->transform().GetChild(pick)->gameObject();
    if (MultiBalloonInitializer* cluster = UnfinishedClusterAt(point)) {
        // The position must be asked for first, since that call makes the choice which
        // GetRandomBalloonTransform then returns.
        const engine::Vec3 at = cluster->GetRandomBalloonTransformPos();
        if (engine::SceneObject* balloon = cluster->GetRandomBalloonTransform()) ShowTutoMethod(balloon, at);
    }
}

// Stops at the first problem found. The paired lists must be equally long and not empty, because
// PlaceCluster indexes both with one number and does not check it again.
bool MultiBalloonSpawnner::HasUsableData() {
    std::string problem;
    const MultiBalloonDataSO* set = multiBalloonDataSO.get();
    if (!set)
        problem = "has no cluster data set";
    else if (!set->multiBalloonPrefab)
        problem = "has a data set without a cluster template ('" + set->name + "')";
    else if (set->balloonsSpriteArray.empty() || set->balloonsSpriteArray.size() != set->popEffectColorArray.size())
        problem = "needs as many balloon sprites as pop colours, and some ('" + set->name + "')";
    else if (set->randomAttachmentSpriteArray.empty() ||
             set->randomAttachmentSpriteArray.size() != set->randomAttachmentColorArray.size())
        problem = "needs as many pictures as picture colours, and some ('" + set->name + "')";
    if (problem.empty()) return true;
    // The data is checked at every generation, but only the first failure is logged, so repeated
    // attempts do not flood the log.
    if (!_reportedBadData)
        engine::log::Error("MultiBalloonSpawnner '" + gameObject().Path() + "' " + problem + "; no clusters");
    _reportedBadData = true;
    return false;
}

MultiBalloonInitializer* MultiBalloonSpawnner::UnfinishedClusterAt(const engine::SceneObject& spawnPoint) {
    for (const auto& child : spawnPoint.children()) {
        if (child->IsDestroyRequested()) continue;
        auto* cluster = child->GetComponent<MultiBalloonInitializer>();
        // A finished cluster stays a child of the point until its delayed removal, so it must not
        // count as occupying it.
        if (cluster && !cluster->IsFinished()) return cluster;
    }
    return nullptr;
}

// Several runs can overlap. If cluster A is finished at 0 s and B at 1 s, A's run at 1.5 s refills
// both points, and B's run at 2.5 s skips those whose new cluster is still unfinished.
engine::Routine MultiBalloonSpawnner::GenerateGameData(float delay) {
    co_await engine::Seconds(delay);
    engine::SceneObject* points = spawnTransformParent.get();
    if (!points) {
        engine::log::Error("MultiBalloonSpawnner '" + gameObject().Path() + "' has no spawn points");
        co_return;
    }
    if (!HasUsableData()) co_return;
    // Collected first: placing adds children under the points, not new points.
    std::vector<engine::Ref<engine::SceneObject>> spawnPoints;
    for (const auto& child : points->children()) spawnPoints.emplace_back(child.get());
    // The references are tested again because a point may be gone by the time its turn comes.
    for (auto& point : spawnPoints)
        if (point && !UnfinishedClusterAt(*point)) PlaceCluster(*point);
}

void MultiBalloonSpawnner::PlaceCluster(engine::SceneObject& spawnPoint) {
    MultiBalloonDataSO& set = *multiBalloonDataSO;
    engine::SceneObject* root =
        engine::Instantiate(*set.multiBalloonPrefab, spawnPoint.transform().position(), {0, 0, 0}, &spawnPoint.transform());
    if (!root) return;  // the template loader has said why
    auto* cluster = root->GetComponent<MultiBalloonInitializer>();
    if (!cluster) {
        engine::log::Error("MultiBalloonSpawnner: the cluster template of '" + set.name +
                           "' has no MultiBalloonInitializer");
        // A root without the component could never be finished or recognised by
        // UnfinishedClusterAt, so it is removed and not counted in _placed.
        engine().Destroy(root);
        return;
    }
    ++_placed;
    cluster->SetPopEffectScale(set.balloonPopEffectScale);
    cluster->SetPopAudio(set.balloonPopAudio);

    const int spriteCount = static_cast<int>(set.balloonsSpriteArray.size());
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    std::vector<engine::Color> colours;
    // One draw per balloon, so both lists come out as long as the cluster. The same index picks
    // sprite and colour, which keeps the burst matched to its balloon.
    for (int i = 0; i < cluster->GetMultiBalloonDataLength(); ++i) {
        const int index = RandomFromListGetter::GetRandomNonRepetitiveNumber(
            usedBalloonSpriteIndexSet, spriteCount, true, lastElementRelaxationForBalloonSprite);
        sprites.push_back(set.balloonsSpriteArray[static_cast<size_t>(index)]);
        colours.push_back(set.popEffectColorArray[static_cast<size_t>(index)]);
    }
    cluster->GenerateBalloons(sprites, colours);

    // Pictures have their own used list and relaxation value, so drawing them does not disturb the
    // balloon draws.
    const int picture = RandomFromListGetter::GetRandomNonRepetitiveNumber(
        usedAttachmentSpriteIndexSet, static_cast<int>(set.randomAttachmentSpriteArray.size()), true,
        lastElementRelaxationForAttachmentSprite);
    cluster->GenerateAttachment(set.randomAttachmentSpriteArray[static_cast<size_t>(picture)],
                                set.randomAttachmentColorArray[static_cast<size_t>(picture)]);

    // When the flag is off nothing is called, and the template's own movement settings stay.
    if (set.canBalloonsMove)
        cluster->SetBalloonMovementData(true, set.balloonsMoveDirection, set.balloonsMoveSpeed);
    // Two flags work together: isShowBalloonEffect decides whether the set's sway values are
    // applied, and canShowEffect is the on/off value passed. The first on with the second off
    // switches the sway off.
    if (set.isShowBalloonEffect)
        cluster->SetBalloonEffectData(set.canShowEffect, set.balloonEffectType, set.balloonEffectSpeed,
                                      set.balloonEffectAmplitude);
}

// --- tutorial finger -------------------------------------------------------------------------------

void MultiBalloonSpawnner::ShowTutoMethod(engine::SceneObject* target, engine::Vec3 position) {
    FingerTapScript* finger = fingerTapScript.get();
    // The finger appears only after arriving from the selection screen and only until it has been
    // dismissed once on this spawner.
    if (isTutoShown || !SelectionScreenHandler::cameFromSelectionScreen || !finger || !target) return;
    finger->gameObject().SetActive(true);
    finger->SetParent(&target->transform());
    finger->SetTargetPosition(position);
    finger->ShowTutoMethod();
    isTutoPlaying = true;
    // The flag is static, so clearing it here uses up the arrival and keeps another spawner from
    // showing the finger for it.
    SelectionScreenHandler::cameFromSelectionScreen = false;
}

void MultiBalloonSpawnner::HideTutoMethod() {
    FingerTapScript* finger = fingerTapScript.get();
    // Every balloon's first tap calls this, whichever balloon the finger points at. Requiring
    // isTutoPlaying keeps a tap made before the finger appears from marking the tutorial as shown.
    if (isTutoShown || !isTutoPlaying || !finger) return;
    finger->gameObject().SetActive(false);
    isTutoShown = true;
    isTutoPlaying = false;
}

TOBBI_REGISTER_COMPONENT(MultiBalloonSpawnner);
// The instance is static and outlives any single spawner object, so it needs its own reset.
TOBBI_STATIC_RESET(MultiBalloonSpawnner, [] { MultiBalloonSpawnner::instance.reset(); });
