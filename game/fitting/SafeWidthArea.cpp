/*
 * Registers the width-only panel; its behaviour comes from SafeMarginArea.
 */
#include "fitting/SafeWidthArea.h"

#include "engine/content/ComponentRegistry.h"

TOBBI_REGISTER_COMPONENT(SafeWidthArea);
