/*
 * Builds up to four box colliders around the visible area in two stages. Creation makes an empty
 * parent at the world origin and stores half the screen's width and height; start turns those
 * sizes into walls, so creation has to run first. Both wall pairs are off by default, and each has
 * its own flag.
 */
#include "balloons/core/ColliderGenerator.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "screens/ScreenBoundsManager.h"

void ColliderGenerator::Fields(engine::FieldVisitor& v) {
    v("COLLIDER_OFFSET_Horizontal_Up", COLLIDER_OFFSET_Horizontal_Up);
    v("COLLIDER_OFFSET_Horizontal_Down", COLLIDER_OFFSET_Horizontal_Down);
    v("COLLIDER_OFFSET_Vertical_Left", COLLIDER_OFFSET_Vertical_Left);
    v("COLLIDER_OFFSET_Vertical_Right", COLLIDER_OFFSET_Vertical_Right);
    v("COLLIDER_WIDTH_Horizontal_Up", COLLIDER_WIDTH_Horizontal_Up);
    v("COLLIDER_WIDTH_Horizontal_Down", COLLIDER_WIDTH_Horizontal_Down);
    v("COLLIDER_WIDTH_Vertical_Left", COLLIDER_WIDTH_Vertical_Left);
    v("COLLIDER_WIDTH_Vertical_Right", COLLIDER_WIDTH_Vertical_Right);
    v("generateVerticalColliders", generateVerticalColliders);
    v("generateHorizontalColliders", generateHorizontalColliders);
    v("leftColliderTag", leftColliderTag);
    v("rightColliderTag", rightColliderTag);
    v("upColliderTag", upColliderTag);
    v("downColliderTag", downColliderTag);
}

void ColliderGenerator::OnCreate() {
    engine::SceneObject* walls = engine().CreateObject("Walls Parent", &transform());
    walls->transform().SetPosition({0, 0, 0});
    _edgeParentTransform = walls;
    _screenXDistance = ScreenBoundsManager::GetScreenHalfWidth();
    _screenYDistance = ScreenBoundsManager::GetScreenHalfHeight();
}

void ColliderGenerator::OnStart() {
    const float w = _screenXDistance, h = _screenYDistance;
    if (generateHorizontalColliders) {
        // With offset 2, width 4 and a half height of 5 the centre is at 6.5 and the wall spans
        // 4.5 to 8.5, so its inner face lies half a unit inside the view.
        MakeWall("Top Edge", {0, h + COLLIDER_OFFSET_Horizontal_Up - 0.5f}, {2 * w, COLLIDER_WIDTH_Horizontal_Up},
                 upColliderTag);
        // With the same numbers the centre is at -5 and the wall spans -7 to -3.
        MakeWall("Bottom Edge", {0, -(h + COLLIDER_OFFSET_Horizontal_Down - 2)},
                 {2 * w, COLLIDER_WIDTH_Horizontal_Down}, downColliderTag);
    }
    if (generateVerticalColliders) {
        // With offset 2, width 4 and a half width of 9 the wall spans -13 to -9, its inner face on
        // the screen edge. The height reaches one wall width past the top and bottom, which closes
        // the corners.
        MakeWall("Left Edge", {-(w + COLLIDER_OFFSET_Vertical_Left), 0},
                 {COLLIDER_WIDTH_Vertical_Left, 2 * COLLIDER_WIDTH_Vertical_Left + 2 * h}, leftColliderTag);
        MakeWall("Right Edge", {w + COLLIDER_OFFSET_Vertical_Right, 0},
                 {COLLIDER_WIDTH_Vertical_Right, 2 * COLLIDER_WIDTH_Vertical_Right + 2 * h}, rightColliderTag);
    }
}

void ColliderGenerator::MakeWall(const char* name, engine::Vec2 centre, engine::Vec2 size,
                                 const std::string& wallTag) {
    engine::SceneObject* parent = _edgeParentTransform.get();
    if (!parent) return;
    engine::SceneObject* wall = engine().CreateObject(name, &parent->transform());
    wall->transform().SetPosition({centre.x, centre.y, 0});
    wall->AddComponent<engine::BoxCollider2D>()->size = size;
    // An empty tag leaves the new object's tag as it was created.
    if (!wallTag.empty()) wall->tag = wallTag;
}

TOBBI_REGISTER_COMPONENT(ColliderGenerator);
