// The preferences store (kinds, persistence, surviving damaged files) and the data folder it lives in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/platform/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"

namespace fs = std::filesystem;
using engine::Prefs;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// A fresh folder per test, and the error lines written meanwhile.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir / "prefs.json";
        token_ = engine::log::AddListener([this](const engine::LogLine& l) {
            if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
        });
    }
    void TearDown() override {
        engine::log::RemoveListener(token_);
    }

    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("prefs.json.corrupt")) out.push_back(e.path());
        return out;
    }

    TempFolder folder{"tobbi-prefs"};
    fs::path dir = folder.path();
    fs::path file;
    std::vector<std::string> errors;

private:
    int token_ = 0;
};

}  // namespace

TEST_F(PrefsTest, MissingFileStartsEmptyAndSilently) {
    Prefs prefs(dir / "not-yet" / "prefs.json");
    EXPECT_FALSE(prefs.HasKey("volume"));
    EXPECT_EQ(prefs.GetInt("volume", 7), 7);
    EXPECT_EQ(prefs.GetString("name", "Tobbi"), "Tobbi");
    EXPECT_TRUE(prefs.Entries().empty());
    EXPECT_TRUE(errors.empty());

    // The first change creates the missing folder.
    prefs.SetInt("volume", 3);
    EXPECT_EQ(Prefs(dir / "not-yet" / "prefs.json").GetInt("volume"), 3);
}

TEST_F(PrefsTest, ValuesSurviveReopeningAndListSortedAsText) {
    {
        Prefs prefs(file);
        prefs.SetInt("volume", 80);
        prefs.SetInt("min", INT_MIN);
        prefs.SetInt("max", INT_MAX);
        prefs.SetString("name", "Zoë \"Bee\"\nline two \\ end");
        prefs.SetString("empty", "");
        prefs.SetInt("volume", 65);  // replaced, not added
    }
    Prefs again(file);
    EXPECT_EQ(again.GetInt("volume"), 65);
    EXPECT_EQ(again.GetInt("min"), INT_MIN);
    EXPECT_EQ(again.GetInt("max"), INT_MAX);
    EXPECT_EQ(again.GetString("name"), "Zoë \"Bee\"\nline two \\ end");
    EXPECT_TRUE(again.HasKey("empty"));
    EXPECT_EQ(again.GetString("empty", "default"), "");

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"empty", ""},
        {"max", std::to_string(INT_MAX)},
        {"min", std::to_string(INT_MIN)},
        {"name", "Zoë \"Bee\"\nline two \\ end"},
        {"volume", "65"},
    };
    EXPECT_EQ(again.Entries(), expected);

    // The file is the documented JSON shape, and no temporary is left behind.
    const auto doc = nlohmann::json::parse(ReadFile(file));
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["ints"]["volume"], 65);
    EXPECT_EQ(doc["strings"]["empty"], "");
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsTest, KindsAreDistinctAndSettingReplacesTheKind) {
    Prefs prefs(file);
    prefs.SetInt("level", 5);
    EXPECT_EQ(prefs.GetString("level", "none"), "none");
    EXPECT_EQ(prefs.GetInt("level", -1), 5);

    prefs.SetString("level", "hard");
    EXPECT_EQ(prefs.GetInt("level", -1), -1);
    EXPECT_EQ(prefs.GetString("level"), "hard");
    ASSERT_EQ(prefs.Entries().size(), 1u);

    // A string that looks like a number is still a string.
    prefs.SetString("count", "12");
    EXPECT_EQ(prefs.GetInt("count", 0), 0);

    prefs.SetInt("level", 9);
    Prefs again(file);
    EXPECT_EQ(again.GetInt("level"), 9);
    EXPECT_EQ(again.GetString("level", "none"), "none");
    EXPECT_EQ(again.GetString("count"), "12");
}

TEST_F(PrefsTest, DeletionsPersist) {
    {
        Prefs prefs(file);
        prefs.SetInt("a", 1);
        prefs.SetString("b", "two");
        prefs.SetInt("c", 3);
        prefs.DeleteKey("b");
        prefs.DeleteKey("never-set");
        EXPECT_FALSE(prefs.HasKey("b"));
    }
    {
        Prefs prefs(file);
        EXPECT_FALSE(prefs.HasKey("b"));
        EXPECT_EQ(prefs.GetInt("c"), 3);
        prefs.DeleteAll();
        EXPECT_TRUE(prefs.Entries().empty());
    }
    EXPECT_TRUE(Prefs(file).Entries().empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsTest, SaveCutOffMidwayStillReadsTheLastGoodValues) {
    {
        Prefs prefs(file);
        prefs.SetInt("stars", 12);
        prefs.SetString("name", "Mia");
    }
    // The crash came while the next save was writing its temporary file.
    const std::string good = ReadFile(file);
    WriteFile(dir / "prefs.json.tmp", good.substr(0, good.size() / 2));

    Prefs prefs(file);
    EXPECT_EQ(prefs.GetInt("stars"), 12);
    EXPECT_EQ(prefs.GetString("name"), "Mia");
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));

    prefs.SetInt("stars", 13);
    EXPECT_EQ(Prefs(file).GetInt("stars"), 13);
}

TEST_F(PrefsTest, DamagedFileIsSetAsideWithOneErrorAndDefaults) {
    const std::string good = R"({"version":1,"ints":{"stars":12},"strings":{"name":"Mia"}})";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty file", ""},
        {"cut off mid-save", good.substr(0, 30)},
        {"not JSON", "volume=3"},
        {"binary junk", std::string("\x00\xff\x01{", 4)},
        {"top level array", "[1,2,3]"},
        {"no version", R"({"ints":{},"strings":{}})"},
        {"future version", R"({"version":2,"ints":{},"strings":{}})"},
        {"version as text", R"({"version":"1","ints":{},"strings":{}})"},
        {"no strings", R"({"version":1,"ints":{"a":1}})"},
        {"ints not an object", R"({"version":1,"ints":[1],"strings":{}})"},
        {"int held as text", R"({"version":1,"ints":{"a":"1"},"strings":{}})"},
        {"int with a fraction", R"({"version":1,"ints":{"a":1.5},"strings":{}})"},
        {"int above range", R"({"version":1,"ints":{"a":2147483648},"strings":{}})"},
        {"int below range", R"({"version":1,"ints":{"a":-2147483649},"strings":{}})"},
        {"huge unsigned", R"({"version":1,"ints":{"a":18446744073709551615},"strings":{}})"},
        {"string held as number", R"({"version":1,"ints":{},"strings":{"s":3}})"},
    };
    for (const auto& [label, content] : cases) {
        SCOPED_TRACE(label);
        fs::remove_all(dir);
        fs::create_directories(dir);
        errors.clear();
        WriteFile(file, content);

        Prefs prefs(file);
        EXPECT_TRUE(prefs.Entries().empty());
        EXPECT_EQ(prefs.GetInt("stars", -1), -1);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];

        // The damaged bytes are kept for a look later; the store starts over cleanly.
        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), content);
        EXPECT_FALSE(fs::exists(file));

        prefs.SetInt("stars", 1);
        EXPECT_EQ(Prefs(file).GetInt("stars"), 1);
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST_F(PrefsTest, RepeatedDamageKeepsEveryCopy) {
    // Within the same second the timestamped names would collide.
    for (int i = 0; i < 3; ++i) {
        WriteFile(file, "broken " + std::to_string(i));
        Prefs prefs(file);
    }
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 3u);
    std::vector<std::string> contents;
    for (const auto& p : aside) contents.push_back(ReadFile(p));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"broken 0", "broken 1", "broken 2"}));
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(PrefsTest, UnwritableFolderLogsOnceAndKeepsValuesInMemory) {
    // A plain file where the folder should be: no save can succeed, even for root.
    WriteFile(dir / "blocker", "");
    Prefs prefs(dir / "blocker" / "prefs.json");
    EXPECT_TRUE(errors.empty());

    prefs.SetInt("volume", 4);
    prefs.SetString("name", "Ben");
    prefs.DeleteKey("volume");
    prefs.SetInt("stars", 2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("prefs"), std::string::npos) << errors[0];
    EXPECT_EQ(prefs.GetString("name"), "Ben");
    EXPECT_EQ(prefs.GetInt("stars"), 2);
    EXPECT_FALSE(prefs.HasKey("volume"));
}

TEST_F(PrefsTest, BadUtf8IsStoredWithoutThrowing) {
    Prefs prefs(file);
    EXPECT_NO_THROW(prefs.SetString("name", std::string("A\xff\xfe") + "B"));
    EXPECT_TRUE(errors.empty());
    Prefs again(file);
    EXPECT_TRUE(again.GetString("name").starts_with("A"));
    EXPECT_TRUE(again.GetString("name").ends_with("B"));
}

// --- the data folder ---------------------------------------------------------------------------

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class DataFolderTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        for (const char* name : kVars) {
            const char* v = std::getenv(name);
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("HOME", (dir / "home").c_str(), 1);
        engine::datafolder::ClearOverride();
    }
    void TearDown() override {
        engine::datafolder::ClearOverride();
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        PrefsTest::TearDown();
    }

private:
    static constexpr const char* kVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_PICTURES_DIR"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(DataFolderTest, OverrideKeepsEverythingUnderOneFolder) {
    const fs::path root = dir / "run";
    engine::datafolder::SetOverride(root);
    const fs::path folders[] = {engine::datafolder::ConfigDir(), engine::datafolder::DataDir(),
                                engine::datafolder::GalleryDir()};
    for (const auto& f : folders) {
        SCOPED_TRACE(f.string());
        EXPECT_EQ(f.parent_path(), root);
        EXPECT_TRUE(fs::is_directory(f));
    }
    EXPECT_NE(folders[0], folders[1]);
    EXPECT_NE(folders[1], folders[2]);
    // Nothing was created in the (fake) home folder.
    EXPECT_FALSE(fs::exists(dir / "home"));

    engine::datafolder::ClearOverride();
    EXPECT_FALSE(engine::datafolder::Override().has_value());
    EXPECT_EQ(engine::datafolder::DataDir(), dir / "home/.local/share/tobbi-mini");
}

TEST_F(DataFolderTest, DefaultsFollowTheDesktopFolders) {
    const fs::path home = dir / "home";
    EXPECT_EQ(engine::datafolder::ConfigDir(), home / ".config/tobbi-mini");
    EXPECT_EQ(engine::datafolder::DataDir(), home / ".local/share/tobbi-mini");
    EXPECT_EQ(engine::datafolder::GalleryDir(), home / "Pictures/Tobbi Mini");
    EXPECT_TRUE(fs::is_directory(home / "Pictures/Tobbi Mini"));

    // The desktop's own name for the pictures folder wins over the English default.
    WriteFile(home / ".config/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(engine::datafolder::GalleryDir(), home / "Bilder/Tobbi Mini");

    ::setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    EXPECT_EQ(engine::datafolder::ConfigDir(), dir / "cfg/tobbi-mini");
    EXPECT_EQ(engine::datafolder::DataDir(), dir / "data/tobbi-mini");

    // Relative values do not count.
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(engine::datafolder::DataDir(), home / ".local/share/tobbi-mini");
    EXPECT_TRUE(errors.empty());
}

TEST_F(DataFolderTest, FolderThatCannotBeCreatedIsLoggedNotThrown) {
    WriteFile(dir / "blocker", "");
    engine::datafolder::SetOverride(dir / "blocker");
    fs::path config;
    EXPECT_NO_THROW(config = engine::datafolder::ConfigDir());
    EXPECT_EQ(config, dir / "blocker/config");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("blocker"), std::string::npos);
}
