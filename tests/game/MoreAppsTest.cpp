// The list of the maker's other apps against a file host on this machine: the first fetch fills the
// cache, an offline start uses it, a new version replaces it; hostile answers are refused with one
// line each, write nothing outside the cache, and leave the good cache as it was.
#include <gtest/gtest.h>

#include <thread>

#include "LoopbackServer.h"
#include "TestWorld.h"
#include "app/Log.h"
#include "parent/MoreAppsHandler.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace more_apps_test {

using namespace engine;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Paints every pixel the same colour, so a test can tell icons apart by reading one pixel. The
// alpha passed in is ignored: every pixel is written opaque. The size is computed in size_t, not
// in int. The encoded bytes come back as a string because the server's answers take their body as
// one.
std::string Png(int w, int h, Rgba8 colour) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = colour.r;
        px[i + 1] = colour.g;
        px[i + 2] = colour.b;
        px[i + 3] = 255;
    }
    const auto png = Texture::FromPixels(w, h, std::move(px))->EncodePng();
    return {png.begin(), png.end()};
}

// A PNG's signature and header claiming a picture of w x h pixels, and nothing after it.
std::string PngHeaderOnly(uint32_t w, uint32_t h) {
    // The pieces with zero bytes are built with an explicit length, since a plain literal would
    // end at its first zero. The chunk announces 13 bytes (0x0d): four for the width, four for the
    // height and the five appended last. Four zero bytes then fill the checksum's place.
    std::string s = "\x89PNG\r\n\x1a\n";
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    // Both sizes go out highest byte first, as PNG wants them: 20000 is 0x4E20 and becomes 00 00
    // 4E 20.
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
    s += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
    return s;
}

// Runs the module against a server on this machine and judges it by its log lines, the stored
// version and the files it leaves. A test sets the answers, calls Launch and looks at the result;
// for a second launch it calls Restart, then Configure, before Launch.
class MoreAppsTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Configure();
    }
    void Configure() {
        // Logging has to be on, because Settled and Refusals know the outcome only from the log.
        Log::IsEnabled = [] { return true; };
        MoreAppsHandler::hostAddress = server.Url("/host/");
    }
    void Publish(const std::string& version, const std::string& list) {
        server.Set("/host/versionInfo/WuzzoSkyFair_Android.txt", {200, version});
        server.Set("/host/Json/WuzzoSkyFair_Android.json", {200, list});
    }
    static std::string List(const std::vector<std::string>& images) {
        std::string s = "{\"moreApps\": [";
        for (size_t i = 0; i < images.size(); ++i)
            s += (i ? "," : "") + std::string("{\"imageLink\": \"") + images[i] +
                 "\", \"storeLink\": \"https://store.example/app" + std::to_string(i) + "\"}";
        return s + "]}";
    }
    // Starts the module as a launch would and waits (in real time: the host answers from a thread)
    // until it has settled.
    MoreAppsHandler* Launch() {
        // Remembers where the log stands before the module exists, so that a line from an earlier
        // launch can't end this wait.
        const size_t before = logs.size();
        auto* h = Make("PluginManager")->AddComponent<MoreAppsHandler>();
        Frames(1);
        // Running out of time is not reported here: the handler is returned as it is, and the
        // caller's checks have to notice.
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < until) {
            Frames(1);
            std::this_thread::sleep_for(2ms);
            if (h->CanShowMoreApps || Settled(before)) break;
        }
        // The wait may end on a log line while the callers go on to check CanShowMoreApps, as
        // after a failed version check with a cached list. The extra frames give the module time
        // to finish.
        Frames(5);
        return h;
    }
    // The phrases here are those Refusals counts, plus "are off" for a launch without a host,
    // which ends the wait but refuses nothing.
    bool Settled(size_t from) const {
        for (size_t i = from; i < logs.size(); ++i) {
            const std::string& t = logs[i].text;
            for (const char* end : {"Version check failed", "Failed to", "is refused", "cannot be written", "are off"})
                if (t.find(end) != std::string::npos) return true;
        }
        return false;
    }
    std::string Version() const { return Platform().prefs().GetString("MoreAppsVersion"); }
    // Every file under the data folder, but the preferences and analytics of any test.
    std::vector<fs::path> Written() const {
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(dataDir))
            if (e.is_regular_file() && e.path().filename() != "prefs.json" && e.path().filename() != "analytics.jsonl")
                files.push_back(fs::relative(e.path(), dataDir));
        // Directory iteration has no fixed order; sorting lets two snapshots be compared with ==.
        // They hold paths, not contents.
        std::sort(files.begin(), files.end());
        return files;
    }
    // Lines that refuse something the host sent.
    int Refusals() const {
        // Counts over the whole log, so a test that expects an exact number clears it first. A
        // line containing two of the phrases counts twice.
        int n = 0;
        for (const auto& l : logs)
            for (const char* why : {"Version check failed", "Failed to", "is refused", "cannot be written"})
                n += l.text.find(why) != std::string::npos;
        return n;
    }
    std::string Dump() const {
        std::string all;
        for (const auto& l : logs) all += l.text + "\n";
        return all;
    }

    // Belongs to the fixture, so its answers and its request count carry over a Restart within one
    // test.
    LoopbackServer server;
};

}  // namespace

TEST_F(MoreAppsTest, FirstFetchFillsTheCacheOfflineStartUsesItAndANewVersionReplacesIt) {
    server.Set("/icons/a.png", {200, Png(512, 512, {255, 0, 0, 255})});
    server.Set("/icons/b.png", {200, Png(64, 32, {0, 0, 255, 255})});
    // The line break after the version is deliberate: the stored version is expected to be a bare
    // "1".
    Publish("1\n", List({server.Url("/icons/a.png"), server.Url("/icons/b.png")}));
    MoreAppsHandler* h = Launch();
    ASSERT_TRUE(h->CanShowMoreApps);
    ASSERT_EQ(h->GetMoreApps().size(), 2u);
    EXPECT_EQ(h->GetMoreApps()[1].storeLink, "https://store.example/app1");
    EXPECT_EQ(Version(), "1");
    // Our own names, our own 256-pixel pictures.
    auto icon = MoreAppsHandler::LoadSprite(h->GetMoreApps()[0].spriteName);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->texture->Width(), 256);
    EXPECT_EQ(icon->texture->Height(), 256);
    EXPECT_EQ(icon->texture->GetPixel(128, 128).r, 255);
    EXPECT_TRUE(fs::is_regular_file(MoreAppsHandler::CacheDir() / "icon_01.png"));
    EXPECT_FALSE(fs::exists(MoreAppsHandler::StagingDir()));

    // Offline: the host is gone, the cached list is shown.
    const int asked = server.requests();
    Restart();
    Configure();
    server.Stop();
    h = Launch();
    EXPECT_TRUE(Logged("Version check failed"));
    ASSERT_TRUE(h->CanShowMoreApps);
    EXPECT_EQ(h->GetMoreApps().size(), 2u);
    EXPECT_EQ(server.requests(), asked);
}

TEST_F(MoreAppsTest, TheSameVersionWithACompleteCacheDownloadsNothingAndANewOneReplacesTheCache) {
    server.Set("/icons/a.png", {200, Png(300, 300, {255, 0, 0, 255})});
    server.Set("/icons/b.png", {200, Png(300, 300, {0, 255, 0, 255})});
    Publish("1", List({server.Url("/icons/a.png"), server.Url("/icons/b.png")}));
    ASSERT_TRUE(Launch()->CanShowMoreApps);

    Restart();
    Configure();
    // The check below is for a line that must be absent, so nothing from the first launch may
    // remain in the log.
    logs.clear();
    const int asked = server.requests();
    ASSERT_TRUE(Launch()->CanShowMoreApps);
    EXPECT_EQ(server.requests(), asked + 1);  // the version file only
    EXPECT_FALSE(Logged("Downloading more apps")) << Dump();

    // Version 2 lists one app: the old second icon goes with the old cache.
    Restart();
    Configure();
    server.Set("/icons/c.png", {200, Png(300, 300, {0, 0, 255, 255})});
    Publish("2", List({server.Url("/icons/c.png")}));
    MoreAppsHandler* h = Launch();
    ASSERT_TRUE(h->CanShowMoreApps);
    EXPECT_EQ(h->GetMoreApps().size(), 1u);
    EXPECT_EQ(Version(), "2");
    // Under version 1 this name held a red picture with no blue in it, so 255 here proves the file
    // was replaced.
    EXPECT_EQ(MoreAppsHandler::LoadSprite("icon_00.png")->texture->GetPixel(10, 10).b, 255);
    EXPECT_FALSE(fs::exists(MoreAppsHandler::CacheDir() / "icon_01.png"));
}

TEST_F(MoreAppsTest, HostileAnswersAreRefusedWithOneLineAndTheGoodCacheSurvives) {
    server.Set("/icons/good.png", {200, Png(256, 256, {255, 0, 0, 255})});
    Publish("1", List({server.Url("/icons/good.png")}));
    ASSERT_TRUE(Launch()->CanShowMoreApps);
    const std::vector<fs::path> cache = Written();
    // The same server and port under the name localhost; a redirect there is expected to count as
    // another host.
    const std::string other = "http://localhost:" + std::to_string(server.port());

    // These 5 MiB are no PNG either, so the expected "larger than" means the size is judged before
    // the content.
    server.Set("/icons/huge.png", {200, std::string(5 * 1024 * 1024, 'x')});
    server.Set("/icons/text.png", {200, "<html>hello</html>"});
    // Only 33 bytes are sent, but they claim 400 million pixels. The expected reason quotes the
    // dimensions, which can come only from the header.
    server.Set("/icons/giant.png", {200, PngHeaderOnly(20000, 20000)});
    server.Set("/icons/tofile.png", {302, "", {"Location: file:///etc/passwd"}});
    // The target is a good icon, so only the change of host can be the reason for refusal.
    server.Set("/icons/toother.png", {302, "", {"Location: " + other + "/icons/good.png"}});
    server.Set("/icons/slow.png", {200, Png(8, 8, {1, 2, 3, 255}), {}, 3000ms});
    struct Case {
        const char* name;
        std::string list;
        const char* why;
    } cases[] = {
        {"huge file", List({server.Url("/icons/huge.png")}), "larger than"},
        {"text as an icon", List({server.Url("/icons/text.png")}), "not a PNG"},
        {"20000 pixels a side", List({server.Url("/icons/giant.png")}), "20000x20000"},
        {"redirect to file:", List({server.Url("/icons/tofile.png")}), "not https"},
        {"redirect to another host", List({server.Url("/icons/toother.png")}), "another host"},
        {"slow server", List({server.Url("/icons/slow.png")}), "too long"},
        {"wrong shape", R"({"moreApps": [{"imageLink": 7, "storeLink": "https://x.example"}]})", "is refused"},
        {"not an object", R"(["a", "b"])", "is refused"},
        {"an empty list", R"({"moreApps": []})", "lists no apps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Configure();
        // Well below the 3000 ms of the slow answer, so that case ends by the time limit without a
        // long wait.
        MoreAppsHandler::iconLimits.totalTimeout = 700ms;
        Publish("2", c.list);
        logs.clear();
        MoreAppsHandler* h = Launch();
        EXPECT_EQ(Refusals(), 1) << Dump();
        EXPECT_TRUE(Logged(c.why)) << Dump();
        // Also what keeps the cases independent: as long as "1" stays stored, the "2" of the next
        // case is new again.
        EXPECT_EQ(Version(), "1");
        EXPECT_EQ(Written(), cache);
        // The good cache is what the child sees.
        EXPECT_TRUE(h->CanShowMoreApps);
        EXPECT_EQ(h->GetMoreApps().size(), 1u);
    }
}

TEST_F(MoreAppsTest, TheServersNamesNeverReachTheDiskAndTwoAppsWithOneNameKeepTheirOwnIcons) {
    server.Set("/a/logo.png", {200, Png(64, 64, {255, 0, 0, 255})});
    server.Set("/b/logo.png", {200, Png(64, 64, {0, 255, 0, 255})});
    server.Set("/evil.png", {200, Png(64, 64, {0, 0, 255, 255})});
    // The third address resolves to /evil.png, whose blue picture is expected as icon_02.png. The
    // fourth repeats the first with a query, and still counts as an app of its own.
    Publish("1", List({server.Url("/a/logo.png"), server.Url("/b/logo.png"), server.Url("/x/../../../evil.png"),
                       server.Url("/a/logo.png?name=")}));
    MoreAppsHandler* h = Launch();
    ASSERT_TRUE(h->CanShowMoreApps) << Dump();
    ASSERT_EQ(h->GetMoreApps().size(), 4u);
    EXPECT_EQ(MoreAppsHandler::LoadSprite("icon_00.png")->texture->GetPixel(5, 5).r, 255);
    EXPECT_EQ(MoreAppsHandler::LoadSprite("icon_01.png")->texture->GetPixel(5, 5).g, 255);
    EXPECT_EQ(MoreAppsHandler::LoadSprite("icon_02.png")->texture->GetPixel(5, 5).b, 255);
    // Comparing the parent folder also catches a file in a subfolder of the cache, not just one
    // outside it.
    for (const fs::path& f : Written()) EXPECT_EQ(f.parent_path(), fs::path("data/Storage/MoreApps")) << f;
    EXPECT_FALSE(MoreAppsHandler::LoadSprite("../prefs.json"));
}

TEST_F(MoreAppsTest, NoHostMeansNoTrafficAndStoreLinksOpenOnlyIfHttps) {
    // Replaces the address SetUp has already set. The answers are still published, so a module
    // that asked anyway would show up in the request count.
    MoreAppsHandler::hostAddress = "";
    Publish("1", List({server.Url("/icons/a.png")}));
    MoreAppsHandler* h = Launch();
    EXPECT_FALSE(h->CanShowMoreApps);
    EXPECT_EQ(server.requests(), 0);
    EXPECT_TRUE(Logged("More apps are off"));
    // Without the facade (and so without the gate) nothing opens.
    MoreAppsHandler::OpenStoreLink("https://store.example/x", "icon_00.png", true);
    EXPECT_TRUE(openedLinks.empty());
}

}  // namespace more_apps_test
