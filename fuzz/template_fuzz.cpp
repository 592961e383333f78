// Templates and scenes (one format): parsing, then building the object tree with the engine's and
// the game's components, their fields, references and asset links. The catalogue it builds
// against holds a picture, a sound, a text and the input itself as a template, so that instances
// of templates (and a template holding itself) are met too.
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/content/Catalog.h"
#include "engine/content/FieldJson.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"
#include "engine/loaders/MediaLoaders.h"
#include "engine/render/Texture.h"

namespace {

// A silent 16-bit mono WAV of a few samples.
std::string TinyWav() {
    const auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    const std::string samples(16, '\0');
    return "RIFF" + u32(36 + samples.size()) + "WAVEfmt " + u32(16) + std::string("\x01\x00\x01\x00", 4) + u32(8000) +
           u32(16000) + std::string("\x02\x00\x10\x00", 4) + "data" + u32(samples.size()) + samples;
}

const std::filesystem::path& ContentRoot() {
    static const std::filesystem::path root = [] {
        const std::filesystem::path dir = fuzz::Scratch() / "content";
        std::filesystem::create_directories(dir);
        engine::Texture::Create(4, 4, {255, 0, 0, 255})->SavePng(dir / "dot.png");
        const std::string wav = TinyWav();
        fuzz::WriteFile(dir / "click.wav", reinterpret_cast<const uint8_t*>(wav.data()), wav.size());
        const std::string text = R"({"categoryButtons":[]})";
        fuzz::WriteFile(dir / "text.json", reinterpret_cast<const uint8_t*>(text.data()), text.size());
        const std::string manifest = R"({"assets":[
            {"path":"Assets/Sprites/Dot.png","file":"dot.png","label":"Sprites","kind":"sprite"},
            {"path":"Assets/Audios/Click.wav","file":"click.wav","label":"Audios","kind":"audio"},
            {"path":"Assets/Json/Text.json","file":"text.json","label":"Json","kind":"text"},
            {"path":"Assets/GamePrefabs/Self.template.json","file":"self.template.json","label":"GamePrefabs","kind":"template"}]})";
        fuzz::WriteFile(dir / "catalog.json", reinterpret_cast<const uint8_t*>(manifest.data()), manifest.size());
        return dir;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::filesystem::path& root = ContentRoot();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile(root / "self.template.json", data, size);

    engine::ResetAllStatics();
    engine::Engine engine(engine::EngineConfig{.seed = 1, .headless = true});
    engine::Catalog& catalog = engine.Module<engine::Catalog>();
    engine::RegisterMediaLoaders(catalog);
    if (!catalog.Open({root})) return 0;

    if (const auto asset = engine::ParseTemplate(text, "fuzz.template.json")) {
        if (engine::SceneObject* built = engine::Instantiate(*asset)) engine::WriteObjectTree(*built);
    }
    if (text.find("\"objects\"") != std::string_view::npos) {
        fuzz::WriteFile(root / "fuzz.scene.json", data, size);
        engine::Scene scene(0, "fuzz", "fuzz.scene.json");
        engine::BuildScene(engine, catalog, scene);
    }
    return 0;
}
