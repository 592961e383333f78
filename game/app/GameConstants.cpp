#include "app/GameConstants.h"

#include "engine/StaticState.h"

TOBBI_STATIC_RESET(GameConstants, [] { GameConstants::ResetStatics(); });
