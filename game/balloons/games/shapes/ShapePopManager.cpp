/*
 * Starts the game music through BalloonGameManager as soon as the component is created, and does
 * nothing else.
 */
#include "balloons/games/shapes/ShapePopManager.h"

#include "balloons/core/BalloonGameManager.h"
#include "engine/content/ComponentRegistry.h"

void ShapePopManager::OnCreate() { BalloonGameManager::PlayGameMusic(); }

TOBBI_REGISTER_COMPONENT(ShapePopManager);
