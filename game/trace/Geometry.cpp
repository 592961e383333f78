/*
 * Passes each stroke's authored values to the field visitor by name, a curve adding its two
 * tangents after the base's four, and registers the components.
 */
#include "trace/Geometry.h"

#include "engine/content/ComponentRegistry.h"

void Geometry::Fields(engine::FieldVisitor& v) {
    v("Name", Name);
    v("ShouldContinue", ShouldContinue);
    v("Start", Start);
    v("End", End);
}

void Curve::Fields(engine::FieldVisitor& v) {
    Geometry::Fields(v);
    v("StartTangent", StartTangent);
    v("EndTangent", EndTangent);
}

TOBBI_REGISTER_COMPONENT(Geometry);
TOBBI_REGISTER_COMPONENT(Line, Geometry);
TOBBI_REGISTER_COMPONENT(Dot, Geometry);
TOBBI_REGISTER_COMPONENT(Curve, Geometry);
