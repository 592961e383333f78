#pragma once
// Invisible walls along the edges of the visible play field, for games whose balloons bounce or
// are caught at the screen's edges. Each wall is a solid box under "Walls Parent".
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class ColliderGenerator : public engine::Component {
public:
    TOBBI_COMPONENT(ColliderGenerator)

    float COLLIDER_OFFSET_Horizontal_Up = 2;
    float COLLIDER_OFFSET_Horizontal_Down = 2;
    float COLLIDER_OFFSET_Vertical_Left = 2;
    float COLLIDER_OFFSET_Vertical_Right = 2;
    float COLLIDER_WIDTH_Horizontal_Up = 4;
    float COLLIDER_WIDTH_Horizontal_Down = 4;
    float COLLIDER_WIDTH_Vertical_Left = 4;
    float COLLIDER_WIDTH_Vertical_Right = 4;
    bool generateVerticalColliders = false;
    bool generateHorizontalColliders = false;
    std::string leftColliderTag, rightColliderTag, upColliderTag, downColliderTag;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;

    engine::SceneObject* WallsParent() const { return _edgeParentTransform.get(); }

private:
    void MakeWall(const char* name, engine::Vec2 centre, engine::Vec2 size, const std::string& wallTag);

    engine::Ref<engine::SceneObject> _edgeParentTransform;
    float _screenXDistance = 0;
    float _screenYDistance = 0;
};
