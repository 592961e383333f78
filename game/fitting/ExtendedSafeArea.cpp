#include "fitting/ExtendedSafeArea.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"

namespace Qor::GameUtils {

void ExtendedSafeArea::Fields(engine::FieldVisitor& v) {
    v("safeAreaType", safeAreaType);
    BaseFields(v);
}

bool ExtendedSafeArea::TakePanel() {
    // Unlike its siblings it adds no rectangle of its own: an object without one is a mistake.
    _panel = engine::RectTransform::Of(gameObject());
    if (!_panel) engine::log::Error("ExtendedSafeArea: " + gameObject().name + " has no UI rectangle (RectTransform) to fit");
    return static_cast<bool>(_panel);
}

void ExtendedSafeArea::Apply(const engine::Rect& safe) {
    FitAnchors(safe, safeAreaType != SafeAreaType::Height, safeAreaType != SafeAreaType::Width);
    LogApplied(safe);
}

}  // namespace Qor::GameUtils

TOBBI_REGISTER_COMPONENT(Qor::GameUtils::ExtendedSafeArea);
