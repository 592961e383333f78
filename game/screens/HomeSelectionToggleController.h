#pragma once
// The selection scene's two views: it opens the scene on the home view (first launch, or after the
// selection view's back button) or straight on the selection view (back from a game), and moves
// from the one to the other when the play button is pressed.
#include <string_view>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class BalloonSpawnner;
class HomeScreenAnimController;
class PirrowSelectionScreenAnimController;

class HomeSelectionToggleController : public engine::Component {
public:
    TOBBI_COMPONENT(HomeSelectionToggleController)

    engine::Ref<engine::SceneObject> homeScreenGameobject;
    engine::Ref<engine::SceneObject> selScreenGameobject;
    engine::Ref<HomeScreenAnimController> homeScreenAnimControllerScript;
    engine::Ref<PirrowSelectionScreenAnimController> selectionScreenAnimControllerScript;
    bool initSelScreen = false;     // the home view's fade has begun: the selection view may come in
    bool disableHomeScreen = false;  // the home view may go
    engine::Ref<engine::SceneObject> selScreenBalloonMethodGameobject;
    engine::Ref<BalloonSpawnner> selScreenBalloonSpawnnerScript;
    engine::Ref<engine::SceneObject> moreAppsGo;
    static inline HomeSelectionToggleController* instance = nullptr;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    // With no touch for this long, no new balloons go up; those in flight float away, and the
    // picture goes still (nothing is drawn then). The first touch sends them up again at once.
    static constexpr double kIdleStopSeconds = 120;
    bool BalloonsIdleStopped() const { return idleStopped_; }

    void SetMoreAppsVisibility(bool val);
    void OnSceneReveal();
    void SetHomeScreen(bool val);
    void SetSelScreen(bool val);
    // The home view's balloons: their holder, their spawning, and (when off) the balloons already up.
    void SetSelScreenBalloonMethodGo(bool val);
    void SetInitSelectionScreen(bool val) { initSelScreen = val; }
    bool GetInitSelectionScreen() const { return initSelScreen; }
    // Any call lets the home view go, whatever `val`.
    void SetDisableHomeScreen(bool val);
    bool GetDIsableHomeScreen() const { return disableHomeScreen; }
    void PerformAnimMethod();
    // From the home view to the selection view.
    engine::Routine CoPerfoemAnim();

private:
    engine::Routine OpenScene();
    double lastTouch_ = 0;      // unscaled time
    bool idleStopped_ = false;  // spawning was stopped by the idle rule, not by the views
    // The more-apps icon needs the more-apps list, which this app does not have yet.
    static bool CanShowMoreApps() { return false; }
};
