#include "screens/SelectionScreenHandler.h"

#include "engine/ComponentRegistry.h"
#include "engine/StaticState.h"

TOBBI_REGISTER_COMPONENT(SelectionScreenHandler);
TOBBI_STATIC_RESET(SelectionScreenHandler, [] {
    SelectionScreenHandler::LoadingFromGameScreen = false;
    SelectionScreenHandler::cameFromSelectionScreen = false;
});
