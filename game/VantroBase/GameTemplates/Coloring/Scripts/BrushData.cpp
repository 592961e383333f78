/*
 * Passes every brush field to a visitor under a key equal to its member name; a field added to the
 * struct must be listed here too, or visitors will not see it.
 */
#include "VantroBase/GameTemplates/Coloring/Scripts/BrushData.h"

#include "engine/content/Fields.h"

namespace VantroBase::GameTemplates::Coloring {

void BrushData::Fields(engine::FieldVisitor& v) {
    v("BrushColor", BrushColor);
    v("BrushSize", BrushSize);
    v("UsePattern", UsePattern);
    v("PatternTexture", PatternTexture);
    v("PatternScale", PatternScale);
    v("UseGradient", UseGradient);
    v("GradientSize", GradientSize);
    v("GradientColor", GradientColor);
    v("GradientBrushTexture", GradientBrushTexture);
}

}  // namespace VantroBase::GameTemplates::Coloring
