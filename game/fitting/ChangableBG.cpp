/*
 * Picks a sprite at random from the list and puts it on the sprite renderer or the UI image. Picks
 * do not depend on each other, so the same picture can come up twice running.
 */
#include "fitting/ChangableBG.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Random.h"

void ChangableBG::Fields(engine::FieldVisitor& v) {
    v("allSpritesArray", allSpritesArray);
    v("isSpriteRenderer", isSpriteRenderer);
    v("targetSpriteRenderer", targetSpriteRenderer);
    v("targetImage", targetImage);
    v.Method("ChangeBGMethod", [this] { ChangeBGMethod(); });
}

void ChangableBG::ChangeBGMethod() {
    if (allSpritesArray.empty()) return;  // nothing to choose from: the picture stays
    const auto& sprite =
        allSpritesArray[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(allSpritesArray.size())))];
    // The flag alone chooses the target; if that one is missing, the other is not tried.
    if (isSpriteRenderer) {
        if (auto* r = targetSpriteRenderer.get()) r->sprite = sprite;
    } else if (auto* image = targetImage.get()) {
        image->sprite = sprite;
    }
}

TOBBI_REGISTER_COMPONENT(ChangableBG);
