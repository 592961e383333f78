#pragma once
// What the automation driver (and tests) can ask of any component: where it is on screen and what
// text it shows. Renderers, colliders and UI elements implement these.
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

// Screen rectangle in pixels, origin top-left, as a person sees it.
struct ScreenRectSource {
    virtual ~ScreenRectSource() = default;
    virtual std::optional<Rect> ScreenRect() const = 0;
};

struct TextSource {
    virtual ~TextSource() = default;
    virtual std::string DisplayText() const = 0;
};

}  // namespace engine
