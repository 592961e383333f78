// The catalogue manifest: catalog.json as the content build or a hand writes it, then the lookups
// every load starts with, for each entry it yielded.
#include "FuzzSupport.h"
#include "engine/content/Catalog.h"
#include "engine/core/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::filesystem::path root = fuzz::Scratch() / "catalog";
    std::filesystem::create_directories(root);
    fuzz::WriteFile(root / "catalog.json", data, size);

    engine::Engine engine(engine::EngineConfig{.seed = 1, .headless = true});
    engine::Catalog& catalog = engine.Module<engine::Catalog>();
    if (!catalog.Open({root})) return 0;
    for (const engine::CatalogEntry& entry : catalog.Entries()) {
        catalog.FindEntry(entry.path, entry.kind);
        catalog.ResolveFile(entry.file, entry.root);
    }
    return 0;
}
