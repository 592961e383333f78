/*
 * Starts the shared tile routine on this strip's objects; the false argument leaves its taps out
 * of analytics.
 */
#include "parent/FloatingMoreAppsHandler.h"

#include "engine/content/ComponentRegistry.h"
#include "parent/MoreAppsHandler.h"

void FloatingMoreAppsHandler::OnStart() {
    StartRoutine(MoreAppsHandler::ShowTilesWhenReady(moreAppPanel, moreAppPrefab, contentTransform, false));
}

TOBBI_REGISTER_COMPONENT(FloatingMoreAppsHandler);
