/*
 * Registers the reset that returns the shared flags to their starting values.
 */
#include "app/GameConstants.h"

#include "engine/core/StaticState.h"

TOBBI_STATIC_RESET(GameConstants, [] { GameConstants::ResetStatics(); });
