/*
 * Finds a letter's sprite by scanning the entries in order, comparing the 16-bit character as an
 * int.
 */
#include "fitting/AlphabetSpritesData.h"

#include "engine/content/ComponentRegistry.h"

std::shared_ptr<engine::Sprite> AlphabetSpritesData::GetSpriteForChar(char16_t c) const {
    for (const AlphaData& d : alphaData)
        if (d.alphabetChar == static_cast<int>(c)) return d.alphabetSprite;
    return nullptr;
}

TOBBI_REGISTER_COMPONENT(AlphabetSpritesData);
