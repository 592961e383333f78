/*
 * Starts the game music through BalloonGameManager as soon as the component is created.
 */
#include "balloons/games/animals/AnimalPopManager.h"

#include "balloons/core/BalloonGameManager.h"
#include "engine/content/ComponentRegistry.h"

void AnimalPopManager::OnCreate() { BalloonGameManager::PlayGameMusic(); }

TOBBI_REGISTER_COMPONENT(AnimalPopManager);
