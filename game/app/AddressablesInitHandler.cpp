/*
 * Starts the static catalogue module afresh, replacing one that another caller already made.
 */
#include "app/AddressablesInitHandler.h"

#include "app/AddressablesHelper.h"
#include "engine/content/ComponentRegistry.h"

void AddressablesInitHandler::OnStart() { AddressablesHelper::Init(AddressableLabels::HelperOrder()); }

TOBBI_REGISTER_COMPONENT(AddressablesInitHandler);
