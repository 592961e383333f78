/*
 * Empties the process-wide selected category when static state is reset.
 */
#include "screens/CategoryManager.h"

#include "engine/core/StaticState.h"

TOBBI_STATIC_RESET(CategoryManager, [] { CategoryManager::SelectedCategory.clear(); });
