// The engine's HTTP GET against a server on this machine: answers within the limits come back
// whole; anything else ends with a reason and no body.
#include <gtest/gtest.h>

#include <thread>

#include "LoopbackServer.h"
#include "engine/platform/Http.h"

namespace http_test {

using namespace engine;
using namespace std::chrono_literals;

namespace {

// Polls as a frame loop would, until the request has ended (a test bound of 20 s).
void Wait(http::Get& get) {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!get.Poll() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(2ms);
}

}  // namespace

TEST(HttpTest, OnlyHttpsOrPlainHttpToThisMachineMayBeFetched) {
    EXPECT_EQ(http::UrlProblem("https://example.org/list.json"), "");
    EXPECT_EQ(http::UrlProblem("http://127.0.0.1:8080/x"), "");
    EXPECT_EQ(http::UrlProblem("http://localhost/x"), "");
    EXPECT_NE(http::UrlProblem("http://example.org/x"), "");
    EXPECT_NE(http::UrlProblem("file:///etc/passwd"), "");
    EXPECT_NE(http::UrlProblem("ftp://example.org/x"), "");
    EXPECT_NE(http::UrlProblem("/relative/path"), "");
    EXPECT_NE(http::UrlProblem("https://example.org/a b"), "");
    // A refused address is never asked for: the request ends at once.
    http::Get get("http://example.org/x");
    EXPECT_TRUE(get.Poll());
    EXPECT_FALSE(get.ok());
    EXPECT_NE(get.error().find("not https"), std::string::npos);
}

TEST(HttpTest, AnswersWithinTheLimitsComeBackWholeAndTheRestAreRefusedWithAReason) {
    LoopbackServer server;
    ASSERT_GT(server.port(), 0);
    const std::string other = "http://localhost:" + std::to_string(server.port());
    server.Set("/ok", {200, "hello"});
    server.Set("/big", {200, std::string(5000, 'x')});
    server.Set("/hop1", {302, "", {"Location: /hop2"}});
    server.Set("/hop2", {302, "", {"Location: " + server.Url("/ok")}});
    server.Set("/loop", {302, "", {"Location: /loop"}});
    server.Set("/tofile", {302, "", {"Location: file:///etc/passwd"}});
    server.Set("/toother", {302, "", {"Location: " + other + "/ok"}});
    server.Set("/slow", {200, "late", {}, 3000ms});
    const http::Limits limits{.maxBytes = 1000, .connectTimeout = 2000ms, .totalTimeout = 800ms, .maxRedirects = 3};
    struct Case {
        const char* path;
        const char* body;   // "" when refused
        const char* error;  // a piece of the reason
    } cases[] = {
        {"/ok", "hello", ""},
        {"/hop1", "hello", ""},  // two redirects on the same host
        {"/missing", "", "answered 404"},
        {"/big", "", "larger than 1000 bytes"},
        {"/loop", "", "redirected more than 3 times"},
        {"/tofile", "", "not https"},
        {"/toother", "", "another host"},
        {"/slow", "", "too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        http::Get get(server.Url(c.path), limits);
        Wait(get);
        ASSERT_TRUE(get.finished());
        EXPECT_EQ(get.ok(), std::string(c.error).empty()) << get.error();
        EXPECT_EQ(get.body(), c.body);
        EXPECT_NE(get.error().find(c.error), std::string::npos) << get.error();
    }
}

TEST(HttpTest, NobodyListeningEndsTheRequestWithAnError) {
    LoopbackServer server;
    const std::string url = server.Url("/ok");
    server.Stop();
    http::Get get(url);
    Wait(get);
    ASSERT_TRUE(get.finished());
    EXPECT_FALSE(get.ok());
    EXPECT_FALSE(get.error().empty());
}

}  // namespace http_test
