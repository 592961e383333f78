// How long the random-play tests let a child loose, in virtual seconds. The plain build plays the
// full half hour. The sanitizer build runs every test again to catch memory and undefined-behaviour
// faults and is many times slower; there the same play runs for a shorter stretch and with one seed,
// which still walks every path the long run walks but keeps the suite's time in hand.
#pragma once

namespace randomplay {

#ifdef TOBBI_SANITIZED
inline constexpr double kSeconds = 5 * 60;
inline constexpr bool kAllSeeds = false;
#else
inline constexpr double kSeconds = 30 * 60;
inline constexpr bool kAllSeeds = true;
#endif

}  // namespace randomplay
