#include "screens/CategoryManager.h"

#include "engine/StaticState.h"

TOBBI_STATIC_RESET(CategoryManager, [] { CategoryManager::SelectedCategory.clear(); });
