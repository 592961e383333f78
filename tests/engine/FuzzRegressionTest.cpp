// Inputs the fuzz targets (fuzz/) once crashed on, kept in tests/data/fuzz-regressions/<target>/,
// go through the readers the program uses; run under the sanitizers (make test), a read outside a
// buffer or a leak fails here too. A reader that refuses an input says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Catalog.h"
#include "engine/content/Template.h"
#include "engine/content/Assets.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "screens/CategoryButtons.h"

namespace fuzz_regression_test {

using namespace engine;

namespace {

const std::filesystem::path kRegressions = std::filesystem::path(TOBBI_SOURCE_DIR) / "tests/data/fuzz-regressions";

class FuzzRegressionTest : public TestWorld {
protected:
    int Errors() const {
        return static_cast<int>(std::ranges::count(logs, LogLevel::Error, &LogLine::level));
    }
    // Whether the named reader took the file, or refused it saying why (an error line, or for the
    // field reader its error text).
    bool ReadOrRefused(const std::string& reader, const std::filesystem::path& file) {
        const std::filesystem::path scratch = dataDir / "scratch";
        std::filesystem::create_directories(scratch);
        const std::map<std::string, std::function<bool()>> readers = {
            {"font", [&] { return Font::Load(file) != nullptr || Errors() > 0; }},
            {"png", [&] { return Texture::LoadPng(file) != nullptr || Errors() > 0; }},
            {"wav", [&] { return AudioClip::LoadFile(file) != nullptr || Errors() > 0; }},
            {"ogg", [&] { return AudioClip::LoadFile(file) != nullptr || Errors() > 0; }},
            {"template",
             [&] {
                 const auto asset = LoadTemplateFile(file);
                 return (asset && Instantiate(*asset) != nullptr) || Errors() > 0;
             }},
            {"catalog",
             [&] {
                 std::filesystem::copy_file(file, scratch / "catalog.json");
                 return E().Module<Catalog>().Open({scratch}) || Errors() > 0;
             }},
            {"category",
             [&] {
                 std::string text, error;
                 CategoryButtons rows;
                 return ReadTextFile(file, text) && (FromJson(text, rows, &error) || !error.empty());
             }},
            {"prefs",
             [&] {
                 std::filesystem::copy_file(file, scratch / "prefs.json");
                 // Values read, or the file set aside with an error line: either way the store opens.
                 Prefs prefs(scratch / "prefs.json");
                 return prefs.File() == scratch / "prefs.json";
             }},
        };
        const auto found = readers.find(reader);
        EXPECT_NE(found, readers.end()) << "no reader for " << reader;
        const bool ok = found != readers.end() && found->second();
        std::filesystem::remove_all(scratch);
        return ok;
    }
};

TEST_F(FuzzRegressionTest, InputsThatOnceCrashedAreReadOrRefusedWithAnError) {
    ASSERT_TRUE(std::filesystem::is_directory(kRegressions));
    int inputs = 0;
    for (const auto& folder : std::filesystem::directory_iterator(kRegressions)) {
        if (!folder.is_directory()) continue;
        for (const auto& input : std::filesystem::directory_iterator(folder.path())) {
            SCOPED_TRACE(input.path().string());
            logs.clear();
            EXPECT_TRUE(ReadOrRefused(folder.path().filename().string(), input.path()));
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0);
}

}  // namespace

}  // namespace fuzz_regression_test
