/*
 * Starts the shared game music on creation and keeps no state itself.
 */
#include "balloons/games/fruits/FruitsPopManager.h"

#include "balloons/core/BalloonGameManager.h"
#include "engine/content/ComponentRegistry.h"

void FruitsPopManager::OnCreate() { BalloonGameManager::PlayGameMusic(); }

TOBBI_REGISTER_COMPONENT(FruitsPopManager);
