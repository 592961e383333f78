#pragma once
// Shows a random one of its pictures each time it is enabled, on a sprite renderer or a UI image.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

class ChangableBG final : public engine::Component {
public:
    TOBBI_COMPONENT(ChangableBG)
    std::vector<std::shared_ptr<engine::Sprite>> allSpritesArray;
    bool isSpriteRenderer = true;
    engine::Ref<engine::SpriteRenderer> targetSpriteRenderer;
    engine::Ref<engine::Image> targetImage;

    void ChangeBGMethod();
    void Fields(engine::FieldVisitor& v) override;
    void OnEnable() override { ChangeBGMethod(); }
};
