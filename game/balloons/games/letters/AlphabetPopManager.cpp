/*
 * Starts the shared balloon game music when the letters game's component is created.
 */
#include "balloons/games/letters/AlphabetPopManager.h"

#include "balloons/core/BalloonGameManager.h"
#include "engine/content/ComponentRegistry.h"

void AlphabetPopManager::OnCreate() { BalloonGameManager::PlayGameMusic(); }

TOBBI_REGISTER_COMPONENT(AlphabetPopManager);
