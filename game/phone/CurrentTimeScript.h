#pragma once
// The phone's clock: its text shows the local time as "HH:MM", every frame.
#include <functional>
#include <optional>
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class CurrentTimeScript : public engine::Component {
public:
    TOBBI_COMPONENT(CurrentTimeScript)

    struct ClockTime {
        int hour = 0;
        int minute = 0;
    };
    using Clock = std::function<ClockTime()>;

    // Where the time comes from: set by tests; empty means the machine's local time, unless the
    // environment pins it ("TOBBI_MINI_CLOCK=09:41", for automation and screenshots).
    static inline Clock clock;
    static constexpr const char* CLOCK_VARIABLE = "TOBBI_MINI_CLOCK";

    engine::Ref<engine::Text> currentTimeText;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnUpdate() override;

    static std::string Format(ClockTime t);
    // "HH:MM" with a 24-hour clock, or nothing when the text is not one.
    static std::optional<ClockTime> Parse(const std::string& text);
    static ClockTime Now();
};
