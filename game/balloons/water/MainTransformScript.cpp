/*
 * Registers MainTransformScript, whose own methods are defined in its header.
 */
#include "balloons/water/MainTransformScript.h"

#include "engine/content/ComponentRegistry.h"

TOBBI_REGISTER_COMPONENT(MainTransformScript);
