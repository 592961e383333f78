// The local analytics log: one JSON line per event, the in-memory copy and its listeners.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/platform/Analytics.h"
#include "engine/core/Log.h"

namespace analytics_test {

namespace fs = std::filesystem;
using engine::Analytics;
using engine::AnalyticsEvent;
using Params = std::vector<std::pair<std::string, std::string>>;

namespace {

// Splits only at '\n': binary mode keeps a stray '\r' visible, and the newline that ends the last
// event adds no empty entry. A file that can't be opened gives an empty list, so size checks on
// the result also fail when nothing was written.
std::vector<std::string> Lines(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// "YYYY-MM-DDTHH:MM:SSZ"
bool IsUtcTimestamp(const std::string& t) {
    // In the pattern a 'd' accepts one digit and any other character must match itself. Only the
    // shape is tested, so "9999-99-99T99:99:99Z" would pass. The size check comes first because
    // the loop indexes both strings with the same i.
    const std::string pattern = "dddd-dd-ddTdd:dd:ddZ";
    if (t.size() != pattern.size()) return false;
    for (size_t i = 0; i < t.size(); ++i) {
        const bool ok = pattern[i] == 'd' ? (t[i] >= '0' && t[i] <= '9') : t[i] == pattern[i];
        if (!ok) return false;
    }
    return true;
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the path is set here. The logs folder is left for Analytics to create, which the
        // tests that read the file back rely on.
        file = dir / "logs" / "analytics.jsonl";
        // The callback captures this fixture, so TearDown has to remove it by its token before the
        // fixture is destroyed.
        token_ = engine::log::AddListener([this](const engine::LogLine& l) {
            if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
        });
    }
    void TearDown() override {
        engine::log::RemoveListener(token_);
    }

    TempFolder folder{"tobbi-analytics"};
    // Initialised from folder, so it must stay declared after it: members are built in declaration
    // order.
    fs::path dir = folder.path();
    fs::path file;
    std::vector<std::string> errors;

private:
    int token_ = 0;
};

}  // namespace

TEST_F(AnalyticsTest, EachEventIsOneJsonLineWithParametersInOrder) {
    Analytics analytics(file);
    analytics.LogEvent("games_clicked", {{"category", "Letters"}, {"age", "3"}});
    analytics.LogEvent("app_started");
    // Parameter order is the caller's, not alphabetical; awkward text is escaped.
    analytics.LogEvent("picture_saved", {{"zebra", "1"}, {"apple", "say \"hi\"\n\tbye \\ ok"}, {"name", "Zoë 🎈"}});

    const auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 3u);
    // Ends just after the quote that opens the time value. What follows is the 20-character
    // timestamp and the two closing characters "}, which is why the substr below takes the line
    // length minus the head minus 2.
    const std::string head = R"({"event":"games_clicked","params":{"category":"Letters","age":"3"},"time":")";
    ASSERT_TRUE(lines[0].starts_with(head)) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("\"}")) << lines[0];
    EXPECT_TRUE(IsUtcTimestamp(lines[0].substr(head.size(), lines[0].size() - head.size() - 2))) << lines[0];
    EXPECT_TRUE(lines[1].starts_with(R"({"event":"app_started","params":{},"time":")")) << lines[1];
    // Order is checked on the raw text because nlohmann::json sorts object keys when it parses;
    // after that, "apple" would come before "zebra" whatever the file says.
    EXPECT_TRUE(lines[2].starts_with(R"({"event":"picture_saved","params":{"zebra":"1","apple":)")) << lines[2];

    const auto third = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(third["params"]["apple"], "say \"hi\"\n\tbye \\ ok");
    EXPECT_EQ(third["params"]["name"], "Zoë 🎈");

    ASSERT_EQ(analytics.Events().size(), 3u);
    EXPECT_EQ(analytics.Events()[0].name, "games_clicked");
    EXPECT_EQ(analytics.Events()[0].params, (Params{{"category", "Letters"}, {"age", "3"}}));
    EXPECT_TRUE(analytics.Events()[1].params.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(AnalyticsTest, AppendsToWhatEarlierRunsWrote) {
    // The temporary is gone at the end of this statement and plays the part of an earlier run.
    // Opening the same path again must add to the file and not truncate it.
    Analytics(file).LogEvent("first");
    Analytics second(file);
    EXPECT_TRUE(second.Events().empty());  // memory holds this run only
    second.LogEvent("second");
    const auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "first");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "second");
}

TEST_F(AnalyticsTest, ListenersSeeEventsUntilRemoved) {
    Analytics analytics(file);
    std::vector<std::string> seen;
    const int token = analytics.AddListener([&](const AnalyticsEvent& e) {
        seen.push_back(e.name + (e.params.empty() ? "" : ":" + e.params[0].second));
    });
    analytics.LogEvent("balloon_popped", {{"color", "red"}});
    analytics.RemoveListener(token);
    analytics.LogEvent("balloon_popped", {{"color", "blue"}});
    EXPECT_EQ(seen, (std::vector<std::string>{"balloon_popped:red"}));
    EXPECT_EQ(analytics.Events().size(), 2u);
}

TEST_F(AnalyticsTest, ListenerMayLogEventsAndRemoveItself) {
    Analytics analytics(file);
    std::vector<std::string> seen;
    // Declared before the lambda that captures it by reference; by the time an event arrives it
    // holds the token AddListener returned.
    int once = 0;
    once = analytics.AddListener([&](const AnalyticsEvent& e) {
        // Has to come before the logging below: while still registered, this listener would be
        // called for each "echo" and recurse without end.
        analytics.RemoveListener(once);
        // Logging from inside grows the event list under the listener's feet.
        for (int i = 0; i < 20; ++i) analytics.LogEvent("echo");
        seen.push_back(e.name);
    });
    analytics.AddListener([&](const AnalyticsEvent& e) { seen.push_back("late:" + e.name); });
    analytics.LogEvent("start");

    // One "start" plus 20 echoes. The nested calls reach the second listener before the outer call
    // does, so seen holds 20 "late:echo", then "start", then "late:start".
    EXPECT_EQ(analytics.Events().size(), 21u);
    EXPECT_EQ(seen.front(), "late:echo");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "start"), 1);
    EXPECT_EQ(seen.back(), "late:start");
    EXPECT_EQ(Lines(file).size(), 21u);
}

TEST_F(AnalyticsTest, WriteFailureLogsOnceAndKeepsEvents) {
    fs::create_directories(dir);
    // The temporary stream closes at once, leaving a file named logs that blocks creating a folder
    // of that name.
    std::ofstream(dir / "logs") << "";  // a plain file where the folder should be
    Analytics analytics(file);
    int heard = 0;
    analytics.AddListener([&](const AnalyticsEvent&) { ++heard; });

    for (int i = 0; i < 3; ++i) analytics.LogEvent("tap", {{"n", std::to_string(i)}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_EQ(analytics.Events().size(), 3u);
    EXPECT_EQ(heard, 3);

    // Once the folder can be made, writing picks up again.
    fs::remove(dir / "logs");
    analytics.LogEvent("tap", {{"n", "3"}});
    // Four events were logged but the file has one line: the three that failed stay in memory and
    // are not written later.
    EXPECT_EQ(Lines(file).size(), 1u);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(AnalyticsTest, BadUtf8DoesNotThrow) {
    Analytics analytics(file);
    // 0xff and 0xfe never occur in UTF-8, and 0xc3 opens a two-byte sequence that is cut short
    // here, so name, key and value are each invalid.
    EXPECT_NO_THROW(analytics.LogEvent(std::string("bad\xff"), {{std::string("k\xfe"), std::string("v\xc3")}}));
    const auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 1u);
    // With exceptions turned off, parse returns a discarded value for malformed text. The line on
    // disk must be valid JSON, while the event in memory keeps its raw bytes.
    EXPECT_FALSE(nlohmann::json::parse(lines[0], nullptr, false).is_discarded()) << lines[0];
    EXPECT_EQ(analytics.Events()[0].name, std::string("bad\xff"));
}

}  // namespace analytics_test
