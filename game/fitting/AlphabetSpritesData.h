#pragma once
// A letter's picture by its character.
#include <memory>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

struct AlphaData {
    int alphabetChar = 0;  // a 16-bit character
    std::shared_ptr<engine::Sprite> alphabetSprite;
    void Fields(engine::FieldVisitor& v) {
        v("alphabetChar", alphabetChar);
        v("alphabetSprite", alphabetSprite);
    }
};

class AlphabetSpritesData final : public engine::Component {
public:
    TOBBI_COMPONENT(AlphabetSpritesData)
    std::vector<AlphaData> alphaData;

    // The first entry's picture for `c`; none when no entry has it.
    std::shared_ptr<engine::Sprite> GetSpriteForChar(char16_t c) const;
    void Fields(engine::FieldVisitor& v) override { v("alphaData", alphaData); }
};
