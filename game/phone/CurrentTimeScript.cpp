/*
 * Writes the time into a text component on each update. OnUpdate asks Now, which tries the clock
 * hook first, then the environment variable, then the machine's local time, and Format turns the
 * result into text. Parse is the strict reverse, used for the variable.
 */
#include "phone/CurrentTimeScript.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

void CurrentTimeScript::Fields(engine::FieldVisitor& v) { v("currentTimeText", currentTimeText); }

void CurrentTimeScript::OnCreate() {
    if (!currentTimeText) currentTimeText = GetComponent<engine::Text>();
    if (!currentTimeText) engine::log::Error("CurrentTimeScript: no text to show the time on");
}

void CurrentTimeScript::OnUpdate() {
    if (engine::Text* t = currentTimeText.get()) t->text = Format(Now());
}

std::string CurrentTimeScript::Format(ClockTime t) {
    char out[8];
    // The remainders wrap the parts, so hour 24 shows as 00 and the five characters fit the
    // buffer.
    std::snprintf(out, sizeof out, "%02d:%02d", t.hour % 24, t.minute % 60);
    return out;
}

std::optional<CurrentTimeScript::ClockTime> CurrentTimeScript::Parse(const std::string& text) {
    // With the length fixed at five, the digit positions can be read without further checks:
    // "09:41" gives 9 and 41, while "9:41" is refused.
    if (text.size() != 5 || text[2] != ':') return std::nullopt;
    auto digits = [&](size_t at) -> int {
        const char a = text[at], b = text[at + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
        return (a - '0') * 10 + (b - '0');
    };
    const int hour = digits(0), minute = digits(3);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    return ClockTime{hour, minute};
}

CurrentTimeScript::ClockTime CurrentTimeScript::Now() {
    if (clock) return clock();
    if (const char* pinned = std::getenv(CLOCK_VARIABLE)) {
        if (const std::optional<ClockTime> t = Parse(pinned)) return *t;
        // Static, because Now runs on every update and would repeat the warning each time.
        static bool warned = false;
        if (!warned) engine::log::Warning(std::string(CLOCK_VARIABLE) + " is not HH:MM; the clock shows the real time");
        warned = true;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return ClockTime{local.tm_hour, local.tm_min};
}

TOBBI_REGISTER_COMPONENT(CurrentTimeScript);
TOBBI_STATIC_RESET(CurrentTimeScript, [] { CurrentTimeScript::clock = nullptr; });
