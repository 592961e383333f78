/*
 * Registers CharacterHandlerScript, whose own methods are defined in its header.
 */
#include "balloons/water/CharacterHandlerScript.h"

#include "engine/content/ComponentRegistry.h"

TOBBI_REGISTER_COMPONENT(CharacterHandlerScript);
