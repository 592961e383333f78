/*
 * Registers the component, whose whole behaviour is inline in its header.
 */
#include "fitting/GameEvent.h"

#include "engine/content/ComponentRegistry.h"

TOBBI_REGISTER_COMPONENT(GameEvent);
