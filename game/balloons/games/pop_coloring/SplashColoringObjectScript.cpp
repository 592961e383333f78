/*
 * Only registers the component; its two getters are inline in the header.
 */
#include "balloons/games/pop_coloring/SplashColoringObjectScript.h"

#include "engine/content/ComponentRegistry.h"

TOBBI_REGISTER_COMPONENT(SplashColoringObjectScript);
