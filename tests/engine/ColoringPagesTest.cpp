// Colouring pages as the build makes them: the engine finds on every built page the areas the
// build-time check found, in the same order, each marker inside its own area; and the check
// refuses pages a child could not colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "engine/paint/AreaMap.h"
#include "engine/render/Texture.h"

namespace coloring_pages_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace engine;

const fs::path kContent = fs::path(TOBBI_BINARY_DIR) / "content";
const fs::path kChecker = fs::path(TOBBI_SOURCE_DIR) / "tools/content/coloring_pages.py";

TEST(ColoringPagesTest, EngineFindsTheAreasTheBuildChecked) {
    int pages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kContent / "sprites")) {
        const fs::path notes = entry.path();
        if (notes.extension() != ".json" || !notes.stem().string().starts_with("page_")) continue;
        SCOPED_TRACE(notes.string());
        std::ifstream in(notes);
        const json info = json::parse(in, nullptr, false);
        ASSERT_TRUE(info.is_object());
        const auto png = Texture::LoadPng(fs::path(notes).replace_extension(".png"));
        ASSERT_NE(png, nullptr);
        EXPECT_EQ(png->Width(), info["size"][0].get<int>());
        const AreaMap map = AreaMap::Find(*png);
        const json& areas = info["areas"];
        ASSERT_EQ(map.Areas().size(), areas.size());
        for (size_t k = 0; k < areas.size(); ++k) {
            const int x = areas[k]["marker"][0].get<int>(), y = areas[k]["marker"][1].get<int>();
            EXPECT_EQ(map.AreaAt(x, y), static_cast<int>(k)) << "marker " << k;
            EXPECT_EQ(map.Areas()[k].pixels, areas[k]["pixels"].get<long long>()) << "area " << k;
            EXPECT_EQ(areas[k]["colour"].get<std::string>().size(), 7u);
        }
        ++pages;
    }
    if (pages == 0) GTEST_SKIP() << "no colouring pages under " << kContent << " (the content target has not run)";
}

class PageCheckTest : public ::testing::Test {
protected:
    // Runs the build's page check on a drawn page (and the same page as its own original).
    int Check(const Texture& page, std::string& why) {
        const fs::path file = folder.path() / "page.png", out = folder.path() / "out.txt";
        EXPECT_TRUE(page.SavePng(file));
        const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        const std::string command = python + " -B '" + kChecker.string() + "' '" + file.string() + "' '" +
                                    file.string() + "' 100 test > '" + out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(out);
        why.assign(std::istreambuf_iterator<char>(in), {});
        return status;
    }
    // A white square page with dark lines splitting it into `cuts` + 1 columns.
    static std::shared_ptr<Texture> Columns(int cuts, int side = 200) {
        auto t = Texture::Create(side, side, {255, 255, 255, 255});
        for (int c = 1; c <= cuts; ++c)
            for (int y = 0; y < side; ++y)
                for (int k = 0; k < 3; ++k) t->SetPixel(side * c / (cuts + 1) + k, y, {34, 34, 34, 255});
        return t;
    }
    TempFolder folder{"tobbi-pages"};
};

TEST_F(PageCheckTest, RefusesPagesTooPlainTooBusyOrTooTight) {
    if (std::system("/usr/bin/python3 -c 'import numpy, PIL' > /dev/null 2>&1") != 0 &&
        std::system("python3 -c 'import numpy, PIL' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "numpy and Pillow are not installed";
    std::string why;
    EXPECT_EQ(Check(*Columns(3), why), 0) << why;

    EXPECT_NE(Check(*Columns(1), why), 0);
    EXPECT_NE(why.find("2 areas, not 3 to 30"), std::string::npos) << why;

    EXPECT_NE(Check(*Columns(40, 400), why), 0);
    EXPECT_NE(why.find("41 areas"), std::string::npos) << why;

    // A sliver of light between two lines: no room for a marker.
    auto sliver = Columns(3);
    for (int y = 0; y < 200; ++y) sliver->SetPixel(60, y, {34, 34, 34, 255}), sliver->SetPixel(62, y, {34, 34, 34, 255});
    EXPECT_NE(Check(*sliver, why), 0);
    EXPECT_NE(why.find("no room for a marker 3 px from its lines"), std::string::npos) << why;

    // A speck of light: a fraction of the page no child's finger finds.
    auto speck = Columns(3);
    for (int y = 20; y < 30; ++y)
        for (int x = 20; x < 30; ++x) speck->SetPixel(x, y, (x == 20 || y == 20 || x == 29 || y == 29) ? Rgba8{34, 34, 34, 255} : Rgba8{255, 255, 255, 255});
    EXPECT_NE(Check(*speck, why), 0);
    EXPECT_NE(why.find("under 0.3 %"), std::string::npos) << why;
}

}  // namespace

}  // namespace coloring_pages_test
