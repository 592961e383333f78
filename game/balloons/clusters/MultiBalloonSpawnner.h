#pragma once
// Places a cluster at each spawn point (the children of spawnTransformParent), dresses it from the
// data set, and shows the tutorial finger on one balloon of the first clusters. After a cluster is
// finished new ones come, but only where no unfinished cluster hangs, so clusters never stack.
#include <memory>
#include <vector>

#include "balloons/clusters/MultiBalloonDataSO.h"
#include "balloons/core/FingerTapScript.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class MultiBalloonInitializer;

class MultiBalloonSpawnner : public engine::Component {
public:
    TOBBI_COMPONENT(MultiBalloonSpawnner)

    // The first spawner created while no live one is registered; a destroyed one counts as none.
    static inline engine::Ref<MultiBalloonSpawnner> instance;

    engine::Ref<engine::SceneObject> spawnTransformParent;
    std::shared_ptr<MultiBalloonDataSO> multiBalloonDataSO;
    std::vector<int> usedBalloonSpriteIndexSet;
    int lastElementRelaxationForBalloonSprite = 3;
    std::vector<int> usedAttachmentSpriteIndexSet;
    int lastElementRelaxationForAttachmentSprite = 2;
    engine::Ref<FingerTapScript> fingerTapScript;
    bool isTutoShown = false;
    bool isTutoPlaying = false;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;

    // After `delay` seconds, a new cluster at every spawn point that has no unfinished one.
    engine::Routine GenerateGameData(float delay);
    void ShowTutoMethod(engine::SceneObject* target, engine::Vec3 position);
    void HideTutoMethod();

    // The cluster still being played at a spawn point (not finished, not on its way out), if any.
    static MultiBalloonInitializer* UnfinishedClusterAt(const engine::SceneObject& spawnPoint);

private:
    engine::Routine CoStart();
    // False, after one error line for the spawner's life, when clusters cannot be made from the set.
    bool HasUsableData();
    void PlaceCluster(engine::SceneObject& spawnPoint);

    bool _reportedBadData = false;
    int _placed = 0;
};
