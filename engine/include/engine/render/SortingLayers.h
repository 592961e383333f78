#pragma once
// The sorting layers, in drawing order: a renderer on a later layer is drawn over one on an
// earlier layer, whatever their orders inside the layer. The set is fixed for the whole app.
#include <array>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::array<const char*, 7> kSortingLayerNames = {
    "Background", "Default", "Midground", "Foreground", "Selection", "UI", "Overlay",
};
inline constexpr int kDefaultSortingLayer = 1;

// The layer's place in the drawing order. An unknown name counts as "Default", with one warning
// per name (a template with a typo would otherwise warn every frame).
int SortingLayerIndex(std::string_view name);
// "Default" for an index outside the set.
const char* SortingLayerName(int index);
constexpr int SortingLayerCount() { return static_cast<int>(kSortingLayerNames.size()); }

// Remembers the last name it resolved, so that a per-frame lookup costs one string compare while
// the authored name (which templates and animations write directly) stays the source of truth.
class SortingLayerCache {
public:
    int Resolve(const std::string& name) const {
        if (index_ < 0 || name != name_) {
            name_ = name;
            index_ = SortingLayerIndex(name);
        }
        return index_;
    }

private:
    mutable std::string name_;
    mutable int index_ = -1;
};

}  // namespace engine
