#pragma once
// Put on the picture a popped balloon lets fall: once the whole picture has dropped below the
// visible play field it removes itself, so a long game does not pile up falling bodies.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/RendererComponent.h"

class DroppedAttachment : public engine::Component {
public:
    TOBBI_COMPONENT(DroppedAttachment)

    void OnStart() override;
    void OnUpdate() override;

    // The highest point of the picture in world units (its position when it draws nothing).
    float TopY() const;

private:
    std::vector<engine::Ref<engine::RendererComponent>> _renderers;
};
