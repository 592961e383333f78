/*
 * Leaves the music start to BalloonGameManager's static method, keeping no state of its own.
 */
#include "balloons/games/balloon_clusters/BalloonClustersManager.h"

#include "balloons/core/BalloonGameManager.h"
#include "engine/content/ComponentRegistry.h"

void BalloonClustersManager::OnCreate() { BalloonGameManager::PlayGameMusic(); }

TOBBI_REGISTER_COMPONENT(BalloonClustersManager);
