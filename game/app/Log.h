#pragma once
// The app services' log: "Plugin Manager: " before every message, and only while the app facade
// exists with its `showLog` switch on.
#include <functional>
#include <string_view>

class Log {
public:
    static void Print(std::string_view msg);
    static void PrintError(std::string_view msg);

    // Replaces the facade's switch (tests); empty: write while the facade exists and `showLog` is on.
    static inline std::function<bool()> IsEnabled;
};
