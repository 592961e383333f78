#pragma once
// The app's sorting layer names, as the engine draws them (back to front). A dragged object is lifted
// onto Selection so it passes over everything else in the play field.
#include <string>

namespace VantroBase::GameUtils::Scripts {

struct SortingLayers {
    static inline const std::string Background = "Background";
    static inline const std::string Midground = "Midground";
    static inline const std::string Foreground = "Foreground";
    static inline const std::string Selection = "Selection";
    static inline const std::string UI = "UI";
    static inline const std::string Overlay = "Overlay";
};

}  // namespace VantroBase::GameUtils::Scripts
