#pragma once
// Scene switching behind the full-screen transition: close it with touch blocked, load the scene,
// and open it again over the new scene, at once or when that scene says it is ready.
#include <memory>
#include <string>

#include "app/SceneEvent.h"
#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class SceneHandler : public engine::Component {
public:
    TOBBI_COMPONENT(SceneHandler)

    engine::Ref<engine::SceneObject> transitionObj;  // inactive until the first switch
    engine::Ref<engine::Animator> transitionAnimator;
    std::string closeAnimLabel;
    std::string revealAnimLabel;
    static constexpr float TRANSITION_DURATION = 0.45f;

    void Fields(engine::FieldVisitor& v) override;

    // `sceneNo` is a build index (a GameScenes value).
    void SwitchScene(int sceneNo);
    // The transition stays closed and touch blocked until someone calls RevealScene().
    void SwitchSceneAndWait(int sceneNo);
    void SwitchSceneWithoutLoadingScreen(int sceneNo);
    // Opens the transition over the current scene. Attach to OnEnd in the same frame.
    std::shared_ptr<SceneEvent> RevealScene();
    void SetIsShowAd(bool val) { isShowAd = val; }
    bool GetIsShowAd() const { return isShowAd; }

    // The routines behind the calls above, returned without being started. A build index without a
    // scene logs one error and changes nothing.
    engine::Routine LoadScene(int sceneNo, bool autoReveal);
    engine::Routine LoadScene_WithotLoadingScreen(int sceneNo, bool autoReveal);
    engine::Routine OpenScene(std::shared_ptr<SceneEvent> sceneEvent);

private:
    void PlayClose();
    bool IsInBuild(int sceneNo);
    engine::Routine LoadSingle(int sceneNo);

    engine::Seconds _waitForTransition{TRANSITION_DURATION};
    bool isShowAd = false;
};
