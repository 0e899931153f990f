/*
 * Exercises HttpClient against an HTTPS server running in the same process, which answers a method
 * and path with a canned reply and records the requests it got. Send only hands a request over;
 * its callback runs inside a later Poll, so the tests pump Poll through PollUntil, or through
 * HttpPollSystem as part of an engine frame, before they look at a result. Failures arrive by the
 * same callback as a filled error string, with status 0 when no HTTP answer was accepted.
 */
#include "platform/net/HttpClient.h"

#include "platform/core/Engine.h"
#include "platform/net/HttpPollSystem.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <thread>

#include "TestHttpsServer.h"

namespace {

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;
using testing_support::PollUntil;
using testing_support::TestHttpsServer;

class HttpClientTest : public ::testing::Test {
protected:
    // The server's certificate is not in the system's CA store, so without this bundle the
    // exchanges would fail. server is declared before client, so it exists by now and outlives the
    // client.
    HttpClientTest() { client.SetCaBundle(server.CaFile()); }

    // Sends one request and polls until its callback has run.
    HttpResponse Exchange(HttpRequest request) {
        std::optional<HttpResponse> result;
        client.Send(std::move(request), [&](const HttpResponse& r) { result = r; });
        // A function that returns a value cannot use ASSERT here, so a missing answer is marked as
        // a failure and value_or hands back a response whose error says so.
        EXPECT_TRUE(PollUntil(client, [&] { return result.has_value(); }));
        return result.value_or(HttpResponse{"no answer", 0, ""});
    }

    TestHttpsServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, GetDeliversTheBodyOnlyFromPoll) {
    server.Answer("GET", "/thing", {200, R"({"a":1})"});
    std::optional<HttpResponse> result;
    client.Send(
        {HttpRequest::Method::Get, server.Url("/thing"), {{"Authorization", "Token k"}}, ""},
        [&](const HttpResponse& r) { result = r; });
    EXPECT_FALSE(result.has_value()) << "the callback must wait for Poll";
    EXPECT_EQ(client.PendingCount(), 1u);

    ASSERT_TRUE(PollUntil(client, [&] { return result.has_value(); }));
    EXPECT_EQ(result->error, "");
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, R"({"a":1})");
    EXPECT_EQ(client.PendingCount(), 0u);
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].Header("Authorization"), "Token k");
}

TEST_F(HttpClientTest, PostSendsTheRawBodyOrNoneAtAll) {
    server.Answer("POST", "/p", {200, "ok"});
    // E3 81 82 is one non-ASCII character in UTF-8; the three bytes must arrive unchanged.
    Exchange({HttpRequest::Method::Post,
              server.Url("/p"),
              {{"Content-Type", "application/json"}},
              "{\"x\":\"\xE3\x81\x82\"}"});
    // An empty body must still go out as a POST with Content-Length 0, which the server's record
    // shows.
    Exchange(
        {HttpRequest::Method::Post, server.Url("/p"), {{"Content-Type", "application/json"}}, ""});

    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].body, "{\"x\":\"\xE3\x81\x82\"}");
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].body, "");
    EXPECT_EQ(seen[1].Header("Content-Length"), "0");
    EXPECT_EQ(seen[1].Header("Content-Type"), "application/json");
}

TEST_F(HttpClientTest, ErrorStatusFailsWithTheStatusLine) {
    struct Case {
        int status;
        const char* error;
    };
    for (Case c :
         {Case{401, "HTTP/1.1 401 Unauthorized"}, Case{500, "HTTP/1.1 500 Internal Server Error"},
          Case{404, "HTTP/1.1 404 Not Found"}}) {
        // The body holds a key on purpose: the error has to equal the status line exactly, so text
        // from the body getting into it fails the test.
        server.Answer("GET", "/e", {c.status, R"({"client_api_key":"secret"})"});
        HttpResponse r = Exchange({HttpRequest::Method::Get, server.Url("/e"), {}, ""});
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.status, c.status);
    }
}

// Resident memory of this process, from /proc/self/statm.
std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    // The first two fields are total and resident size in pages, hence the scaling by the page
    // size. If the file cannot be read the result is 0.
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST_F(HttpClientTest, AnswersOverTheCapFailAsNetworkErrorsWithoutABody) {
    constexpr std::size_t kCap = HttpClient::kDefaultMaxResponseBytes;
    struct Case {
        const char* name;
        TestHttpsServer::Canned reply;
        bool refused;
    };
    for (const Case& c : {
             // A body given as text has its length announced up front, while the fourth field asks
             // for that many bytes in chunks, so the client must count them as they come. The cap
             // itself is allowed: 1048576 bytes pass and 1048577 fail.
             Case{"announced 2 MB", {200, std::string(2 * kCap, 'a')}, true},
             Case{"chunked 2 MB", {200, "", {}, 2 * kCap}, true},
             Case{"chunked one byte over", {200, "", {}, kCap + 1}, true},
             Case{"error status with 2 MB", {500, std::string(2 * kCap, 'a')}, true},
             Case{"exactly the cap", {200, std::string(kCap, 'a')}, false},
             Case{"chunked exactly the cap", {200, "", {}, kCap}, false},
         }) {
        server.Answer("GET", "/big", c.reply);
        HttpResponse r = Exchange({HttpRequest::Method::Get, server.Url("/big"), {}, ""});
        if (c.refused) {
            // A refused answer counts as no answer at all: even the 500 reply loses its status and
            // reports 0.
            EXPECT_EQ(r.error, "the answer is larger than 1048576 bytes") << c.name;
            EXPECT_EQ(r.status, 0) << c.name;
            EXPECT_TRUE(r.body.empty()) << c.name;
        } else {
            EXPECT_EQ(r.error, "") << c.name;
            EXPECT_EQ(r.body.size(), kCap) << c.name;
        }
    }

    client.SetMaxResponseBytes(10);
    server.Answer("GET", "/small", {200, "0123456789x"});
    EXPECT_EQ(Exchange({HttpRequest::Method::Get, server.Url("/small"), {}, ""}).error,
              "the answer is larger than 10 bytes");
}

TEST_F(HttpClientTest, AHugeAnswerIsCutOffWhileItArrives) {
    // 64 * 1048576 bytes is 64 MB, and the limit checked at the end is half of it, 32 MB.
    constexpr std::size_t kHuge = 64 * HttpClient::kDefaultMaxResponseBytes;
    server.Answer("GET", "/huge", {200, "", {}, kHuge});
    server.Answer("GET", "/small", {200, "warm"});
    // The first exchange sets up TLS and curl once for the process: not part of the figure.
    Exchange({HttpRequest::Method::Get, server.Url("/small"), {}, ""});
    const std::size_t before = ResidentBytes();
    HttpResponse r = Exchange({HttpRequest::Method::Get, server.Url("/huge"), {}, ""});
    const std::size_t grown = ResidentBytes() - std::min(before, ResidentBytes());
    EXPECT_NE(r.error, "");
    // Holding the answer would grow by all of it; the in-process test server's own buffers and
    // the sanitizer's quarantine account for the 15-25 MB seen when it is cut off.
    EXPECT_LT(grown, kHuge / 2) << "resident memory grew by " << grown << " bytes";
}

TEST_F(HttpClientTest, UntrustedCertificateIsRefusedBeforeAnyRequest) {
    HttpClient strict;  // system CA store only: the test certificate is not in it
    std::optional<HttpResponse> result;
    strict.Send({HttpRequest::Method::Get, server.Url("/x"), {}, ""},
                [&](const HttpResponse& r) { result = r; });
    ASSERT_TRUE(PollUntil(strict, [&] { return result.has_value(); }));
    EXPECT_NE(result->error, "");
    EXPECT_EQ(result->status, 0);
    // The handshake fails first, so nothing of the request, headers included, reaches the server.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTest, HungServerEndsInATimeout) {
    // The answer takes 1500 ms and the client gives up after 200 ms, so the outcome does not hang
    // on exact timing.
    server.Answer("GET", "/slow", {200, "late", std::chrono::milliseconds(1500)});
    client.SetTimeout(std::chrono::milliseconds(200));
    HttpResponse r = Exchange({HttpRequest::Method::Get, server.Url("/slow"), {}, ""});
    EXPECT_NE(r.error.find("Timeout"), std::string::npos) << r.error;
}

TEST_F(HttpClientTest, NetworkFailuresAreReportedAsErrors) {
    for (const std::string& url :
         {std::string("https://127.0.0.1:1/closed"), std::string("http://127.0.0.1:1/plain"),
          std::string("not a url")}) {
        HttpResponse r = Exchange({HttpRequest::Method::Get, url, {}, ""});
        EXPECT_NE(r.error, "") << url;
        EXPECT_EQ(r.status, 0) << url;
    }
}

TEST_F(HttpClientTest, RequestsRunTogetherAndFinishInCompletionOrder) {
    server.Answer("GET", "/slow", {200, "slow", std::chrono::milliseconds(400)});
    server.Answer("GET", "/fast", {200, "fast"});
    std::vector<std::string> order;
    client.Send({HttpRequest::Method::Get, server.Url("/slow"), {}, ""},
                [&](const HttpResponse& r) { order.push_back(r.body); });
    client.Send(
        {HttpRequest::Method::Get, server.Url("/fast"), {}, ""}, [&](const HttpResponse& r) {
            // Runs inside Poll, so Poll has to cope with a Send made while it is delivering. The
            // expected order is fast, again fast, slow, since two quick exchanges fit well within
            // the 400 ms delay.
            order.push_back(r.body);
            // A callback may start the next request.
            client.Send({HttpRequest::Method::Get, server.Url("/fast"), {}, ""},
                        [&](const HttpResponse& again) { order.push_back("again " + again.body); });
        });
    ASSERT_TRUE(PollUntil(client, [&] { return order.size() == 3; }));
    EXPECT_EQ(order[0], "fast");
    EXPECT_EQ(order[2], "slow");
}

TEST_F(HttpClientTest, DestroyingTheClientDropsPendingCallbacks) {
    server.Answer("GET", "/slow", {200, "slow", std::chrono::milliseconds(200)});
    bool called = false;
    {
        HttpClient shortLived;
        shortLived.SetCaBundle(server.CaFile());
        shortLived.Send({HttpRequest::Method::Get, server.Url("/slow"), {}, ""},
                        [&](const HttpResponse&) { called = true; });
        // One Poll gets the transfer going; the 200 ms delay keeps it unfinished when the scope
        // ends. The destructor must then drop the callback without running it.
        shortLived.Poll();
    }
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, TheFrameLoopDeliversCallbacksWithoutWaiting) {
    server.Answer("GET", "/frame", {200, "ok"});
    platform::Engine engine;
    platform::HttpPollSystem poll(client);
    engine.AddSystem(&poll);
    std::optional<HttpResponse> result;
    client.Send({HttpRequest::Method::Get, server.Url("/frame"), {}, ""},
                [&](const HttpResponse& r) { result = r; });
    int frames = 0;
    // The frame cap keeps a missing answer from looping forever; with the 1 ms sleep it allows at
    // least 10 seconds.
    while (!result && frames < 10000) {
        engine.Frame(1.0f / 60.0f);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The engine was given a pointer to poll, and poll is destroyed before engine, so it is taken
    // out first.
    engine.RemoveSystem(&poll);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->body, "ok");
    EXPECT_GT(frames, 1) << "the answer arrives frames later, not inside one frame";
}

// Whether libcurl is mapped into this process (a check that does not load it).
bool CurlIsLoaded() {
    // RTLD_NOLOAD gives a handle only if the library is already mapped. That handle still adds a
    // reference, which the dlclose gives back.
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TEST_F(HttpClientTest, CurlIsLoadedByTheFirstSendNotByPolling) {
    // The check only proves something while curl is not yet mapped, so it needs a process in which
    // no earlier test has sent a request.
    if (CurlIsLoaded())
        GTEST_SKIP() << "an earlier test in this process loaded curl";
    platform::Engine engine;
    platform::HttpPollSystem poll(client);
    engine.AddSystem(&poll);
    for (int frame = 0; frame < 3; ++frame)
        engine.Frame(1.0f / 60.0f);
    engine.RemoveSystem(&poll);
    EXPECT_FALSE(CurlIsLoaded()) << "an idle client must not load curl";

    server.Answer("GET", "/first", {200, "ok"});
    EXPECT_EQ(Exchange({HttpRequest::Method::Get, server.Url("/first"), {}, ""}).body, "ok");
    EXPECT_TRUE(CurlIsLoaded());
}

TEST_F(HttpClientTest, ALibraryThatCannotBeLoadedFailsEveryRequestOnPoll) {
    struct Case {
        const char* library;
        const char* reason;
    };
    // The first name does not exist; the second is a real library that opens but has no curl
    // functions, so the failure comes while looking up symbols.
    for (Case c : {Case{"/nonexistent/libcurl.so.4", "No such file or directory"},
                   Case{"libm.so.6", "undefined symbol: curl_global_init"}}) {
        HttpClient broken(c.library);
        std::vector<HttpResponse> results;
        for (int i = 0; i < 2; ++i) {
            broken.Send({HttpRequest::Method::Get, server.Url("/never"), {}, ""},
                        [&](const HttpResponse& r) { results.push_back(r); });
        }
        EXPECT_TRUE(results.empty()) << c.library << ": the callbacks must wait for Poll";
        EXPECT_EQ(broken.PendingCount(), 2u) << c.library;

        broken.Poll();
        ASSERT_EQ(results.size(), 2u) << c.library;
        for (const HttpResponse& r : results) {
            // rfind from position 0 can match only at the start, so this checks the prefix.
            EXPECT_EQ(r.error.rfind(std::string("cannot load ") + c.library + ": ", 0), 0u)
                << r.error;
            EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
            EXPECT_EQ(r.status, 0);
        }
        EXPECT_EQ(broken.PendingCount(), 0u) << c.library;
    }
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
