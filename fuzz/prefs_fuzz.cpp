// The preferences file: reading it (a damaged one is moved aside), then saving what was read and
// reading that back, with whatever keys and values the file held.
#include "FuzzSupport.h"
#include "engine/platform/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::filesystem::path folder = fuzz::Scratch() / "prefs";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "prefs.json";
    fuzz::WriteFile(file, data, size);
    {
        engine::Prefs prefs(file);
        for (const auto& [key, value] : prefs.Entries()) {
            prefs.GetInt(key);
            prefs.GetString(key);
        }
        prefs.Save();
    }
    engine::Prefs again(file);
    again.Entries();
    // Files set aside would pile up, and make each next name slower to find.
    std::filesystem::remove_all(folder);
    return 0;
}
