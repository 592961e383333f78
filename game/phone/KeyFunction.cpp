/*
 * Exposes the key's text and its two sounds to scene data by name.
 */
#include "phone/KeyFunction.h"

#include "engine/content/ComponentRegistry.h"

void KeyFunction::Fields(engine::FieldVisitor& v) {
    v("defaultPerformance", defaultPerformance);
    v("keyTone", keyTone);
    v("keyVoice", keyVoice);
}

TOBBI_REGISTER_COMPONENT(KeyFunction);
