#include "screens/SelectionScreenPlayButton.h"

#include "app/GameConstants.h"
#include "app/PluginManager.h"
#include "engine/render/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "screens/HomeSelectionToggleController.h"

using namespace engine;

void SelectionScreenPlayButton::Fields(FieldVisitor& v) {
    v.Method("PlayButtonMethod", [this] { PlayButtonMethod(); });
}

void SelectionScreenPlayButton::OnStart() {
    // No panel is up when the home view opens.
    GameConstants::SetSettingPanelOpen(false);
    GameConstants::SetParentalGateOpen(false);
}

SceneObject* SelectionScreenPlayButton::PlayerUnder(Vec2 screenPoint) {
    Camera* camera = Camera::main();
    if (!camera) return nullptr;
    // Straight into the screen: in a 2D world that is the point itself.
    const Vec3 world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    const RayHit2D hit = Physics2D::Raycast(world.xy(), {0, 0});
    if (!hit || !hit.collider->gameObject().CompareTag("Player")) return nullptr;
    return &hit.collider->gameObject();
}

void SelectionScreenPlayButton::OnUpdate() {
    InputSystem& input = Input();
    if (input.TouchCount() == 0) return;
    if (GameConstants::GetSettingPanelOpen() || GameConstants::GetParentalGateOpen()) return;
    const Touch* touch = input.GetTouch(0);
    if (!touch) return;
    if (touch->phase == TouchPhase::Began) {
        _raycastHitGO = PlayerUnder(touch->position);
    } else if (touch->phase == TouchPhase::Ended && _raycastHitGO) {
        // Only a touch that is still on the button when it lifts counts.
        if (PlayerUnder(touch->position) == _raycastHitGO.get() && !playButtonTapped) Co_PlayButtonMethod();
    }
}

void SelectionScreenPlayButton::PlayButtonMethod() {
    if (!playButtonTapped) Co_PlayButtonMethod();
}

void SelectionScreenPlayButton::Co_PlayButtonMethod() {
    PluginManager* facade = PluginManager::Instance;
    if (facade) facade->PlaySound(CommonSound::PlayButtonClick);
    playButtonTapped = true;
    if (HomeSelectionToggleController* toggle = HomeSelectionToggleController::instance) {
        toggle->SetSelScreen(true);
        toggle->PerformAnimMethod();
        toggle->SetSelScreenBalloonMethodGo(false);
    }
    // Touch stays blocked while the views change; the selection view's entry gives it back.
    if (facade) facade->BlockTouch(true);
    if (HomeSelectionToggleController::instance) HomeSelectionToggleController::instance->SetMoreAppsVisibility(false);
}

TOBBI_REGISTER_COMPONENT(SelectionScreenPlayButton);
