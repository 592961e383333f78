/*
 * Moves modal panels between two resting places, the centre and a spot below the screen, while a
 * shared backdrop fades with them. InitPanel parks a panel in the hidden place, WireCloseButton
 * connects its way out, and SetVisibility runs the moves from the table in _visibilityStates.
 * Touch is blocked through PluginManager from the start of a move until its sequence completes, so
 * the facade must exist before a panel moves. The canvases are given the main camera again after
 * each scene load.
 */
#include "app/CommonCanvasHandler.h"

#include <cmath>

#include "app/PluginManager.h"
#include "engine/render/Camera.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/anim/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

void CommonCanvasHandler::Fields(FieldVisitor& v) {
    v("commonCanvas", commonCanvas);
    v("commonCanvas_2", commonCanvas_2);
    v("backgroundPanel", backgroundPanel);
}

void CommonCanvasHandler::OnCreate() { Instance = this; }

void CommonCanvasHandler::OnDestroy() {
    // The subscription captures `this`, so it has to end before the component goes. A zero token
    // means OnStart never subscribed.
    if (sceneLoadedToken_) engine().scenes().sceneLoaded.Unsubscribe(sceneLoadedToken_);
    if (Instance == this) Instance = nullptr;
}

void CommonCanvasHandler::OnStart() {
    if (backgroundPanel) backgroundPanel->SetActive(false);
    // A new scene can bring another main camera, and the canvases would otherwise keep pointing at
    // the old one.
    sceneLoadedToken_ = engine().scenes().sceneLoaded.Subscribe([this](Scene&) { FollowMainCamera(); });
    FollowMainCamera();
}

void CommonCanvasHandler::FollowMainCamera() {
    Camera* cam = Camera::main();
    if (commonCanvas) commonCanvas->worldCamera = cam;
    if (commonCanvas_2) commonCanvas_2->worldCamera = cam;
}

void CommonCanvasHandler::InitPanel(SceneObject* targetPanel) {
    if (!targetPanel) return;
    // Uses the end of the Hide state, so a later Hide finds the panel already at y = -1500 and
    // finishes at once, while a Show has the full distance to travel.
    const VisibilityState& hide = _visibilityStates[static_cast<size_t>(PanelVisibility::Hide)];
    if (auto* image = targetPanel->GetComponent<Image>()) image->color = hide.PanelColor;
    RectTransform::Require(*targetPanel).SetAnchoredPosition(hide.EndPos.xy());
}

namespace {
// Depth first: a child is tested before its own descendants, and the first match wins. An object
// with the right name but no Button does not end the search.
Button* FindButtonNamed(SceneObject& o, std::string_view name) {
    for (auto& child : o.children()) {
        if (child->name == name)
            if (auto* button = child->GetComponent<Button>()) return button;
        if (Button* deeper = FindButtonNamed(*child, name)) return deeper;
    }
    return nullptr;
}
}  // namespace

bool CommonCanvasHandler::WireCloseButton(SceneObject* targetPanel, std::function<void()> onClose) {
    if (!targetPanel) return false;
    Button* close = FindButtonNamed(*targetPanel, "CloseButton");
    if (!close) {
        log::Error("The panel '" + targetPanel->Path() + "' has no button named CloseButton: it cannot be closed");
        return false;
    }
    // Adds a listener beside those already there, so wiring the same panel twice would run the
    // close action twice.
    close->onClick.AddListener(std::move(onClose));
    return true;
}

void CommonCanvasHandler::SetVisibility(PanelVisibility panelVisibility, SceneObject* targetPanel,
                                        std::function<void()> onComplete) {
    // A missing panel still reports completion, so a chain of steps waiting on the callback is not
    // left hanging.
    if (!targetPanel) {
        if (onComplete) onComplete();
        return;
    }
    const VisibilityState& s = _visibilityStates[static_cast<size_t>(panelVisibility)];
    // With two states, 1 - index gives the opposite one: Show (0) takes Hide (1). Its colour is
    // where the backdrop starts, so a show fades alpha from 0 to 0.75 and a hide from 0.75 to 0.
    const VisibilityState& other = _visibilityStates[1 - static_cast<size_t>(panelVisibility)];
    RectTransform& rt = RectTransform::Require(*targetPanel);
    // Already where this state ends (and visible, for a show): a second show does not replay.
    if (std::fabs(rt.anchoredPosition.y - s.EndPos.y) < 0.1f &&
        (panelVisibility == PanelVisibility::Hide || targetPanel->activeSelf())) {
        if (onComplete) onComplete();
        return;
    }

    PluginManager::Instance->BlockTouch(true);
    targetPanel->SetActive(true);
    Image* backdrop = nullptr;
    if (backgroundPanel) {
        backgroundPanel->SetActive(true);
        backdrop = backgroundPanel->GetComponent<Image>();
        if (backdrop) backdrop->color = other.PanelColor;
    }
    // Jumps to the start of the move: a show begins at y = 1500 and falls to 0, a hide begins at 0
    // and falls to -1500.
    rt.SetAnchoredPosition(s.StartPos.xy());

    // The tween callbacks run over later frames, when the panel or backdrop may be gone, so they
    // hold Refs and test them instead of keeping raw pointers.
    Ref<RectTransform> panelRef(&rt);
    Ref<Image> backdropRef(backdrop);
    Ref<SceneObject> panelObject(targetPanel);
    Ref<SceneObject> backdropObject(backgroundPanel.get());
    Sequence seq = MakeSequence();
    seq.Append(To([panelRef] { return panelRef ? panelRef->anchoredPosition : Vec2{}; },
                  [panelRef](Vec2 p) {
                      if (panelRef) panelRef->SetAnchoredPosition(p);
                  },
                  s.EndPos.xy(), AnimDuration)
                   .SetEase(panelVisibility == PanelVisibility::Show ? Ease::OutBack : Ease::InBack)
                   .SetTarget(&rt));
    // Joined to the move rather than appended, so the fade and the slide share the same half
    // second.
    if (backdrop)
        seq.Join(To([backdropRef] { return backdropRef ? backdropRef->color : Color{}; },
                    [backdropRef](Color c) {
                        if (backdropRef) backdropRef->color = c;
                    },
                    s.PanelColor, AnimDuration)
                     .SetTarget(backdrop));
    // Appended after the move, so the panel and backdrop stay visible until the exit has ended.
    if (panelVisibility == PanelVisibility::Hide)
        seq.AppendCallback([panelObject, backdropObject] {
            if (backdropObject) backdropObject->SetActive(false);
            if (panelObject) panelObject->SetActive(false);
        });
    // Touch is freed before the callback runs. If the callback shows another panel, that panel's
    // own block then stays up instead of being lifted here.
    seq.OnComplete([onComplete = std::move(onComplete)] {
        if (PluginManager::Instance) PluginManager::Instance->BlockTouch(false);
        if (onComplete) onComplete();
    });
}

TOBBI_REGISTER_COMPONENT(CommonCanvasHandler);
