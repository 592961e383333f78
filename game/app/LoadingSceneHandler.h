#pragma once
// A loading transition that closes and opens without changing scenes (between the games of a
// sequence, for instance), with touch blocked while it is shown.
#include <map>
#include <string>
#include <string_view>

#include "app/SingletonComponent.h"
#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/content/Fields.h"
#include "engine/core/Routine.h"

enum class LoadingTransitionType {
    DefaultTransition = 0,
    FadeTransition = 1,
    CustomTransition1 = 2,
};

std::string_view LoadingTransitionTypeName(LoadingTransitionType type);

class LoadingSceneHandler : public SingletonComponent<LoadingSceneHandler> {
public:
    TOBBI_COMPONENT(LoadingSceneHandler)

    engine::Ref<engine::SceneObject> transitionObj;
    std::string closeAnimLabel;
    std::string revealAnimLabel;
    // The close routine while it runs.
    engine::RoutineHandle startloadingCoroutine;

    void Fields(engine::FieldVisitor& v) override;

    // Closes the transition over the screen.
    void StartLoading(LoadingTransitionType loadingTransitionType);
    // Opens it once the close has finished; every callback of `endCallback` runs 0.5 s after the
    // reveal starts, when touch is free again.
    void StopLoading(engine::Event<> endCallback = {});

private:
    engine::Routine StartLoadingRoutine(LoadingTransitionType loadingTransitionType);
    engine::Routine StopLoadingRoutine(engine::Event<> endCallback);

    engine::Seconds _halfSecondWait{0.5};
    LoadingTransitionType _currentTransitionType = LoadingTransitionType::DefaultTransition;
    std::map<LoadingTransitionType, engine::Ref<engine::Animator>> _transitionAnimators;
};
