// The preferences store (kinds, persistence, surviving damaged files) and the data folder it lives in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "Watchdog.h"
#include "engine/backend/Host.h"
#include "engine/core/StaticState.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"

namespace prefs_test {

namespace fs = std::filesystem;
using engine::Prefs;

namespace {

// Opens in binary mode so the text compares byte for byte with what was written. A file that
// cannot be opened gives an empty string, just as an empty file does, so tests that care about the
// difference also check that the file exists.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what was there. The stream is a temporary that closes at the end of the statement, so
// the bytes are in place before the next line opens the file. Missing parent folders are not
// created, and a failed write goes unreported.
void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// A fresh folder per test, and the error lines written meanwhile.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the path is set. Nothing is created at it, so each test decides what the store
        // finds there.
        file = dir / "prefs.json";
        // The listener captures this and appends to the two vectors, so it has to be removed
        // before the fixture is destroyed; the token is kept for that.
        token_ = engine::log::AddListener([this](const engine::LogLine& l) {
            if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
            if (l.level == engine::LogLevel::Warning) warnings.push_back(l.text);
        });
    }
    void TearDown() override {
        engine::log::RemoveListener(token_);
    }

    // Matches on the start of the name, because the part after it differs from copy to copy. The
    // directory order is unspecified, so a caller expecting several copies must not rely on their
    // positions.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("prefs.json.corrupt")) out.push_back(e.path());
        return out;
    }

    // Must stay above dir, which is initialised from it; members are constructed in the order of
    // their declaration.
    TempFolder folder{"tobbi-prefs"};
    fs::path dir = folder.path();
    fs::path file;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;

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
    // A second store opened on the same path sees only what is on disk. The first one is still
    // alive here, so SetInt itself must have saved, without waiting for a flush or a destructor.
    EXPECT_EQ(Prefs(dir / "not-yet" / "prefs.json").GetInt("volume"), 3);
}

TEST_F(PrefsTest, ValuesSurviveReopeningAndListSortedAsText) {
    {
        // The inner scope closes this store before the file is opened again, so all values checked
        // below come from disk.
        Prefs prefs(file);
        prefs.SetInt("volume", 80);
        prefs.SetInt("min", INT_MIN);
        prefs.SetInt("max", INT_MAX);
        // Non-ASCII letters, quotes, a line break and a backslash in one value: the last three
        // have to be escaped in JSON and come back unchanged.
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
    // A stored empty string counts as a value, so the default must not replace it.
    EXPECT_EQ(again.GetString("empty", "default"), "");

    // Sorted by key, whatever order and kind the values were set in, with ints turned into text.
    // volume was set twice and appears once, with the later 65.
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
    // Reading a key as the wrong kind gives the caller's default. The value is not converted, and
    // the int stays readable below.
    EXPECT_EQ(prefs.GetString("level", "none"), "none");
    EXPECT_EQ(prefs.GetInt("level", -1), 5);

    prefs.SetString("level", "hard");
    EXPECT_EQ(prefs.GetInt("level", -1), -1);
    EXPECT_EQ(prefs.GetString("level"), "hard");
    // A key holds one kind at a time. Had the string been added beside the int, level would be
    // listed twice.
    ASSERT_EQ(prefs.Entries().size(), 1u);

    // A string that looks like a number is still a string.
    prefs.SetString("count", "12");
    EXPECT_EQ(prefs.GetInt("count", 0), 0);

    prefs.SetInt("level", 9);
    // Reopening shows that the replaced string is gone from the file too. If level remained under
    // both "ints" and "strings", the result would depend on which was loaded last.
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
        // Deleting a key that does not exist is a quiet no-op; the check on errors at the end of
        // the test covers it.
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
    // DeleteAll has to save as well. Clearing the values in memory alone would let b's neighbours
    // a and c return here.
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
    // Half of a valid file under the temporary name is what an interrupted save leaves. The real
    // file is untouched, since a save replaces it only once the temporary is complete.
    WriteFile(dir / "prefs.json.tmp", good.substr(0, good.size() / 2));

    Prefs prefs(file);
    EXPECT_EQ(prefs.GetInt("stars"), 12);
    EXPECT_EQ(prefs.GetString("name"), "Mia");
    EXPECT_TRUE(errors.empty());
    // Opening the store also clears the leftover away, without reporting it as damage.
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));

    prefs.SetInt("stars", 13);
    EXPECT_EQ(Prefs(file).GetInt("stars"), 13);
}

TEST_F(PrefsTest, DamagedFileIsSetAsideWithOneErrorAndDefaults) {
    // The cut at 30 characters below leaves {"version":1,"ints":{"stars":1, which ends inside the
    // number 12. A lenient reader could take that for stars = 1.
    const std::string good = R"({"version":1,"ints":{"stars":12},"strings":{"name":"Mia"}})";
    // The cases run from broken syntax through a wrong shape to values out of range. 2147483648 is
    // INT_MAX + 1, -2147483649 is INT_MIN - 1, and 18446744073709551615 would turn into -1 if it
    // were simply narrowed. The junk string is given its length of 4 because it starts with a zero
    // byte, where a plain C string would end.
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
        // Each case starts from an empty folder and an empty error list. Otherwise the copy set
        // aside by the case before would be counted again below.
        fs::remove_all(dir);
        fs::create_directories(dir);
        errors.clear();
        WriteFile(file, content);

        Prefs prefs(file);
        // One bad part rejects the whole file: the "no strings" case holds a valid a = 1, and even
        // that must not be taken over.
        EXPECT_TRUE(prefs.Entries().empty());
        EXPECT_EQ(prefs.GetInt("stars", -1), -1);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];

        // The damaged bytes are kept for a look later; the store starts over cleanly.
        const auto aside = AsideFiles();
        // Fatal, because the next line indexes the list.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), content);
        EXPECT_FALSE(fs::exists(file));

        prefs.SetInt("stars", 1);
        EXPECT_EQ(Prefs(file).GetInt("stars"), 1);
        // Still the one error from the first load: the file written by SetInt reads back without
        // complaint.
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
    // Neither the directory order nor the copies' names promise to follow the order of damage, so
    // the contents are compared as a sorted list. A copy that overwrote another would show as a
    // missing number.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"broken 0", "broken 1", "broken 2"}));
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(PrefsTest, UnwritableFolderLogsOnceAndKeepsValuesInMemory) {
    // A plain file where the folder should be: no save can succeed, even for root.
    WriteFile(dir / "blocker", "");
    Prefs prefs(dir / "blocker" / "prefs.json");
    // Loading from below a plain file counts as having no preferences yet, so the complaint waits
    // for the first change.
    EXPECT_TRUE(errors.empty());

    prefs.SetInt("volume", 4);
    prefs.SetString("name", "Ben");
    prefs.DeleteKey("volume");
    prefs.SetInt("stars", 2);
    // Four changes that cannot be saved produce one line between them. The values below must
    // reflect all four, the deletion included.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("prefs"), std::string::npos) << errors[0];
    EXPECT_EQ(prefs.GetString("name"), "Ben");
    EXPECT_EQ(prefs.GetInt("stars"), 2);
    EXPECT_FALSE(prefs.HasKey("volume"));
}

TEST_F(PrefsTest, BadUtf8IsStoredWithoutThrowing) {
    Prefs prefs(file);
    // The literal is split because a hex escape takes as many hex digits as follow, so "\xfeB"
    // would be read as a single escape. By default nlohmann::json throws when it writes invalid
    // UTF-8, which must not reach the caller here.
    EXPECT_NO_THROW(prefs.SetString("name", std::string("A\xff\xfe") + "B"));
    EXPECT_TRUE(errors.empty());
    Prefs again(file);
    // Only the intact ends are checked. What the two bad bytes become in between is left open.
    EXPECT_TRUE(again.GetString("name").starts_with("A"));
    EXPECT_TRUE(again.GetString("name").ends_with("B"));
}

TEST_F(PrefsTest, WhatStandsInForTheFileIsSetAsideWithoutBlocking) {
    // A sibling of dir, not a child, so that wiping dir for each case leaves the link's target
    // alone. It lies outside the temporary folder and is removed by hand at the end.
    const fs::path outside = dir.string() + "-outside";
    // Valid preferences, but twice the size any real file has: refused by its size alone.
    std::string big = R"({"version":1,"ints":{"stars":12},"strings":{"pad":")";
    // Pads to exactly 2 << 20 = 2097152 bytes: the text so far is 51 characters, the closing part
    // is 3, so 2097098 letters go in between. The expected message quotes this size.
    big += std::string((2u << 20) - big.size() - 3, 'x') + "\"}}";
    const struct {
        const char* what;
        std::function<void()> make;
        const char* says;
        // The type of the entry itself, with links not followed.
        fs::file_type asideType;
        fs::path target;  // of a link
    } cases[] = {
        {"named pipe without a writer", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "is a named pipe, not a regular file", fs::file_type::fifo},
        // The only device touched: nothing is read from it.
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "is a character device",
         fs::file_type::symlink, "/dev/zero"},
        {"folder", [&] { fs::create_directories(file / "inside"); }, "is a folder", fs::file_type::directory},
        {"link to a folder elsewhere",
         [&] {
             fs::create_directories(outside / "kept");
             fs::create_symlink(outside, file);
         },
         "is a folder", fs::file_type::symlink, outside},
        {"2 MB file", [&] { WriteFile(file, big); }, "is 2097152 bytes, more than the 1048576 allowed",
         fs::file_type::regular},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();

        // Opening a pipe that has no writer blocks, and /dev/zero has no end, so the load runs
        // under a time limit of 5. What the lambda adds to errors does not reach this fixture,
        // which is why everything to check returns as one string: the number of entries, then each
        // error on a line of its own.
        const auto loaded = InChildWithin(5, [&] {
            errors.clear();
            Prefs prefs(file);
            std::string out = std::to_string(prefs.Entries().size());
            for (const std::string& e : errors) out += "\n" + e;
            return out;
        });
        ASSERT_TRUE(loaded.has_value()) << "loading the preferences blocked";
        // The leading 0 says that no entries were loaded. For the 2 MB file this matters, since
        // its content would be valid with stars = 12.
        const std::string expectedStart = "0\nPreferences file '" + file.string() + "' " + c.says;
        EXPECT_TRUE(loaded->starts_with(expectedStart)) << *loaded;
        EXPECT_NE(loaded->find("moved it to"), std::string::npos) << *loaded;
        // The count of entries and one error are separated by a single line break, so a second
        // error or a message spread over two lines would raise the count.
        EXPECT_EQ(std::count(loaded->begin(), loaded->end(), '\n'), 1) << "one error line";

        // Set aside as it was (a link stays a link), and whatever it pointed to is untouched.
        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fs::symlink_status(aside[0]).type(), c.asideType);
        // Asks about the name itself. Plain exists(file) follows links and would also report false
        // for a link left behind with its target gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        EXPECT_TRUE(fs::is_character_file("/dev/zero"));
        if (!c.target.empty()) {
            EXPECT_EQ(fs::read_symlink(aside[0]), c.target);
        }
        if (c.asideType == fs::file_type::regular) {
            EXPECT_EQ(fs::file_size(aside[0]), big.size());
        }

        // The next save writes a proper file in its place.
        Prefs prefs(file);
        prefs.SetInt("stars", 1);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(Prefs(file).GetInt("stars"), 1);
        EXPECT_TRUE(errors.empty());
    }
    // remove_all deletes a link without following it, so the folder the link pointed to has to
    // survive both the load and the wiping between cases.
    EXPECT_TRUE(fs::is_directory(outside / "kept"));
    fs::remove_all(outside);
}

// --- the data folder ---------------------------------------------------------------------------

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class DataFolderTest : public PrefsTest {
protected:
    void SetUp() override {
        engine::ResetAllStatics();  // each test sees its own warnings about the environment
        PrefsTest::SetUp();
        // The environment belongs to the whole process. Each value is copied into a string before
        // the variable is unset, because the pointer from getenv need not stay valid after that.
        // No value is stored as nullopt, to keep "not set" apart from "set to nothing".
        for (const char* name : kVars) {
            const char* v = std::getenv(name);
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("HOME", (dir / "home").c_str(), 1);
        // The override outlives a test as well, so it is cleared before and after each one.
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
    // Holds each variable the tests of this class change. A test that sets another one must add it
    // here, or the value leaks into later tests.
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
    // The folder is worked out again on each call, so clearing the override takes effect at once
    // and HOME decides again.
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
    // Falls back to the folder under HOME, not to the absolute value set just before. This is
    // reported as a warning at most, so errors stays empty.
    EXPECT_EQ(engine::datafolder::DataDir(), home / ".local/share/tobbi-mini");
    EXPECT_TRUE(errors.empty());
}

TEST_F(DataFolderTest, FolderThatCannotBeCreatedIsLoggedNotThrown) {
    WriteFile(dir / "blocker", "");
    engine::datafolder::SetOverride(dir / "blocker");
    fs::path config;
    EXPECT_NO_THROW(config = engine::datafolder::ConfigDir());
    // The caller still gets the path that was wanted, and the failure shows only in the log.
    EXPECT_EQ(config, dir / "blocker/config");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("blocker"), std::string::npos);
}

TEST_F(DataFolderTest, RelativeXdgFoldersAreIgnoredWithOneWarning) {
    const fs::path home = dir / "home";
    const struct {
        const char* variable;
        // A plain function pointer, so one loop can drive the three folder functions.
        fs::path (*folder)();
        fs::path expected;
    } cases[] = {
        {"XDG_CONFIG_HOME", engine::datafolder::ConfigDir, home / ".config/tobbi-mini"},
        {"XDG_DATA_HOME", engine::datafolder::DataDir, home / ".local/share/tobbi-mini"},
        {"XDG_PICTURES_DIR", engine::datafolder::GalleryDir, home / "Pictures/Tobbi Mini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        ::setenv(c.variable, "tobbi-relative-folder", 1);
        warnings.clear();
        EXPECT_EQ(c.folder(), c.expected);
        // Asked twice on purpose: the second call must give the same folder without repeating the
        // warning.
        EXPECT_EQ(c.folder(), c.expected);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], std::string(c.variable) + " ('tobbi-relative-folder') is not an absolute path; ignoring it");
        ::unsetenv(c.variable);
    }
    // A relative value that was used would have created this folder in the working directory.
    EXPECT_FALSE(fs::exists("tobbi-relative-folder"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(DataFolderTest, RelativeHomeKeepsPreferencesInMemoryNotInTheWorkingFolder) {
    // Run from a folder of our own, to see that nothing lands in it.
    const fs::path work = dir / "work";
    fs::create_directories(work);
    // The working directory is shared by the whole process, so the old one is kept and put back at
    // the end.
    const fs::path before = fs::current_path();
    fs::current_path(work);
    ::setenv("HOME", "tobbi-home", 1);

    EXPECT_TRUE(engine::datafolder::ConfigDir().empty());
    EXPECT_TRUE(engine::datafolder::ConfigDir().empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "HOME ('tobbi-home') is not an absolute path, so preferences are not saved this run");

    // ConfigDir() is empty here, so the joined path is just "prefs.json", relative to the working
    // folder. The store has to keep its values in memory and not create that file, which the check
    // that work is empty confirms.
    Prefs prefs(engine::datafolder::ConfigDir() / "prefs.json");
    prefs.SetInt("volume", 3);
    EXPECT_EQ(prefs.GetInt("volume"), 3);
    engine::Analytics analytics(engine::datafolder::DataDir() / "analytics.jsonl");
    analytics.LogEvent("games_clicked");
    EXPECT_EQ(analytics.Events().size(), 1u);
    EXPECT_TRUE(engine::datafolder::GalleryDir().empty());
    // One line for each thing that goes unsaved, and nothing else.
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_TRUE(fs::is_empty(work));

    // A folder that does not need HOME still serves.
    ::setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
    EXPECT_EQ(engine::datafolder::ConfigDir(), dir / "cfg/tobbi-mini");
    fs::current_path(before);
}

TEST_F(DataFolderTest, DataDirOptionMustNameAUsableFolder) {
    WriteFile(dir / "plain", "");
    const struct {
        const char* what;
        fs::path value;
        // Compared as part of the message, so the wording around it may vary.
        const char* error;  // null: accepted
    } cases[] = {
        {"empty", "", "bad --data-dir: the folder name is empty"},
        {"a regular file", dir / "plain", "exists and is not a folder"},
        {"under a regular file", dir / "plain/run", "cannot be created"},
        {"a missing folder", dir / "new/run", nullptr},
        {"an existing folder", dir, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string value = c.value.string();
        const char* argv[] = {"tobbi-mini", "--headless", "--data-dir", value.c_str()};
        std::string error;
        const auto options = engine::ParseHostOptions(4, argv, error);
        if (c.error) {
            EXPECT_FALSE(options.has_value());
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        } else {
            ASSERT_TRUE(options.has_value()) << error;
            EXPECT_EQ(options->dataDir, value);
            // An accepted folder exists once the options are parsed. For new/run that means
            // creating both levels.
            EXPECT_TRUE(fs::is_directory(c.value));
        }
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "plain"));
}

}  // namespace prefs_test
