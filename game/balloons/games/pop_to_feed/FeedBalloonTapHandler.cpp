#include "balloons/games/pop_to_feed/FeedBalloonTapHandler.h"

#include "balloons/clusters/MultiBalloonInitializer.h"
#include "balloons/clusters/MultiBalloonSpawnner.h"
#include "balloons/games/pop_to_feed/PopToFeedManager.h"
#include "engine/content/ComponentRegistry.h"

void FeedBalloonTapHandler::OnPointerClick(engine::SceneObject*, engine::Vec3) {
    // One tap is one pop: a second click in the frame the balloon goes must not pop it again.
    if (HasPopped()) return;
    if (MultiBalloonSpawnner* spawner = MultiBalloonSpawnner::instance.get()) spawner->HideTutoMethod();
    PlayPopSound();
    PlayPopEffect();
    if (PopToFeedManager* manager = PopToFeedManager::Instance.get())
        manager->PlayCharacterAnimation(CharacterScript::FrogAnimations::LookUp);
}

TOBBI_REGISTER_COMPONENT(FeedBalloonTapHandler);
