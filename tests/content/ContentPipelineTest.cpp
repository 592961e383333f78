// The content the build generates (tools/content/generate.sh into <build>/content): its catalogue
// parses, every file it lists is there in the format it claims, and the sets the games rely on are whole.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace content_pipeline_test {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Root that the relative file names in the catalogues are joined to. The build supplies
// TOBBI_BINARY_DIR, so the tests read that build's own output whatever the working directory.
const fs::path kContent = fs::path(TOBBI_BINARY_DIR) / "content";

// A missing file yields an empty string rather than an error, so callers notice it when the JSON
// parse or text search that follows fails.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first `n` bytes (fewer when the file is shorter or missing).
std::string ReadHead(const fs::path& p, std::size_t n) {
    std::ifstream in(p, std::ios::binary);
    std::string head(n, '\0');
    in.read(head.data(), static_cast<std::streamsize>(n));
    // gcount() is what the last read really delivered, so cutting to it drops the zero padding.
    // Callers can then use size() to tell a truncated header from a whole one.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

// The caller must have checked that four bytes exist at `at`. Each char passes through uint8_t
// first, because where char is signed a byte of 0x80 or more would otherwise extend its sign over
// the higher bytes. Bytes 00 00 0A 00 give 10 * 256 = 2560.
uint32_t BigEndian32(const std::string& b, std::size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

// Same precondition as BigEndian32, with the lowest byte first: 80 BB 00 00 gives 128 + 187 * 256
// = 48000.
uint32_t LittleEndian32(const std::string& b, std::size_t at) {
    return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8) | (uint32_t(uint8_t(b[at + 2])) << 16) |
           (uint32_t(uint8_t(b[at + 3])) << 24);
}

// The sizes mean something only when `ok` is true; a default-made value stands for "not a PNG".
struct PngSize {
    bool ok = false;
    uint32_t width = 0, height = 0;
};

PngSize ReadPngSize(const fs::path& p) {
    // 24 bytes reach just past the height: an 8-byte signature, the chunk's 4-byte length and
    // 4-byte type, then width at 16 and height at 20.
    const std::string head = ReadHead(p, 24);
    // The length test must come first, since compare() throws when its start lies beyond the end
    // of the string.
    if (head.size() < 24 || head.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || head.compare(12, 4, "IHDR") != 0)
        return {};
    return {true, BigEndian32(head, 16), BigEndian32(head, 20)};
}

struct AudioFormat {
    bool ok = false;
    int channels = 0;
    uint32_t rate = 0;
};

// Ogg Vorbis (identification header of the first page) or WAV (fmt chunk right after the header).
AudioFormat ReadAudioFormat(const fs::path& p) {
    const std::string head = ReadHead(p, 128);
    // 28 bytes cover the rate field at offsets 24 to 27, so the reads below stay inside the head.
    if (head.size() >= 28 && head.compare(0, 4, "RIFF") == 0 && head.compare(8, 4, "WAVE") == 0)
        return {true, uint8_t(head[22]), LittleEndian32(head, 24)};
    // The packet is searched for because the Ogg page header before it varies in length. From its
    // start, 7 bytes of type and name and 4 of version put the channel count at 11 and the rate at
    // 12 to 15, hence the check on id + 16.
    const std::size_t id = head.find("\x01vorbis");
    if (head.compare(0, 4, "OggS") != 0 || id == std::string::npos || id + 16 > head.size()) return {};
    return {true, uint8_t(head[id + 11]), LittleEndian32(head, id + 12)};
}

class ContentPipelineTest : public ::testing::Test {
protected:
    // Runs anew before each test. A skip or a failed ASSERT here also keeps the test body from
    // running, so the bodies may rely on assets_ being an array.
    void SetUp() override {
        const fs::path manifest = kContent / "catalog.generated.json";
        if (!fs::is_regular_file(manifest))
            GTEST_SKIP() << "no generated content at " << kContent << " (the content target has not run)";
        // With exceptions switched off, broken JSON comes back as a discarded value, which the
        // is_object() check below turns into a failure.
        const json j = json::parse(ReadFile(manifest), nullptr, false);
        ASSERT_TRUE(j.is_object() && j.contains("assets") && j["assets"].is_array()) << manifest;
        assets_ = j["assets"];
        for (const json& a : assets_) paths_.insert(a.value("path", ""));
    }

    // True when some catalogue path starts with `prefix` followed by a file extension.
    bool Has(const std::string& prefix) const {
        // In the sorted set, paths beginning with "prefix." stand together from this bound on, so
        // one look is enough. The dot keeps "Pop/pop_1" from matching "Pop/pop_10.ogg".
        const auto it = paths_.lower_bound(prefix + ".");
        return it != paths_.end() && it->starts_with(prefix + ".") && it->find('/', prefix.size()) == std::string::npos;
    }

    // The pointer leads into assets_, so it holds only while the fixture lives and assets_ is
    // unchanged. Null means the path is not listed.
    const json* Find(const std::string& path) const {
        for (const json& a : assets_)
            if (a.value("path", "") == path) return &a;
        return nullptr;
    }

    json assets_;
    std::set<std::string> paths_;
};

TEST_F(ContentPipelineTest, EveryEntryIsWellFormedAndListedOnce) {
    // Guards the loop below, which would pass without checking anything on an empty catalogue.
    ASSERT_GT(assets_.size(), 100u);
    // The set collapses equal paths and the array does not, so a repeated path makes the two sizes
    // differ.
    EXPECT_EQ(paths_.size(), assets_.size()) << "a catalogue path is listed twice";
    for (const json& a : assets_) {
        ASSERT_TRUE(a.is_object());
        const std::string path = a.value("path", "");
        SCOPED_TRACE(path);
        ASSERT_TRUE(a["file"].is_string());
        // Joining an absolute path to kContent would discard kContent and point outside the
        // generated folder.
        EXPECT_FALSE(fs::path(a["file"].get<std::string>()).is_absolute());
        if (path.starts_with("Assets/Sprites/")) {
            EXPECT_EQ(a.value("label", ""), "Sprites");
            EXPECT_EQ(a.value("kind", ""), "sprite");
            ASSERT_TRUE(a["ppu"].is_number());
            EXPECT_GT(a["ppu"].get<double>(), 0.0);
            ASSERT_TRUE(a["pivot"].is_array() && a["pivot"].size() == 2);
            // The pivot is a fraction of the picture's width and height, not a pixel position.
            for (const json& v : a["pivot"]) {
                EXPECT_GE(v.get<double>(), 0.0);
                EXPECT_LE(v.get<double>(), 1.0);
            }
        } else if (path.starts_with("Assets/Json/")) {
            EXPECT_EQ(a.value("label", ""), "Json");
            EXPECT_EQ(a.value("kind", ""), "text");
        } else {
            // Whatever is neither sprite nor JSON must be audio, so a new asset folder needs a
            // branch of its own here.
            EXPECT_TRUE(path.starts_with("Assets/Audios/"));
            EXPECT_EQ(a.value("label", ""), "Audios");
            EXPECT_EQ(a.value("kind", ""), "audio");
        }
    }
}

TEST_F(ContentPipelineTest, EveryListedFileIsThereInItsFormat) {
    for (const json& a : assets_) {
        const fs::path file = kContent / a.value("file", "");
        SCOPED_TRACE(file.string());
        if (a.value("kind", "") == "sprite") {
            // A missing file also ends up here as "not a PNG", because its head is empty.
            const PngSize size = ReadPngSize(file);
            ASSERT_TRUE(size.ok) << "not a PNG";
            EXPECT_GT(size.width, 0u);
            EXPECT_GT(size.height, 0u);
        } else if (a.value("kind", "") == "text") {
            EXPECT_TRUE(json::accept(ReadFile(file))) << "not JSON";
        } else {
            // The last branch takes every other kind as audio; EveryEntryIsWellFormedAndListedOnce
            // is what limits the kinds to three.
            const AudioFormat format = ReadAudioFormat(file);
            ASSERT_TRUE(format.ok) << "neither Ogg Vorbis nor WAV";
            EXPECT_EQ(format.channels, 1);
            EXPECT_EQ(format.rate, 48000u);
        }
    }
}

TEST_F(ContentPipelineTest, PicturesHaveTheirDesignSizes) {
    struct Case {
        const char* path;
        uint32_t width, height;
    };
    const std::array<Case, 8> cases{{
        {"Assets/Sprites/Balloons/balloon_red.png", 200, 256},
        {"Assets/Sprites/Backgrounds/day.png", 2560, 1080},
        {"Assets/Sprites/Transition/curtain_right.png", 1200, 1080},
        {"Assets/Sprites/UI/button_play.png", 320, 320},
        {"Assets/Sprites/UI/panel.png", 1120, 760},
        {"Assets/Sprites/Letters/W.png", 256, 256},
        {"Assets/Sprites/Animals/elephant.png", 256, 256},
        {"Assets/Sprites/AnimalShadows/elephant.png", 256, 256},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const json* a = Find(c.path);
        ASSERT_NE(a, nullptr);
        // An unreadable picture gives 0 by 0, so both comparisons below fail.
        const PngSize size = ReadPngSize(kContent / a->value("file", ""));
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
    // The balloon hangs from its knot: the pivot sits low, where the string ties on.
    const json* balloon = Find("Assets/Sprites/Balloons/balloon_red.png");
    ASSERT_NE(balloon, nullptr);
    // On this 256-pixel-high picture the limit lies about 51 pixels above the bottom edge.
    EXPECT_LT((*balloon)["pivot"][1].get<double>(), 0.2);
}

// The games come from their definitions, so the check reads what the build made of them: every tile's
// pictures, and every balloon data set's pictures and sounds, including a pop clip of its own (a set
// without one pops in silence).
TEST_F(ContentPipelineTest, EveryTileAndEveryBalloonHasItsPicturesAndSounds) {
    const json category = json::parse(ReadFile(kContent / "data/Category.json"), nullptr, false);
    ASSERT_TRUE(category.is_object());
    ASSERT_FALSE(category["categoryButtons"].empty());
    for (const json& row : category["categoryButtons"]) {
        SCOPED_TRACE(row.value("categoryName", ""));
        // Being listed is enough here, since EveryListedFileIsThereInItsFormat opens each listed
        // file.
        EXPECT_TRUE(paths_.count(row.value("iconSprite", ""))) << "tile picture";
        EXPECT_TRUE(paths_.count(row.value("tileSprite", ""))) << "tile";
    }
    // This is another catalogue than the one SetUp reads: its "data" entries lead to the balloon
    // sets, whose pictures and sounds are then looked up in paths_.
    const json catalog = json::parse(ReadFile(kContent / "catalog.json"), nullptr, false);
    ASSERT_TRUE(catalog.is_object());
    int sets = 0;
    for (const json& entry : catalog["assets"]) {
        if (entry.value("kind", "") != "data") continue;
        const json set = json::parse(ReadFile(kContent / entry.value("file", "")), nullptr, false);
        // A file that did not parse is not passed over as another type: value() throws on anything
        // but an object, and the test fails.
        if (set.value("type", "") != "BalloonDataSO") continue;
        ++sets;
        SCOPED_TRACE(entry.value("path", ""));
        const json& fields = set["fields"];
        EXPECT_TRUE(paths_.count(fields.value("balloonPopAudio", ""))) << "the set's pop clip";
        ASSERT_FALSE(fields["balloonData"].empty());
        for (const json& balloon : fields["balloonData"])
            for (const char* key : {"balloonSprite", "balloonAttachmentSprite", "balloonPopAudio"}) {
                // These keys are optional for a single balloon, unlike the set's own pop clip
                // above, but one that is given must be listed.
                if (!balloon.contains(key)) continue;
                EXPECT_TRUE(paths_.count(balloon[key].get<std::string>())) << balloon[key];
            }
    }
    // Without this count, a renamed kind or type would filter out every set and the test would
    // still pass.
    EXPECT_GT(sets, 1);
}

// Names carry no extension, so a clip may change between Ogg and WAV without touching this list.
TEST_F(ContentPipelineTest, SoundSetsAreComplete) {
    for (const char* name : {"Pop/pop_1", "Pop/pop_2", "Pop/pop_3", "Victory/victory_1", "Victory/victory_2",
                             "Victory/victory_3", "Common/play_click", "Common/button_click", "Common/right",
                             "Common/wrong", "Common/item_pick", "Common/error", "Music/home", "Music/game_1",
                             "Music/game_2", "Music/game_3"})
        EXPECT_TRUE(Has(std::string("Assets/Audios/") + name)) << name;
}

// CC-BY requires credit to be given, so these names must survive any rewrite of the generated
// credits.
TEST_F(ContentPipelineTest, CreditsNameThePictureSetAndTheFont) {
    const std::string credits = ReadFile(kContent / "CREDITS.md");
    EXPECT_NE(credits.find("Twemoji"), std::string::npos);
    EXPECT_NE(credits.find("CC-BY 4.0"), std::string::npos);
    EXPECT_NE(credits.find("Comic Neue"), std::string::npos);
    EXPECT_NE(credits.find("Open Font License"), std::string::npos);
}

}  // namespace

}  // namespace content_pipeline_test
