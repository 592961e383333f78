#include "balloons/core/RandomFromListGetter.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {
bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

int RandomFromListGetter::GetRandomNonRepetitiveNumber(std::vector<int>& history, int count, bool isSpecialCheckings,
                                                       int lastElementsRelaxation) {
    if (count <= 0) {
        engine::log::Error("RandomFromListGetter: nothing to pick from (count " + std::to_string(count) + ")");
        return -1;
    }
    engine::Random& random = engine::Random::Shared();
    const auto draw = [&random, count] { return random.Range(0, count); };
    const int historySize = static_cast<int>(history.size());

    int value = draw();
    if (historySize < count) {
        // Fewer than count entries means at least one index is still unused in this cycle.
        while (Contains(history, value)) value = draw();
    } else if (!isSpecialCheckings) {
        const int last = history.back();
        history.clear();
        value = draw();
        if (count > 1)
            while (value == last) value = draw();
    } else {
        // A window as large as the set would bar every index and the redraw would never end;
        // keeping at most count - 1 picks always leaves one free.
        const int window = std::clamp(lastElementsRelaxation, 0, count - 1);
        if (window < historySize) {
            history.erase(history.begin(), history.end() - window);
            value = draw();
            while (Contains(history, value)) value = draw();
        }
    }
    history.push_back(value);
    return value;
}

std::optional<std::vector<int>> RandomFromListGetter::GetLastNElementsListFromList(const std::vector<int>& list,
                                                                                  int n) {
    if (n <= 0) return std::vector<int>{};
    if (static_cast<int>(list.size()) < n) {
        engine::log::Error("Original list does not have enough elements.");
        return std::nullopt;
    }
    return std::vector<int>(list.end() - n, list.end());
}
