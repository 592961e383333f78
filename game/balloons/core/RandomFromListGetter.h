#pragma once
// Non-repeating random picks. No state of its own: the caller owns the history of picks, so every
// spawner, attachment set and game variant list keeps its own cycle.
#include <optional>
#include <vector>

struct RandomFromListGetter {
    // An index in [0, count), appended to `history`. Within a cycle (until `count` picks are in the
    // history) no index repeats. Then a new cycle starts: with isSpecialCheckings false it never
    // opens with the index that closed the last one; with it true it avoids the last
    // `lastElementsRelaxation` picks. The barred window never covers every index (it is capped at
    // count - 1), so a pick always returns, also for sets of one, two or three. With count 0 or
    // less there is nothing to pick: returns -1, writes an error line and leaves the history alone.
    static int GetRandomNonRepetitiveNumber(std::vector<int>& history, int count, bool isSpecialCheckings,
                                            int lastElementsRelaxation);

    // The last n elements of `list` in their order; no list (after the error line "Original list
    // does not have enough elements.") when it holds fewer than n. n of 0 or less gives an empty list.
    static std::optional<std::vector<int>> GetLastNElementsListFromList(const std::vector<int>& list, int n);
};
