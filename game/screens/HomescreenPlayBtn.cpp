/*
 * Turns a touch that starts and ends on the play button into a scene switch. OnUpdate remembers
 * the object hit when the touch began in _raycastHitGO and compares it with the object under the
 * finger at the end. The panel and gate flags it obeys are shared through GameConstants, and
 * OnStart clears them so that none left up from before blocks the button.
 */
#include "screens/HomescreenPlayBtn.h"

#include "app/GameConstants.h"
#include "app/PluginManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

using namespace engine;

void HomescreenPlayBtn::OnStart() {
    GameConstants::SetSettingPanelOpen(false);
    GameConstants::SetParentalGateOpen(false);
}

SceneObject* HomescreenPlayBtn::PlayerUnder(Vec2 screenPoint) {
    Camera* camera = Camera::main();
    if (!camera) return nullptr;
    // The direction is zero, so the ray tests just the one world point under the finger.
    const RayHit2D hit = Physics2D::Raycast(camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0}).xy(), {0, 0});
    return hit && hit.collider->gameObject().CompareTag("Player") ? &hit.collider->gameObject() : nullptr;
}

void HomescreenPlayBtn::OnUpdate() {
    PluginManager* facade = PluginManager::Instance;
    InputSystem& input = Input();
    if (_switching || !facade || input.TouchCount() == 0) return;
    // A true IsTouchEnabled() turns the touch away here, just as an open panel does.
    if (GameConstants::GetSettingPanelOpen() || GameConstants::GetParentalGateOpen() || facade->IsTouchEnabled()) {
        _raycastHitGO = nullptr;  // a touch that began under a panel never presses the button
        return;
    }
    const Touch* touch = input.GetTouch(0);
    if (!touch) return;
    if (touch->phase == TouchPhase::Began) {
        _raycastHitGO = PlayerUnder(touch->position);
    } else if (touch->phase == TouchPhase::Ended && _raycastHitGO) {
        // Lifting elsewhere cancels the press. The remembered object can stay, because the next
        // Began overwrites it.
        if (PlayerUnder(touch->position) != _raycastHitGO.get()) return;
        _switching = true;
        facade->PlaySound(_playButtonClip);
        facade->SwitchSceneAndWait(GameScenes::SelectionScene, true);
    }
}

TOBBI_REGISTER_COMPONENT(HomescreenPlayBtn);
