#pragma once
// One safe-area panel for the three fits: the whole safe area, its width only or its height only.
#include "fitting/SafeAreaBase.h"

namespace Qor::GameUtils {

enum class SafeAreaType { FullScreen = 0, Width = 1, Height = 2 };

class ExtendedSafeArea final : public SafeAreaBase {
public:
    TOBBI_COMPONENT(ExtendedSafeArea)
    SafeAreaType safeAreaType = SafeAreaType::FullScreen;
    void Fields(engine::FieldVisitor& v) override;

protected:
    bool TakePanel() override;
    void Apply(const engine::Rect& safe) override;
};

}  // namespace Qor::GameUtils
