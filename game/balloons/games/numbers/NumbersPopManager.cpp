/*
 * Starts the game music when the manager is created.
 */
#include "balloons/games/numbers/NumbersPopManager.h"

#include "balloons/core/BalloonGameManager.h"
#include "engine/content/ComponentRegistry.h"

void NumbersPopManager::OnCreate() { BalloonGameManager::PlayGameMusic(); }

TOBBI_REGISTER_COMPONENT(NumbersPopManager);
