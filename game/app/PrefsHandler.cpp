/*
 * Maps each switch to its key and keeps it as 1 or 0 in the platform's preferences.
 */
#include "app/PrefsHandler.h"

#include "engine/platform/Services.h"

namespace {
const std::string& KeyOf(PrefsAttribute attribute) {
    // An out-of-range value falls back to index 0: 5 gives "music", and so does -1, which turns
    // into a huge size_t.
    return PrefsHandler::attributes[static_cast<size_t>(attribute) < PrefsHandler::attributes.size()
                                        ? static_cast<size_t>(attribute)
                                        : 0];
}
}  // namespace

bool PrefsHandler::GetStatus(PrefsAttribute attribute) {
    engine::Prefs& prefs = engine::Platform().prefs();
    if (!prefs.HasKey(KeyOf(attribute))) SetPrefValue(attribute, true);
    return prefs.GetInt(KeyOf(attribute)) == 1;
}

void PrefsHandler::SetPrefValue(PrefsAttribute attribute, bool status) {
    // The store writes its file on every change.
    engine::Platform().prefs().SetInt(KeyOf(attribute), status ? 1 : 0);
}
