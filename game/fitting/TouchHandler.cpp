/*
 * Only registers the component type; there is no behaviour to run.
 */
#include "fitting/TouchHandler.h"

#include "engine/content/ComponentRegistry.h"

TOBBI_REGISTER_COMPONENT(TouchHandler);
