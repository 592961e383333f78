#pragma once
// The stored music and sounds switches: 1 for on, 0 for off; a missing key counts as on.
#include <array>
#include <string>

enum class PrefsAttribute : int {
    MusicStatus = 0,
    SoundsStatus = 1,
};

class PrefsHandler {
public:
    // The preference keys, indexed by PrefsAttribute.
    static inline const std::array<std::string, 2> attributes{"music", "sounds"};

    // A key read for the first time is written as on.
    static bool GetStatus(PrefsAttribute attribute);
    // Stored and saved at once.
    static void SetPrefValue(PrefsAttribute attribute, bool status);
};
