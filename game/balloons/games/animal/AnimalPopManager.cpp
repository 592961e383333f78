/*
 * Has BalloonGameManager start the game music when the component is created.
 */
#include "balloons/games/animal/AnimalPopManager.h"

#include "balloons/core/BalloonGameManager.h"
#include "engine/ComponentRegistry.h"

void AnimalPopManager::OnCreate() { BalloonGameManager::PlayGameMusic(); }

TOBBI_REGISTER_COMPONENT(AnimalPopManager);
