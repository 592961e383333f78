/*
 * Starts the shared game music as soon as the component is created.
 */
#include "balloons/games/pop_balloons/NormalPopManager.h"

#include "balloons/core/BalloonGameManager.h"
#include "engine/content/ComponentRegistry.h"

void NormalPopManager::OnCreate() { BalloonGameManager::PlayGameMusic(); }

TOBBI_REGISTER_COMPONENT(NormalPopManager);
