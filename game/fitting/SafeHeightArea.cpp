/*
 * Registers the height-only panel; its behaviour comes from SafeMarginArea.
 */
#include "fitting/SafeHeightArea.h"

#include "engine/content/ComponentRegistry.h"

TOBBI_REGISTER_COMPONENT(SafeHeightArea);
