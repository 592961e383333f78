#pragma once
// The darts game's balloons: a grid of slots between two corner placements, each holding one
// balloon that hangs and sways there. When too few slots hold a balloon, the empty ones fill again.
#include <memory>
#include <vector>

#include "balloons/core/BalloonData.h"
#include "balloons/core/BalloonDataSO.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class DartBalloonSpawnner : public engine::Component {
public:
    TOBBI_COMPONENT(DartBalloonSpawnner)

    // The first spawner created while no live one is registered; a destroyed one counts as none.
    static inline engine::Ref<DartBalloonSpawnner> Instance;
    static constexpr float SPAWN_GAP = 0.06f;
    static constexpr float SCALE_IN_DURATION = 0.3f;

    std::shared_ptr<BalloonDataSO> balloonDataSO;
    BalloonData currentBalloonData;
    std::vector<int> usedBalloonIndexSet;
    int lastElementsRelaxationForBalloon = 3;
    engine::Ref<engine::SceneObject> initialTransform;
    engine::Ref<engine::SceneObject> finalTransform;
    engine::Ref<engine::SceneObject> balloonParent;
    int numberOfColumns = 3;
    int numberOfRows = 3;
    std::shared_ptr<engine::TemplateAsset> balloonsParentPrefab;
    float percentageThreshold = 50;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;

    // The empty slots, row by row from the top-left corner.
    void CreateParents();
    // Fills every slot without a balloon, one after another.
    engine::Routine SpawnBalloons();
    // Fills the empty slots when fewer than the threshold's share hold a balloon.
    void RespawnBalloons();
    void SetBalloonData(engine::SceneObject* slot);

    // A slot holds a balloon while one in it has not popped; a picture dropped by a popped balloon
    // on its way down does not count.
    static bool HasLiveBalloon(const engine::SceneObject& slot);
    int FilledSlotCount() const;
    int SlotCount() const;
    // Where slot `index` of `count` goes between `from` and `to`; a single one sits halfway.
    static float SlotCoordinate(float from, float to, int index, int count);

private:
    bool HasSpawnableData();
    void StartFilling();

    engine::RoutineHandle _filling;
    bool _reportedBadData = false;
};
