/*
 * Registers ColoringTouch with the component registry; all its behaviour is inline in its header.
 */
#include "VantroBase/GameTemplates/Coloring/Scripts/ColoringTouch.h"

#include "engine/content/ComponentRegistry.h"

namespace VantroBase::GameTemplates::Coloring {
TOBBI_REGISTER_COMPONENT(ColoringTouch);
}  // namespace VantroBase::GameTemplates::Coloring
