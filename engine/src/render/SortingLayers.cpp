/*
 * Maps sorting layer names to positions in a fixed name table and back. Unknown names and
 * out-of-range indices fall back to the default layer. A mutex-guarded set holds an unknown name
 * to one warning until the static reset empties it.
 */
#include "engine/render/SortingLayers.h"

#include <mutex>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

namespace engine {
namespace {

// Names already warned about; templates may resolve layers from a loading thread.
std::mutex g_warnedMutex;
std::set<std::string, std::less<>> g_warned;

TOBBI_STATIC_RESET(SortingLayerWarnings, [] {
    const std::lock_guard lock(g_warnedMutex);
    g_warned.clear();
});

}  // namespace

// A known name returns from the scan without taking the lock, which guards just the warning set.
int SortingLayerIndex(std::string_view name) {
    for (int i = 0; i < SortingLayerCount(); ++i)
        if (name == kSortingLayerNames[static_cast<size_t>(i)]) return i;
    const std::lock_guard lock(g_warnedMutex);
    if (g_warned.insert(std::string(name)).second)
        log::Warning("Unknown sorting layer '" + std::string(name) + "'; drawing it on 'Default'");
    return kDefaultSortingLayer;
}

const char* SortingLayerName(int index) {
    if (index < 0 || index >= SortingLayerCount()) return kSortingLayerNames[kDefaultSortingLayer];
    return kSortingLayerNames[static_cast<size_t>(index)];
}

}  // namespace engine
