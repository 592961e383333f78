#pragma once
// Which category the child pressed last on the selection view: the name part of the game
// template's catalogue address. Lives as long as the process; nothing is stored.
#include <string>

struct CategoryManager {
    static inline std::string SelectedCategory;
};
