#pragma once
// The home screen's four links to the maker's other apps, from the build's settings.
#include <string>

#include "app/BuildSettings.h"

struct MoreAppLink {
    std::string Link;
};

struct MoreAppsLinkGenerator {
    static constexpr int Count = 4;
    // The link at `index` (0 to 3); an empty one for any other index, which opens nothing.
    static MoreAppLink GetMoreAppLink(int index) {
        if (index < 0 || index >= Count) return {};
        return {BuildSettings::AppLinks[index]};
    }
};
