#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Dispatcher;

// Web requests: the engine's own HTTP/1.1 client, one connection per request. Each transfer
// runs on a thread of its own; each request is answered exactly once, later, on the main
// thread (through the Dispatcher), unless it was cancelled. Only http and https are spoken,
// also across redirects; TLS peers are verified.
class Http {
  public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    struct Request {
        std::string method = "GET";  // GET, POST, PUT, DELETE, HEAD
        std::string url;
        Headers headers;
        std::string body;
        long connectTimeoutMs = 10000;
        long timeoutMs = 30000;                     // whole transfer
        std::size_t maxBytes = 8u * 1024u * 1024u;  // larger answers are an error
        int maxRedirects = 5;
        // When set, the body goes to this file, which is replaced only by a complete 2xx
        // answer; any other outcome leaves the old file untouched.
        std::string downloadPath;
        // PEM certificates trusted for https besides the system's (a test's own authority).
        std::string trustFile;
    };

    struct Response {
        std::uint64_t id = 0;
        // Transport failures (refused, timeout, too large, bad scheme, TLS, ...). An HTTP
        // error status is not one, except for a download, whose file then stays as it was.
        bool isError = false;
        int status = 0;  // 0 when no answer came
        std::string errorMessage;
        Headers headers;       // of the final answer
        std::string body;      // empty for downloads and on error
        std::string filePath;  // the replaced file of a successful download
        std::string url;       // the address that answered, after redirects

        // Case-insensitive; the last one wins.
        std::optional<std::string> header(std::string_view name) const;
    };

    using Callback = std::function<void(const Response&)>;

    // The TLS library https requests load (the first one, on its transfer's thread): the name
    // under which Debian's libgnutls30 installs it. See docs/internals.md.
    static constexpr const char* kLibrary = "libgnutls.so.30";

    // The dispatcher must outlive the client. When `library` cannot be loaded, every https
    // request is answered with that error; http ones still work. With `loadNow` false no
    // request starts until load() is called (a window's first frame then does not compete
    // with them); they wait until then.
    explicit Http(Dispatcher& dispatcher, std::string library = kLibrary, bool loadNow = true);
    ~Http();  // drops whatever is still running; no callback runs afterwards
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    std::uint64_t request(Request request, Callback onDone);
    std::uint64_t get(std::string url, Callback onDone);
    std::uint64_t post(std::string url, std::string body, Headers headers, Callback onDone);
    std::uint64_t download(std::string url, std::string path, Callback onDone);

    // Lets a client made with `loadNow` false start its requests.
    void load();

    // Main thread. The callback of a cancelled request never runs.
    void cancel(std::uint64_t id);
    // Requests whose answer has not been handed to the Dispatcher yet.
    std::size_t inFlight() const;
    // Waits until every answer has been posted (tests and shutdown); false on timeout.
    bool waitIdle(int ms);

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace engine
