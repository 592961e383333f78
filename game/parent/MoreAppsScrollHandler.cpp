/*
 * Starts MoreAppsHandler::ShowTilesWhenReady as a routine of this component, with the references
 * filled in through Fields.
 */
#include "parent/MoreAppsScrollHandler.h"

#include "engine/content/ComponentRegistry.h"
#include "parent/MoreAppsHandler.h"

void MoreAppsScrollHandler::OnStart() {
    StartRoutine(MoreAppsHandler::ShowTilesWhenReady(moreAppPanel, moreAppPrefab, contentTransform, true, waitingNotice));
}

TOBBI_REGISTER_COMPONENT(MoreAppsScrollHandler);
