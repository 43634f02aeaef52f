/*
 * Drives the HTTP client against servers on the loopback interface: one with routes that answer,
 * stall, redirect or send too much, and one that returns fixed bytes to probe how answers are
 * parsed. A request is handed to the client, waitIdle blocks until its work is finished, and
 * dispatcher_.drain() then runs the callbacks on the test's own thread. That order matters, since
 * an answer is not visible before the drain, and it lets callbacks write to plain locals without a
 * lock. Some tests build their own client to cover a TLS library that cannot be loaded, delayed
 * loading, and destruction while requests are still open.
 */
#include "engine/net/http.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

#include "engine/files/files.h"
#include "engine/system/dispatcher.h"
#include "support/harness.h"
#include "support/loopback.h"

namespace fs = std::filesystem;
using engine::Http;

namespace {

// A real HTTP server on a random loopback port. Handlers that must hold an answer back
// wait on `release_`, which the destructor opens, so nothing blocks past a test.
class TestServer {
  public:
    // The handlers reach the mutex, the condition variable and the counters through `this`; these
    // are declared before server_ and so exist before it starts.
    TestServer() : server_([this](httplib::Server& s) { routes(s); }) {}
    ~TestServer() {
        {
            // The flag changes under the mutex, so a handler that has just tested it and is about
            // to sleep cannot miss the notification. server_ is destroyed after this body, when
            // its waiting handlers are free to return.
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        cv_.notify_all();
    }
    std::string url(const std::string& path) const { return server_.url(path); }

  private:
    void routes(httplib::Server& server) {
        server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Test", "yes");
            res.set_content("hello", "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        // Token and body come back joined by a colon, so one comparison checks that both arrived.
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Token") + ":" + req.body, "text/plain");
        });
        server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // 50 MB, chunked, so the client cannot refuse it by its announced length.
            res.set_chunked_content_provider(
                "application/octet-stream",
                [sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
                    // Shared by all requests and never changed. 800 blocks of 64 KiB make up the
                    // 50 MiB at which the provider stops.
                    static const std::string block(64 * 1024, 'x');
                    if (sent >= 50u * 1024u * 1024u) {
                        sink.done();
                        return true;
                    }
                    sent += block.size();
                    return sink.write(block.data(), block.size());
                });
        });
        // The 30 seconds are only an upper bound: tests give up on this route much sooner, and the
        // destructor ends the wait.
        server.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            waitForRelease(std::chrono::seconds(30));
            res.set_content("late", "text/plain");
        });
        server.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
                // One byte about every 10 ms keeps the connection active, so a timeout on silence
                // alone would not fire; the limit has to cover the whole request. Returning false
                // breaks the answer off once the server is shutting down.
                if (waitForRelease(std::chrono::milliseconds(10))) return false;
                return sink.write("x", 1);
            });
        });
        // Redirects to itself, so only a limit on the number of hops ends it.
        server.Get("/loop",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server.Get("/tofile", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        server.Get("/hop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        server.Get("/gate", [this](const httplib::Request&, httplib::Response& res) {
            // Answers only once three requests are waiting here at the same time.
            std::unique_lock<std::mutex> lock(mutex_);
            // The count never goes down, so one server can test one batch: a fourth request would
            // pass at once.
            ++atGate_;
            cv_.notify_all();
            bool all =
                cv_.wait_for(lock, std::chrono::seconds(20), [this] { return atGate_ >= 3 || released_; });
            // The wait also succeeds on release, so the count is tested again: two requests let go
            // by the destructor get "alone".
            res.set_content(all && atGate_ >= 3 ? "together" : "alone", "text/plain");
        });
    }
    // Returns true once released and false when the time runs out. The mutex is given up while
    // waiting, so handlers can wait side by side.
    bool waitForRelease(std::chrono::milliseconds ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, ms, [this] { return released_; });
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
    int atGate_ = 0;
    testkit::LoopbackServer server_;  // last: stopped before what its handlers use goes
};

using testkit::closedPort;

// Answers every connection with the same bytes, whatever was asked, and closes it: answers a
// well-behaved server would not give. Keeps the last request head it read.
class RawServer {
  public:
    explicit RawServer(std::string answer) : answer_(std::move(answer)) {}
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_.port()) + path;
    }
    int port() const { return server_.port(); }
    std::string lastRequest() {
        std::lock_guard<std::mutex> lock(mutex_);
        return request_;
    }

  private:
    // Takes over the descriptor and closes it. Reading stops at the blank line that ends the
    // request head, so a request body is not waited for.
    void answer(int fd) {
        std::string got;
        char buf[4096];
        while (got.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // A closed or failed connection ends the reading, but the answer is still sent;
            // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a fatal
            // SIGPIPE.
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        {
            // Stored before the answer goes out, so a test that has its response can already read
            // the request. The lock is needed because lastRequest() is called from the test's
            // thread.
            std::lock_guard<std::mutex> lock(mutex_);
            request_ = got;
        }
        ::send(fd, answer_.data(), answer_.size(), MSG_NOSIGNAL);
        ::close(fd);
    }

    std::string answer_;
    std::mutex mutex_;
    std::string request_;
    testkit::RawLoopbackServer server_{[this](int fd) { answer(fd); }};  // last: see its comment
};

class HttpTest : public ::testing::Test {
  protected:
    // Sends one request and hands back its answer as the main thread sees it.
    Http::Response fetch(Http::Request req) {
        std::optional<Http::Response> got;
        int calls = 0;
        http_.request(std::move(req), [&](const Http::Response& r) {
            got = r;
            ++calls;
        });
        EXPECT_TRUE(http_.waitIdle(20000));
        dispatcher_.drain();
        // Exactly one callback per request, for failures as well as successes.
        EXPECT_EQ(calls, 1);
        // With no answer the test goes on with an empty response and fails on its own checks
        // instead of crashing.
        return got.value_or(Http::Response{});
    }
    Http::Response fetch(const std::string& url) {
        Http::Request req;
        req.url = url;
        return fetch(std::move(req));
    }

    // Members are destroyed in reverse order, so the client goes before the dispatcher it posts to
    // and before the server it talks to.
    TestServer server_;
    engine::Dispatcher dispatcher_;
    Http http_{dispatcher_};
    testkit::TempDir folder_{"http"};
    fs::path dir_ = folder_.path();
};

TEST_F(HttpTest, GetAnswersOnTheMainThreadWithStatusHeadersAndBody) {
    std::optional<Http::Response> got;
    http_.get(server_.url("/ok"), [&](const Http::Response& r) { got = r; });
    ASSERT_TRUE(http_.waitIdle(20000));
    EXPECT_FALSE(got) << "answers wait for the main thread";
    dispatcher_.drain();
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->isError) << got->errorMessage;
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "hello");
    // The server sent X-Test: header names are looked up without regard to case.
    EXPECT_EQ(got->header("x-test").value_or(""), "yes");
}

TEST_F(HttpTest, PostSendsHeadersAndBody) {
    Http::Request req;
    req.method = "POST";
    req.url = server_.url("/echo");
    req.headers = {{"Content-Type", "application/json"}, {"X-Token", "abc"}};
    req.body = R"({"request":{}})";
    auto r = fetch(req);
    EXPECT_FALSE(r.isError) << r.errorMessage;
    EXPECT_EQ(r.body, R"(abc:{"request":{}})");
}

TEST_F(HttpTest, AnErrorStatusIsAnAnswerNotATransportError) {
    auto r = fetch(server_.url("/missing"));
    // This holds for an answer kept in memory. With a download path the same 404 is an error, as
    // the download test below shows.
    EXPECT_FALSE(r.isError);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, "nope");
}

TEST_F(HttpTest, RedirectsAreFollowedWithinTheLimit) {
    auto r = fetch(server_.url("/hop"));
    EXPECT_FALSE(r.isError) << r.errorMessage;
    EXPECT_EQ(r.body, "hello");
    // The response names the address that finally answered, not the one asked for.
    EXPECT_EQ(r.url, server_.url("/ok"));
}

TEST_F(HttpTest, FailuresGiveAClearErrorAndNoBody) {
    struct Case {
        const char* what;
        std::string url;
        long timeoutMs;
        // An empty part matches every message, since find("") returns 0. Such a case only requires
        // that some message is given.
        const char* messagePart;
    };
    const Case cases[] = {
        {"connection refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/", 30000, ""},
        {"no answer", server_.url("/hang"), 300, "timeout"},
        {"slow drip", server_.url("/drip"), 300, "timeout"},
        {"50 MB body", server_.url("/huge"), 30000, "larger than"},
        {"redirect loop", server_.url("/loop"), 30000, "redirect"},
        {"redirect to file://", server_.url("/tofile"), 30000, ""},
        {"file:// asked directly", "file:///etc/passwd", 30000, "only http and https"},
        {"other scheme", "ftp://127.0.0.1/x", 30000, "only http and https"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Http::Request req;
        req.url = c.url;
        // fetch waits at most 20 seconds, so a case with 30000 has to fail for its own reason and
        // not by running into its timeout.
        req.timeoutMs = c.timeoutMs;
        auto r = fetch(req);
        EXPECT_TRUE(r.isError);
        EXPECT_FALSE(r.errorMessage.empty());
        EXPECT_NE(r.errorMessage.find(c.messagePart), std::string::npos) << r.errorMessage;
        // What arrived before the failure is dropped: /drip and /huge both send data first.
        EXPECT_TRUE(r.body.empty());
    }
}

// Every framing of a body, and answers that break off or are not HTTP.
TEST_F(HttpTest, AnswersAreReadByTheirFramingAndBrokenOnesAreErrors) {
    struct Case {
        const char* what;
        std::string answer;
        int status;            // 0: a transport error is expected (its status is the head's, if one came)
        std::string expected;  // the body, or a part of the error message
    };
    // In the chunked case, 3;x=y means three bytes with the extension ignored, giving abc; 2 adds
    // de; 0 ends the body and the trailer is skipped, leaving abcde. The interim 100 is passed
    // over and the 201 reported. The oversized length is refused from the head alone, as no body
    // follows it.
    const Case cases[] = {
        {"read to close", "HTTP/1.1 200 OK\r\nX-A: 1\r\n\r\nuntil close", 200, "until close"},
        {"length shorter than what came", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", 200, "abc"},
        {"interim answer first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok", 201, "ok"},
        {"chunks, an extension and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nabc\r\n2\r\nde\r\n0\r\nT: v\r\n\r\n",
         200, "abcde"},
        {"length cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", 0, "closed before"},
        {"chunk cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", 0,
         "closed before"},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 0, "chunk"},
        {"announced length over the cap", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", 0,
         "larger than"},
        {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", 0, "Content-Length"},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n", 0, "not HTTP"},
        {"nothing", "", 0, "without answering"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A raw server has one fixed answer, so each case gets its own.
        RawServer raw(c.answer);
        auto r = fetch(raw.url("/x"));
        EXPECT_EQ(r.isError, c.status == 0) << r.errorMessage;
        if (c.status != 0) {
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.body, c.expected);
        } else {
            EXPECT_NE(r.errorMessage.find(c.expected), std::string::npos) << r.errorMessage;
            EXPECT_TRUE(r.body.empty());
        }
    }
}

TEST_F(HttpTest, TheRequestNamesItsHostAndAgentAndAsksForNoEncoding) {
    // A 204 never has a body, so the answer is complete without a length.
    RawServer raw("HTTP/1.1 204 No Content\r\n\r\n");
    Http::Request req;
    // The fragment is for the client only: the request line checked below ends its target at q=1.
    req.url = raw.url("/path?q=1#frag");
    req.headers = {{"X-Token", "abc"}};
    auto r = fetch(req);
    EXPECT_EQ(r.status, 204) << r.errorMessage;
    const std::string head = raw.lastRequest();
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(head.rfind("GET /path?q=1 HTTP/1.1\r\n", 0), 0u) << head;
    // Each header is searched with its line breaks on both sides, so it must be a whole line and
    // not part of a longer one.
    for (const std::string& line :
         {"Host: 127.0.0.1:" + std::to_string(raw.port()), std::string("User-Agent: riddle/1.0"),
          std::string("Connection: close"), std::string("X-Token: abc")})
        EXPECT_NE(head.find("\r\n" + line + "\r\n"), std::string::npos) << line << " in " << head;
    // Nothing invites the server to compress, so the body can be taken as it arrives.
    EXPECT_EQ(head.find("Accept-Encoding"), std::string::npos) << head;

    // The line break inside the value would end the header and begin a second one, Injected: 1.
    // The request is refused instead of being sent.
    req.headers = {{"X-Bad", "a\r\nInjected: 1"}};
    auto bad = fetch(req);
    EXPECT_TRUE(bad.isError);
    EXPECT_NE(bad.errorMessage.find("invalid request header"), std::string::npos) << bad.errorMessage;
}

TEST_F(HttpTest, TheSizeCapIsTheCallers) {
    Http::Request req;
    req.url = server_.url("/ok");
    req.maxBytes = 4;  // "hello" is 5
    auto r = fetch(req);
    EXPECT_TRUE(r.isError);
    // The cap is inclusive: exactly five bytes pass. The request can be reused because fetch takes
    // its own copy.
    req.maxBytes = 5;
    auto exact = fetch(req);
    EXPECT_FALSE(exact.isError) << exact.errorMessage;
    EXPECT_EQ(exact.body, "hello");
}

TEST_F(HttpTest, SeveralRequestsRunAtOnce) {
    std::vector<std::string> bodies;
    for (int i = 0; i < 3; ++i)
        http_.get(server_.url("/gate"), [&](const Http::Response& r) { bodies.push_back(r.body); });
    // A request counts as in flight from the moment it is made, so this holds whatever the workers
    // have done so far.
    EXPECT_EQ(http_.inFlight(), 3u);
    ASSERT_TRUE(http_.waitIdle(30000));
    dispatcher_.drain();
    // If the requests ran one after another, the first would wait its 20 seconds at the gate and
    // come back as "alone".
    EXPECT_EQ(bodies, (std::vector<std::string>{"together", "together", "together"}));
}

TEST_F(HttpTest, ACancelledRequestNeverAnswers) {
    bool called = false;
    auto id = http_.get(server_.url("/hang"), [&](const Http::Response&) { called = true; });
    http_.cancel(id);
    // The limit is shorter than the 30 seconds /hang may hold its answer, so cancelling has to end
    // the request and not merely silence its callback.
    ASSERT_TRUE(http_.waitIdle(20000));
    dispatcher_.drain();
    EXPECT_FALSE(called);
}

TEST_F(HttpTest, DownloadReplacesTheFileOnlyWhenComplete) {
    const fs::path target = dir_ / "p.png";
    ASSERT_TRUE(engine::writeFileAtomic(target, "old"));
    auto attempt = [&](const std::string& path) {
        Http::Request req;
        req.url = server_.url(path);
        req.downloadPath = target.string();
        return fetch(req);
    };

    // The 404 page has a body, "nope", which must not end up in the file. Unlike a fetch into
    // memory, a download treats such a status as an error but still reports it.
    auto missing = attempt("/missing");
    EXPECT_TRUE(missing.isError);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(engine::readFile(target).value_or(""), "old");

    // This one fails after much of the data has arrived, so the old content survives only if the
    // target is left alone until the download is complete.
    auto huge = attempt("/huge");
    EXPECT_TRUE(huge.isError);
    EXPECT_EQ(engine::readFile(target).value_or(""), "old");

    auto ok = attempt("/ok");
    EXPECT_FALSE(ok.isError) << ok.errorMessage;
    // A finished download reports where the data went and leaves the body empty.
    EXPECT_EQ(ok.filePath, target.string());
    EXPECT_TRUE(ok.body.empty());
    EXPECT_EQ(engine::readFile(target).value_or(""), "hello");

    // No temporary file is left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(HttpTest, DownloadIntoAMissingFolderIsAnError) {
    Http::Request req;
    req.url = server_.url("/ok");
    // Two levels are missing. The client does not create them, whereas Files::writeText makes its
    // sub-folder.
    req.downloadPath = (dir_ / "no" / "such" / "file").string();
    auto r = fetch(req);
    EXPECT_TRUE(r.isError);
    EXPECT_FALSE(fs::exists(req.downloadPath));
}

// The TLS library is loaded by the first https request; without it every https request is
// answered with the reason, and http still works.
TEST_F(HttpTest, WithoutTheTlsLibraryHttpsGetsAClearErrorAndHttpStillWorks) {
    Http offline(dispatcher_, "libgnutls-absent.so.30");
    std::vector<Http::Response> got;
    auto note = [&](const Http::Response& r) { got.push_back(r); };
    // Nothing listens on this port, so a connection attempt would fail too. The message checks
    // below tell that failure from the missing library.
    offline.get("https://127.0.0.1:" + std::to_string(closedPort()) + "/ok", note);
    ASSERT_TRUE(offline.waitIdle(20000));
    offline.download("https://127.0.0.1:" + std::to_string(closedPort()) + "/ok", (dir_ / "f").string(),
                     note);
    // Waiting after each call keeps the answers in the order of the requests, which the indexes
    // into got rely on.
    ASSERT_TRUE(offline.waitIdle(20000));
    offline.get(server_.url("/ok"), note);
    ASSERT_TRUE(offline.waitIdle(20000));
    dispatcher_.drain();
    ASSERT_EQ(got.size(), 3u);
    // The second request, a download, must give the same reason as the first: a failed load does
    // not leave the client in a state where later https requests fail differently.
    for (int i = 0; i < 2; ++i) {
        const auto& r = got[i];
        EXPECT_TRUE(r.isError);
        EXPECT_NE(r.errorMessage.find("no TLS library"), std::string::npos) << r.errorMessage;
        EXPECT_NE(r.errorMessage.find("libgnutls-absent.so.30"), std::string::npos) << r.errorMessage;
        // No answer head was ever received, so there is no status.
        EXPECT_EQ(r.status, 0);
    }
    EXPECT_EQ(got[2].status, 200);
    EXPECT_EQ(got[2].body, "hello");
    EXPECT_EQ(offline.inFlight(), 0u);
    EXPECT_FALSE(fs::exists(dir_ / "f"));
}

// A window lets the client load its library only after the first frame: requests wait for it,
// and a client closed before then goes without loading it.
TEST_F(HttpTest, AClientToldToLoadLaterAnswersOnceItLoads) {
    // The last argument, false, puts off loading until load() is called.
    Http later(dispatcher_, Http::kLibrary, false);
    std::optional<Http::Response> got;
    later.get(server_.url("/ok"), [&](const Http::Response& r) { got = r; });
    // Times out because the request is held back, not lost: it still counts as in flight on the
    // next line and is answered after load().
    EXPECT_FALSE(later.waitIdle(200));
    EXPECT_EQ(later.inFlight(), 1u);
    later.load();
    ASSERT_TRUE(later.waitIdle(20000));
    dispatcher_.drain();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "hello");

    bool called = false;
    {
        Http never(dispatcher_, Http::kLibrary, false);
        // The request is still held when the block ends, so the destructor must finish without
        // load() ever having been called.
        never.get(server_.url("/ok"), [&](const Http::Response&) { called = true; });
    }
    dispatcher_.drain();
    EXPECT_FALSE(called);
}

TEST_F(HttpTest, DestroyingTheClientDropsPendingAnswers) {
    // Declared outside the block, so a callback that came after the client's end would still have
    // a valid flag to set and be noticed.
    bool called = false;
    {
        Http local(dispatcher_);
        local.get(server_.url("/hang"), [&](const Http::Response&) { called = true; });
    }
    // Draining after the client is gone shows that nothing it left in the dispatcher still calls
    // back.
    dispatcher_.drain();
    EXPECT_FALSE(called);
}

}  // namespace
