/*
 * Performs HTTP/1.x requests over plain or TLS sockets, each on a thread of its own, and hands the
 * answers back through the dispatcher. request() registers an id and either queues the transfer
 * until load() or passes it to launch(), whose thread runs serve() and, inside it, perform():
 * parse the address, connect, send, read the head, follow redirects, then store the body in memory
 * or in a temporary file. Failures travel as exceptions up to serve(), which turns them into an
 * error answer. Callers and threads share the state in Http::Impl under its mutex. Cancelling
 * writes to the transfer's eventfd, which every socket wait also polls.
 */
#include "engine/net/http.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/net/tls.h"
#include "engine/system/dispatcher.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// Headers past this count are dropped without an error, while a line or a head that breaks the
// limits below fails the transfer.
constexpr std::size_t kMaxHeaderLines = 256;
constexpr std::size_t kMaxLine = 16 * 1024;
constexpr std::size_t kMaxHead = 64 * 1024;

bool iequals(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, so a char above 0x7f has to pass
               // through unsigned char.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool hasPrefixNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && iequals(s.substr(0, prefix.size()), prefix);
}

bool hasControlChars(std::string_view s) {
    // The cast keeps UTF-8 bytes from 0x80 up from looking negative and so counting as control
    // characters. CR and LF do count: inside an address or a header they would start a new line of
    // the request.
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// A transfer ends early by throwing one of these; run() turns it into the answer.
struct Failure {
    // Empty when a connection's wait reached its deadline. Connection::open() fills in the text
    // for the connect phase and serve() for the rest, since only they know which limit applied.
    std::string message;
};
// A type of its own because a cancelled transfer posts no answer at all, not even an error.
struct Cancelled {};

[[noreturn]] void fail(std::string message) {
    throw Failure{std::move(message)};
}

struct Url {
    bool tls = false;
    std::string host;       // without brackets
    std::string authority;  // as written: host[:port]
    // Filled in by parseUrl() even when the address names none, so it can go straight to
    // getaddrinfo and be compared between redirects.
    std::string port;
    std::string target;  // path and query
    std::string text() const { return (tls ? "https://" : "http://") + authority + target; }
};

// An https address continuing with "host:8443?q=1#top" gives host "host", port "8443", authority
// "host:8443" and target "/?q=1". Whatever does not fit throws Failure.
Url parseUrl(std::string_view s) {
    Url u;
    std::size_t skip = 0;
    if (hasPrefixNoCase(s, "https://")) {
        u.tls = true;
        skip = 8;
    } else if (hasPrefixNoCase(s, "http://")) {
        skip = 7;
    } else {
        fail("unsupported address \"" + std::string(s.substr(0, 200)) + "\": only http and https");
    }
    // Authority and target are copied unescaped into the request head, where a space or a line
    // break would end the field early.
    if (hasControlChars(s) || s.find(' ') != std::string_view::npos) fail("malformed address");
    s.remove_prefix(skip);
    // The fragment is not sent to the server. Without a '#', find() gives npos and substr() keeps
    // everything.
    s = s.substr(0, s.find('#'));
    // npos is the largest value, so min() picks whichever separator exists, or npos when neither
    // does.
    std::size_t end = std::min(s.find('/'), s.find('?'));
    u.authority = std::string(s.substr(0, end));
    u.target = end == std::string_view::npos ? "/" : std::string(s.substr(end));
    // A request target has to begin with a slash; resolveLocation() counts on one being there too.
    if (u.target[0] == '?') u.target.insert(0, "/");
    std::string_view a = u.authority;
    if (a.find('@') != std::string_view::npos) fail("malformed address: user names are not supported");
    std::size_t colon = std::string_view::npos;
    // An IPv6 literal stands in brackets because it contains colons itself. Only a colon right
    // after the closing bracket starts a port.
    if (!a.empty() && a[0] == '[') {
        std::size_t close = a.find(']');
        if (close == std::string_view::npos) fail("malformed address");
        u.host = std::string(a.substr(1, close - 1));
        if (close + 1 < a.size()) {
            if (a[close + 1] != ':') fail("malformed address");
            colon = close + 1;
        }
    } else {
        colon = a.find(':');
        u.host = std::string(a.substr(0, colon));
    }
    u.port = colon == std::string_view::npos ? "" : std::string(a.substr(colon + 1));
    // Five digits at most, so std::stoi below cannot overflow an int.
    bool digits = !u.port.empty() && u.port.size() <= 5 &&
                  std::all_of(u.port.begin(), u.port.end(), [](char c) { return c >= '0' && c <= '9'; });
    // The default port applies only when there is no colon; "host:" with nothing after it is
    // refused as a bad port.
    if (u.port.empty() && colon == std::string_view::npos)
        u.port = u.tls ? "443" : "80";
    else if (!digits || std::stoi(u.port) == 0 || std::stoi(u.port) > 65535)
        fail("malformed address: bad port");
    if (u.host.empty()) fail("malformed address: no host");
    return u;
}

// The absolute address a Location header names, seen from `base`.
std::string resolveLocation(const Url& base, std::string location) {
    // parseUrl() refuses spaces, so a redirect target containing them is escaped here first.
    std::string spaced;
    for (char c : location) spaced += c == ' ' ? std::string("%20") : std::string(1, c);
    location = std::move(spaced);
    std::string origin = (base.tls ? "https://" : "http://") + base.authority;
    std::size_t colon = location.find(':');
    std::size_t slash = location.find('/');
    // A colon ahead of any slash marks a scheme: "mailto:x" is refused, while "/a:b" is an
    // ordinary path.
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) {
        if (!hasPrefixNoCase(location, "http://") && !hasPrefixNoCase(location, "https://"))
            fail("redirect to an unsupported address \"" + location.substr(0, 200) +
                 "\": only http and https");
        return location;
    }
    // This test must come before the one for a single slash, which would match "//host/x" as well
    // and treat the host as a path.
    if (location.rfind("//", 0) == 0) return (base.tls ? "https:" : "http:") + location;
    if (location.rfind('/', 0) == 0) return origin + location;
    // From the base target "/a/b?x=1", the location "c" leads to "/a/c" and "?y=2" leads to
    // "/a/b?y=2".
    std::string path = base.target.substr(0, base.target.find('?'));
    if (location.rfind('?', 0) == 0) return origin + path + location;
    return origin + path.substr(0, path.rfind('/') + 1) + location;
}

int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A deadline in the past gives 0, so poll() returns at once. The upper bound, about twelve
    // days, keeps the value within poll()'s int.
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

// Waits for `fd` (or the transfer's cancel signal); false when `deadline` passes first.
bool waitFd(int fd, short events, int cancelFd, Clock::time_point deadline) {
    while (true) {
        // Errors and hang-ups on `fd` wake poll() too and count as ready; the socket call that
        // follows then reports them.
        pollfd fds[2] = {{fd, events, 0}, {cancelFd, POLLIN, 0}};
        int n = ::poll(fds, 2, remainingMs(deadline));
        // The remaining time is worked out again from the deadline, so interrupting signals do not
        // lengthen the wait.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(std::string("poll: ") + std::strerror(errno));
        // Checked before readiness, so a cancel wins even when data has arrived. The eventfd is
        // not read back, so it stays set and ends later waits as well.
        if (fds[1].revents) throw Cancelled{};
        if (n > 0) return true;
        // remainingMs() rounds down and caps long waits, so poll() can return 0 a little early.
        // Only the clock decides whether the time is up.
        if (Clock::now() >= deadline) return false;
    }
}

struct AddrInfoFree {
    void operator()(addrinfo* a) const { ::freeaddrinfo(a); }
};
using Addresses = std::unique_ptr<addrinfo, AddrInfoFree>;

// A name lookup on a thread of its own, which a cancel or a closing client leaves behind:
// getaddrinfo cannot be interrupted, and a name server that does not answer holds it for
// many seconds. The thread frees what it shares when it ends.
struct Lookup {
    std::mutex mutex;
    addrinfo* result = nullptr;
    int rc = 0;
    // Lets the waiting side poll for the end of the lookup together with the cancel signal, which
    // a condition variable could not do.
    int doneFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Runs when the last holder of the shared pointer lets go. `result` is still set here if the
    // waiting side gave up; resolve() nulls it when it takes the list.
    ~Lookup() {
        if (result) ::freeaddrinfo(result);
        if (doneFd >= 0) ::close(doneFd);
    }
};

// Returns a list of at least one address or throws. The time limit in milliseconds serves only the
// message; `deadline` is what ends the wait.
Addresses resolve(const Url& url, int cancelFd, Clock::time_point deadline, long timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    // A numeric address is converted in place without asking a name server, so it needs no thread.
    if (::getaddrinfo(url.host.c_str(), url.port.c_str(), &hints, &found) == 0) return Addresses(found);
    auto lookup = std::make_shared<Lookup>();
    if (lookup->doneFd < 0) fail("cannot look up " + url.host + ": " + std::strerror(errno));
    hints.ai_flags = AI_NUMERICSERV;
    // Host, port and hints are captured by value because the caller's stack may be gone before the
    // lookup ends.
    std::thread([lookup, host = url.host, port = url.port, hints] {
        addrinfo* result = nullptr;
        int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &result);
        std::lock_guard<std::mutex> lock(lookup->mutex);
        // The result is stored before the eventfd is written, so whoever wakes from it finds the
        // fields filled.
        lookup->result = result;
        lookup->rc = rc;
        std::uint64_t one = 1;
        [[maybe_unused]] ssize_t w = ::write(lookup->doneFd, &one, sizeof one);
    }).detach();
    // When this throws, for a timeout or a cancel, only this side's share of the lookup is
    // dropped; the thread still holds its own.
    if (!waitFd(lookup->doneFd, POLLIN, cancelFd, deadline))
        fail("timeout: no address for " + url.host + " within " + std::to_string(timeoutMs) + " ms");
    std::lock_guard<std::mutex> lock(lookup->mutex);
    if (lookup->rc != 0 || !lookup->result)
        fail("cannot resolve host \"" + url.host + "\": " + ::gai_strerror(lookup->rc));
    // Ownership moves to the caller. Leaving the pointer in place would make ~Lookup free the same
    // list again.
    return Addresses(std::exchange(lookup->result, nullptr));
}

// One connection, plain or TLS, over a non-blocking socket; every wait is bounded by a
// deadline and ends at once on the transfer's cancel signal.
class Connection {
  public:
    explicit Connection(int cancelFd) : cancelFd_(cancelFd) {}
    ~Connection() {
        // The TLS session works on fd_, so it goes before the descriptor is closed.
        tls_.reset();
        if (fd_ >= 0) ::close(fd_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void open(const Url& url, const tls::Library* tlsLib, const std::string& trustFile,
              Clock::time_point connectBy, long connectTimeoutMs);
    void sendAll(std::string_view data, Clock::time_point deadline);
    // Bytes read into `data`, 0 once the peer has closed.
    std::size_t recvSome(char* data, std::size_t size, Clock::time_point deadline);

  private:
    void connectTo(const addrinfo& a, Clock::time_point connectBy);
    void wait(short events, Clock::time_point deadline) {
        if (!waitFd(fd_, events, cancelFd_, deadline)) throw Failure{};  // the caller says what timed out
    }

    int cancelFd_;
    // -1 while there is no connected socket; open() uses that to decide whether to try the next
    // address.
    int fd_ = -1;
    std::unique_ptr<tls::Session> tls_;
};

// Reports an ordinary failure through fd_ == -1 and errno instead of throwing, so that open() can
// go on to the next address. Reaching `connectBy` or a cancel does throw and ends the whole
// attempt.
void Connection::connectTo(const addrinfo& a, Clock::time_point connectBy) {
    fd_ = ::socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
    if (fd_ < 0) return;
    if (::connect(fd_, a.ai_addr, a.ai_addrlen) == 0) return;
    // Saved at once because later system calls may overwrite errno.
    int err = errno;
    if (err == EINPROGRESS) {
        wait(POLLOUT, connectBy);
        // Becoming writable only says that the attempt has ended; SO_ERROR tells whether it
        // succeeded.
        socklen_t len = sizeof err;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        if (err == 0) return;
    }
    ::close(fd_);
    fd_ = -1;
    // Set again after close(), which may have changed it, because open() reads errno for its
    // message.
    errno = err;
}

// `connectBy` covers the name lookup, all address attempts and the TLS handshake together.
// `tlsLib` is dereferenced only for an https address and may be null otherwise.
void Connection::open(const Url& url, const tls::Library* tlsLib, const std::string& trustFile,
                      Clock::time_point connectBy, long connectTimeoutMs) {
    const std::string where = url.host + ":" + url.port;
    const std::string late =
        "timeout: no connection to " + where + " within " + std::to_string(connectTimeoutMs) + " ms";
    try {
        Addresses addresses = resolve(url, cancelFd_, connectBy, connectTimeoutMs);
        int err = ECONNREFUSED;
        // Addresses are tried in the resolver's order until one connects. If none does, the
        // message carries the error of the last one tried.
        for (const addrinfo* a = addresses.get(); a && fd_ < 0; a = a->ai_next) {
            connectTo(*a, connectBy);
            if (fd_ < 0) err = errno;
        }
        if (fd_ < 0) fail("cannot connect to " + where + ": " + std::strerror(err));
        if (!url.tls) return;
        tls_ = std::make_unique<tls::Session>(*tlsLib, fd_);
        std::string error;
        if (!tls_->setUp(url.host, trustFile, error)) fail(error);
        // The socket does not block, so the handshake proceeds in steps. Each kAgain says that it
        // needs the socket ready first, and wantsWrite() says in which direction.
        long rc;
        while ((rc = tls_->handshake(error)) == tls::Session::kAgain)
            wait(tls_->wantsWrite() ? POLLOUT : POLLIN, connectBy);
        if (rc == tls::Session::kFailed) fail(error);
    } catch (Failure& f) {
        // Only a timed-out wait leaves the message empty; other failures already carry theirs and
        // pass through unchanged.
        if (f.message.empty()) f.message = late;
        throw;
    }
}

void Connection::sendAll(std::string_view data, Clock::time_point deadline) {
    // A send may accept only part of the data, so what was taken is cut off the front until
    // nothing is left.
    while (!data.empty()) {
        long n;
        std::string error;
        if (tls_) {
            n = tls_->send(data.data(), data.size(), error);
        } else {
            // MSG_NOSIGNAL makes a connection closed by the peer come back as an error; otherwise
            // SIGPIPE would by default end the process.
            n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                n = tls::Session::kAgain;
            else if (n < 0)
                error = std::string("cannot send the request: ") + std::strerror(errno);
        }
        if (n == tls::Session::kAgain) {
            // Plain sockets wait until they can write. A TLS session may have to read from the
            // peer before it can go on sending, so its own wish decides.
            wait(tls_ && !tls_->wantsWrite() ? POLLIN : POLLOUT, deadline);
            continue;
        }
        if (n < 0) fail(error);
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Returns as soon as some bytes are there and does not try to fill `size`. Callers needing an
// exact amount loop.
std::size_t Connection::recvSome(char* data, std::size_t size, Clock::time_point deadline) {
    while (true) {
        long n;
        std::string error;
        if (tls_) {
            n = tls_->recv(data, size, error);
        } else {
            n = ::recv(fd_, data, size, 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                n = tls::Session::kAgain;
            else if (n < 0)
                error = std::string("connection lost: ") + std::strerror(errno);
        }
        if (n == tls::Session::kAgain) {
            // The mirror image of sendAll(): normally wait for input, but a TLS session may have
            // to write before it can read.
            wait(tls_ && tls_->wantsWrite() ? POLLOUT : POLLIN, deadline);
            continue;
        }
        if (n < 0) fail(error);
        return static_cast<std::size_t>(n);
    }
}

// Buffered reading of an answer: lines for its head and chunk sizes, blocks for its body.
class Reader {
  public:
    Reader(Connection& c, Clock::time_point deadline) : conn_(c), deadline_(deadline) {}

    // A line without its CRLF; false when the peer closed first.
    bool line(std::string& out) {
        while (true) {
            std::size_t nl = buf_.find('\n', pos_);
            if (nl != std::string::npos) {
                out.assign(buf_, pos_, nl - pos_);
                // A bare LF is accepted as a line end as well; the CR is removed only if present.
                if (!out.empty() && out.back() == '\r') out.pop_back();
                pos_ = nl + 1;
                return true;
            }
            // Measured on what is buffered without a line end, so the limit is approximate: a line
            // that completes within the next block read can be somewhat longer.
            if (buf_.size() - pos_ > kMaxLine) fail("malformed answer: a line is too long");
            if (!fill()) return false;
        }
    }
    // Up to `max` bytes of what has arrived; empty once the peer closed.
    std::string_view some(std::size_t max) {
        // Reads from the connection only when the buffer is used up, so bytes that arrived along
        // with the headers are handed out first. The returned view points into buf_ and is good
        // only until the next call on this reader.
        if (pos_ == buf_.size() && !fill()) return {};
        std::string_view v(buf_.data() + pos_, std::min(max, buf_.size() - pos_));
        pos_ += v.size();
        return v;
    }

  private:
    bool fill() {
        // Consumed bytes are dropped before more are read, so the buffer does not grow with the
        // length of the body.
        if (pos_ > 0) {
            buf_.erase(0, pos_);
            pos_ = 0;
        }
        char chunk[16 * 1024];
        std::size_t n = conn_.recvSome(chunk, sizeof chunk, deadline_);
        buf_.append(chunk, n);
        return n > 0;
    }

    Connection& conn_;
    // One fixed moment for the whole answer, not renewed by each read, so a server that sends a
    // byte now and then still runs into it.
    Clock::time_point deadline_;
    std::string buf_;
    std::size_t pos_ = 0;
};

struct Head {
    int status = 0;
    Http::Headers headers;
};

// The status line and headers of the final answer (1xx interim answers are skipped).
Head readHead(Reader& in) {
    Head head;
    std::string line;
    // Repeats for interim answers such as 100. Status 101 leaves the loop as a final one does,
    // because after it the connection no longer carries HTTP/1.x.
    do {
        if (!in.line(line)) fail("the server closed the connection without answering");
        // "HTTP/1.1 200" is exactly 12 characters: eight of version, a space at index 8 and the
        // status from index 9. A reason phrase is optional.
        if (line.rfind("HTTP/1.", 0) != 0 || line.size() < 12 || line[8] != ' ')
            fail("malformed answer: not HTTP/1.x");
        head.status = std::atoi(line.c_str() + 9);
        // std::atoi gives 0 for text that is not a number, which this range refuses too.
        if (head.status < 100 || head.status > 999) fail("malformed answer: bad status");
        head.headers.clear();
        std::size_t bytes = 0;
        while (true) {
            if (!in.line(line)) fail("the server closed the connection in the middle of the headers");
            if (line.empty()) break;
            // Counted for every line, stored or not, so the size limit still holds once the header
            // count is reached.
            bytes += line.size();
            if (bytes > kMaxHead) fail("malformed answer: headers too large");
            std::size_t colon = line.find(':');
            // A line without a colon is skipped and does not fail the answer.
            if (colon != std::string::npos && head.headers.size() < kMaxHeaderLines)
                head.headers.emplace_back(trim(std::string_view(line).substr(0, colon)),
                                          trim(std::string_view(line).substr(colon + 1)));
        }
    } while (head.status < 200 && head.status != 101);
    return head;
}

std::optional<std::string> headerOf(const Http::Headers& headers, std::string_view name) {
    // When a header occurs more than once, the last one wins.
    std::optional<std::string> found;
    for (const auto& [k, v] : headers)
        if (iequals(k, name)) found = v;
    return found;
}

}  // namespace

std::optional<std::string> Http::Response::header(std::string_view name) const {
    return headerOf(headers, name);
}

namespace {

// Where an answer's body goes, with the caller's size cap.
struct Sink {
    std::size_t maxBytes = 0;
    int fd = -1;  // a download's temporary file, else the body is kept in `body`
    std::string body;
    // Never exceeds maxBytes, because take() checks before adding; readChunked() subtracts the two
    // and depends on that.
    std::size_t received = 0;
    // The final target, used for messages only; the bytes go to `fd`.
    std::string path;

    void take(std::string_view data) {
        // Checked before anything is stored, so a piece that would cross the limit is refused
        // whole.
        if (received + data.size() > maxBytes)
            fail("response larger than " + std::to_string(maxBytes) + " bytes");
        received += data.size();
        if (fd < 0) return body.append(data), void();
        // write() may accept less than offered, hence the loop.
        while (!data.empty()) {
            ssize_t w = ::write(fd, data.data(), data.size());
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) fail("cannot write " + path + ": " + std::strerror(errno));
            data.remove_prefix(static_cast<std::size_t>(w));
        }
    }
};

// Each chunk is a line with its size in hexadecimal, that many bytes, and an empty line. A size of
// 0 ends the body. "1a" announces 26 bytes.
void readChunked(Reader& in, Sink& sink) {
    std::string line;
    while (true) {
        if (!in.line(line)) fail("the connection closed before the whole answer came");
        char* end = nullptr;
        errno = 0;
        // Parsing stops at the first character that is not a hex digit, so an extension as in
        // "1a;x=1" is ignored.
        unsigned long long size = std::strtoull(line.c_str(), &end, 16);
        // `end` has not moved when there was no digit; errno is set when the number does not fit.
        if (end == line.c_str() || errno != 0) fail("malformed answer: bad chunk size");
        if (size == 0) break;
        // Refuses an oversized chunk by its announced size, before any of it is read.
        if (size > sink.maxBytes - sink.received)
            fail("response larger than " + std::to_string(sink.maxBytes) + " bytes");
        while (size > 0) {
            // some() may return less than asked for, because it hands out only what has arrived.
            std::string_view got = in.some(static_cast<std::size_t>(size));
            if (got.empty()) fail("the connection closed before the whole answer came");
            sink.take(got);
            size -= got.size();
        }
        // The data must be followed directly by its line end; anything else means the announced
        // size did not match.
        if (!in.line(line) || !line.empty()) fail("malformed answer: bad chunk end");
    }
    // Trailing headers are read and dropped. The body is complete by now, so a connection closing
    // here is no error.
    while (in.line(line) && !line.empty()) {
    }  // trailers
}

// The body after `head`, framed by chunks, by Content-Length or by the connection's end.
void readBody(Reader& in, const Head& head, bool isHead, Sink& sink) {
    // These answers have no body, even when a Content-Length is present: for HEAD it describes
    // what GET would have sent.
    if (isHead || head.status == 204 || head.status == 304) return;
    auto coding = headerOf(head.headers, "Transfer-Encoding");
    if (coding) {
        // The last coding in the list decides the framing: "gzip, chunked" gives "chunked".
        std::string last =
            trim(coding->substr(coding->rfind(',') == std::string::npos ? 0 : coding->rfind(',') + 1));
        if (iequals(last, "chunked")) return readChunked(in, sink);
    }
    std::optional<unsigned long long> length;
    // Content-Length is ignored when a Transfer-Encoding is given; such a body ends with its last
    // chunk or with the connection.
    if (auto cl = headerOf(head.headers, "Content-Length"); cl && !coding) {
        char* end = nullptr;
        errno = 0;
        length = std::strtoull(cl->c_str(), &end, 10);
        // std::strtoull accepts a minus sign and wraps around, so that is checked separately. The
        // test of *end refuses values such as "12abc".
        if (cl->empty() || *end != '\0' || errno != 0 || (*cl)[0] == '-')
            fail("malformed answer: bad Content-Length");
        // Fails on the announced size, before any of the body is stored.
        if (*length > sink.maxBytes) fail("response larger than " + std::to_string(sink.maxBytes) + " bytes");
    }
    // Without a length the count is practically endless: the peer closing ends the loop, and the
    // limit in take() bounds it.
    unsigned long long left = length.value_or(~0ull);
    while (left > 0) {
        std::string_view got =
            in.some(static_cast<std::size_t>(std::min<unsigned long long>(left, 1u << 20)));
        if (got.empty()) {
            // Closing early is an error only if a length was promised; without one, closing is how
            // the body ends.
            if (length) fail("the connection closed before the whole answer came");
            break;
        }
        sink.take(got);
        left -= got.size();
    }
}

}  // namespace

// Owns the request, its callback and a download's temporary file. A non-empty tempPath means the
// file still has to be removed, so each failure or cancel cleans up just by destroying the
// transfer.
struct Transfer {
    std::uint64_t id = 0;
    Http::Request req;
    Http::Callback onDone;
    int fd = -1;  // download target's temporary file
    std::string tempPath;

    ~Transfer() {
        if (fd >= 0) ::close(fd);
        if (!tempPath.empty()) ::unlink(tempPath.c_str());
    }
};

namespace {

void checkRequest(const Http::Request& req) {
    static const char* const methods[] = {"GET", "HEAD", "POST", "PUT", "DELETE", "PATCH"};
    // The comparison is exact: "get" is refused. The method goes unchanged into the request line.
    if (std::none_of(std::begin(methods), std::end(methods), [&](const char* m) { return req.method == m; }))
        fail("unsupported method \"" + req.method.substr(0, 40) + "\"");
    // A colon in a name, or a line break in either part, would make the server see a different
    // header or an extra one.
    for (const auto& [name, value] : req.headers)
        if (name.empty() || hasControlChars(name) || hasControlChars(value) ||
            name.find(':') != std::string::npos)
            fail("invalid request header \"" + name + "\"");
}

void openTemporary(Transfer& t) {
    const std::string& path = t.req.downloadPath;
    // Placed beside the target so that the later rename stays on one file system. The process id
    // and the transfer id keep simultaneous downloads of one client apart.
    t.tempPath = path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(t.id);
    // O_NOFOLLOW refuses a symbolic link at that name, and O_NONBLOCK keeps open() from hanging on
    // a pipe. The check below then accepts regular files only.
    t.fd =
        ::open(t.tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    struct stat st {};
    if (t.fd >= 0 && (::fstat(t.fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(t.fd);
        t.fd = -1;
        // A successful fstat() leaves no error code, and the message below needs one.
        errno = EINVAL;
    }
    if (t.fd < 0) {
        // Nothing was opened for this transfer, so its destructor must not delete whatever stands
        // at that name.
        t.tempPath.clear();
        fail("cannot write " + path + ": " + std::strerror(errno));
    }
}

// Puts a complete download in place of its target.
void commitDownload(Transfer& t) {
    // The data is forced to disk before the rename, so that after a crash the target's name does
    // not stand for content that was never written.
    bool ok = ::fsync(t.fd) == 0;
    if (::close(t.fd) != 0) ok = false;
    // Reset before any throw, or ~Transfer would close the same number again, which another thread
    // may have reused by then.
    t.fd = -1;
    if (!ok) fail("cannot write " + t.req.downloadPath + ": " + std::strerror(errno));
    // rename() swaps the file in one step, so readers see the old or the new content. If it fails,
    // tempPath is still set and the destructor removes the file.
    if (::rename(t.tempPath.c_str(), t.req.downloadPath.c_str()) != 0)
        fail("cannot replace " + t.req.downloadPath + ": " + std::strerror(errno));
    t.tempPath.clear();
}

// No Accept-Encoding: answers come as they are, so the size cap counts what is kept.
std::string requestHead(const std::string& method, const Url& url, const Http::Headers& headers,
                        const std::string& body) {
    // A header supplied by the caller replaces the default of the same name.
    auto given = [&](std::string_view name) {
        return std::any_of(headers.begin(), headers.end(),
                           [&](const auto& h) { return iequals(h.first, name); });
    };
    std::string head = method + " " + url.target + " HTTP/1.1\r\n";
    // The authority carries a port only when the address was written with one.
    if (!given("Host")) head += "Host: " + url.authority + "\r\n";
    if (!given("User-Agent")) head += "User-Agent: riddle/1.0\r\n";
    if (!given("Accept")) head += "Accept: */*\r\n";
    // Each connection serves one exchange. This also lets a body without a declared length end
    // when the server closes.
    head += "Connection: close\r\n";
    // POST, PUT and PATCH announce a length even for an empty body, as "Content-Length: 0", so the
    // server need not guess whether one follows.
    if (!body.empty() || method == "POST" || method == "PUT" || method == "PATCH")
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    for (const auto& [name, value] : headers)
        if (!iequals(name, "Connection") && !iequals(name, "Content-Length") &&
            !iequals(name, "Transfer-Encoding"))
            head += name + ": " + value + "\r\n";
    return head + "\r\n";
}

// Other 3xx answers, such as 304, go to the caller as they are.
bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

const tls::Library* tlsLibrary(const std::string& file) {
    std::string error;
    const tls::Library* lib = tls::load(file, error);
    if (!lib) fail(error);
    return lib;
}

// Runs the request to its end on the calling thread, filling `r` as it goes.
void perform(Transfer& t, int cancelFd, const std::string& tlsFile, Http::Response& r) {
    const Http::Request& req = t.req;
    checkRequest(req);
    Url url = parseUrl(req.url);
    Sink sink;
    sink.maxBytes = req.maxBytes;
    if (!req.downloadPath.empty()) {
        // Opened before connecting, so a path that cannot be written fails without any network
        // traffic.
        openTemporary(t);
        sink.fd = t.fd;
        sink.path = req.downloadPath;
    }
    // Covers the whole request including its redirects. A timeout of zero or less counts as 1 ms.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(req.timeoutMs, 1L));
    // Working copies, because a redirect may change the method, the body and the headers.
    std::string method = req.method;
    std::string body = req.body;
    Http::Headers headers = req.headers;
    for (int hops = 0;; ++hops) {
        // Updated on each hop, so the answer or the error names the address that was contacted
        // last.
        r.url = url.text();
        const tls::Library* lib = url.tls ? tlsLibrary(tlsFile) : nullptr;
        Connection conn(cancelFd);
        // Each hop gets a fresh connect limit, but not beyond the overall deadline.
        auto connectBy =
            std::min(deadline, Clock::now() + std::chrono::milliseconds(std::max(req.connectTimeoutMs, 1L)));
        conn.open(url, lib, req.trustFile, connectBy, req.connectTimeoutMs);
        conn.sendAll(requestHead(method, url, headers, body) + body, deadline);
        Reader in(conn, deadline);
        Head head = readHead(in);
        // Stored before the body is read, so an error later on still reports the status.
        r.status = head.status;
        auto location = headerOf(head.headers, "Location");
        // With maxRedirects 0 the redirect itself becomes the answer. With 3, hops 0, 1 and 2 are
        // followed and a fourth redirect fails.
        if (isRedirect(head.status) && location && req.maxRedirects > 0) {
            if (hops >= req.maxRedirects)
                fail("too many redirects (more than " + std::to_string(req.maxRedirects) + ")");
            Url next = parseUrl(resolveLocation(url, *location));
            // Credentials meant for one server are not passed on when host, port or scheme
            // changes. They stay removed even if a later hop leads back.
            if (!iequals(next.host, url.host) || next.port != url.port || next.tls != url.tls)
                headers.erase(std::remove_if(headers.begin(), headers.end(),
                                             [](const auto& h) {
                                                 return iequals(h.first, "Authorization") ||
                                                        iequals(h.first, "Cookie");
                                             }),
                              headers.end());
            // 303 turns everything except HEAD into GET, and 301 or 302 does so for POST. 307 and
            // 308 repeat the request with its method and body.
            if ((head.status == 303 && method != "HEAD") || (head.status <= 302 && method == "POST")) {
                method = "GET";
                body.clear();
            }
            url = std::move(next);
            continue;
        }
        // Only a 2xx answer may replace the target. The headers are kept for the caller, and
        // ~Transfer removes the temporary file.
        if (t.fd >= 0 && (head.status < 200 || head.status >= 300)) {
            r.headers = std::move(head.headers);
            fail("HTTP status " + std::to_string(head.status) + "; file not replaced");
        }
        readBody(in, head, method == "HEAD", sink);
        // Moved only after readBody(), which takes the framing from these headers.
        r.headers = std::move(head.headers);
        if (t.fd < 0) {
            r.body = std::move(sink.body);
            return;
        }
        commitDownload(t);
        // Set only after the commit, so a path in the answer means that the file is in place.
        r.filePath = req.downloadPath;
        return;
    }
}

struct Running {
    int cancelFd = -1;  // an eventfd: set, it ends the transfer's waits
};

}  // namespace

// Every transfer runs on a thread of its own, which waits only in poll() (or for a name
// lookup thread it can leave behind), so a cancel or the destructor ends it at once.
struct Http::Impl : std::enable_shared_from_this<Http::Impl> {
    Impl(Dispatcher& d, std::string file, bool loadNow)
        : dispatcher(d), library(std::move(file)), mayLoad(loadNow) {}

    Dispatcher& dispatcher;
    const std::string library;  // the TLS library, loaded by the first https request

    // Guards the members below; `dispatcher` and `library` do not change after construction and
    // are read without it.
    mutable std::mutex mutex;
    std::condition_variable idleCv;
    bool mayLoad = true;
    std::deque<std::unique_ptr<Transfer>> incoming;  // waiting for load()
    std::map<std::uint64_t, Running> running;        // their threads' own entries
    // Threads inside serve(); the destructor waits for this to reach 0.
    std::size_t threads = 0;
    // Also counts transfers still waiting in `incoming`. serve() lowers it once the answer is
    // posted, which may be before the callback has run.
    std::size_t inFlight = 0;
    std::uint64_t nextId = 1;
    std::set<std::uint64_t> live;  // answered neither yet nor cancelled (main-thread view)

    void launch(std::unique_ptr<Transfer> t);
    void serve(std::unique_ptr<Transfer> t, int cancelFd);
};

// Posts the answer. The closure holds the callback itself and only a weak link to the
// client, so an answer that arrives after the client is gone, or after cancel(), is dropped.
static void postAnswer(Dispatcher& dispatcher, std::weak_ptr<Http::Impl> weak, std::uint64_t id,
                       Http::Callback onDone, Http::Response response) {
    dispatcher.post([weak = std::move(weak), id, onDone = std::move(onDone), response = std::move(response)] {
        auto impl = weak.lock();
        if (!impl) return;
        {
            std::lock_guard<std::mutex> lock(impl->mutex);
            // Erasing the id claims the answer. cancel() erases it as well, so whichever comes
            // first decides whether the callback runs.
            if (impl->live.erase(id) == 0) return;
        }
        // Called without the mutex, so the callback may itself start or cancel requests. `impl`
        // keeps the state alive even if the callback destroys the client.
        if (onDone) onDone(response);
    });
}

static Http::Response errorResponse(std::uint64_t id, const std::string& url, std::string message) {
    Http::Response r;
    r.id = id;
    r.isError = true;
    r.errorMessage = std::move(message);
    r.url = url;
    return r;
}

static void signal(int fd) {
    // Any non-zero value makes an eventfd readable.
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t w = ::write(fd, &one, sizeof one);
}

void Http::Impl::launch(std::unique_ptr<Transfer> t) {
    std::string problem;
    {
        // Held until the thread is started and counted. serve() needs the same mutex to sign off,
        // so it cannot lower `threads` before it was raised.
        std::lock_guard<std::mutex> lock(mutex);
        int cancelFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (cancelFd < 0) {
            problem = std::string("cannot start the transfer: ") + std::strerror(errno);
        } else {
            const std::uint64_t id = t->id;
            // Passed to the thread as a raw pointer so that it can be taken back if the thread
            // does not start; the callback is still needed then to report the error.
            Transfer* raw = t.release();
            try {
                // Entered before the thread starts, so the transfer can be signalled from its
                // first moment.
                running[id].cancelFd = cancelFd;
                // The thread shares the client's state, so that state outlives the destructor's
                // wait by the moment the thread takes to return.
                std::thread([self = shared_from_this(), raw, cancelFd] {
                    self->serve(std::unique_ptr<Transfer>(raw), cancelFd);
                }).detach();
                ++threads;
                return;
            } catch (const std::exception& e) {
                t.reset(raw);
                running.erase(id);
                ::close(cancelFd);
                problem = std::string("cannot start the transfer: ") + e.what();
            }
        }
        // Undoes the count made in request(), since no thread will do it.
        if (inFlight > 0) --inFlight;
        idleCv.notify_all();
    }
    postAnswer(dispatcher, weak_from_this(), t->id, std::move(t->onDone),
               errorResponse(t->id, t->req.url, problem));
}

void Http::Impl::serve(std::unique_ptr<Transfer> t, int cancelFd) {
    Http::Response r;
    r.id = t->id;
    r.url = t->req.url;
    bool cancelled = false;
    // All exceptions expected from perform() end here; one leaving the thread's function would
    // terminate the process.
    try {
        perform(*t, cancelFd, library, r);
    } catch (const Failure& f) {
        r.isError = true;
        // Connection::open() has already worded connect timeouts, so an empty message means that
        // the overall limit ran out.
        r.errorMessage = f.message.empty() ? "timeout: no complete answer within " +
                                                 std::to_string(t->req.timeoutMs) + " ms"
                                           : f.message;
    } catch (const Cancelled&) {
        cancelled = true;
    } catch (const std::exception& e) {
        r.isError = true;
        r.errorMessage = e.what();
    }
    // An error answer carries no partial body and no path, while status and headers stay if they
    // were received.
    if (r.isError) {
        r.body.clear();
        r.filePath.clear();
    }
    const std::uint64_t id = t->id;
    // Posted before the thread is counted out below. The destructor waits for that count, so
    // `dispatcher` is not used after the client is gone.
    if (!cancelled) postAnswer(dispatcher, weak_from_this(), id, std::move(t->onDone), std::move(r));
    // Removes a leftover temporary file before anyone waiting is told that this transfer is over.
    t.reset();
    // The eventfd is closed and its entry erased under one lock, so cancel() and the destructor
    // cannot write to a number that has been reused.
    std::lock_guard<std::mutex> lock(mutex);
    ::close(cancelFd);
    running.erase(id);
    if (inFlight > 0) --inFlight;
    --threads;
    idleCv.notify_all();
}

// With loadNow false, requests queue until load() is called, plain http ones included.
Http::Http(Dispatcher& dispatcher, std::string library, bool loadNow)
    : impl_(std::make_shared<Impl>(dispatcher, std::move(library), loadNow)) {}

Http::~Http() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    // Answers already posted but not yet delivered find their id missing and are dropped.
    impl_->live.clear();
    impl_->incoming.clear();
    for (auto& [id, r] : impl_->running) signal(r.cancelFd);
    // Waiting releases the mutex, which the threads need in order to sign off. Lookup threads left
    // behind are not counted and do not delay this.
    impl_->idleCv.wait(lock, [this] { return impl_->threads == 0; });
}

void Http::load() {
    std::deque<std::unique_ptr<Transfer>> waiting;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Set in the same lock that empties the queue, so no request can be queued after it and
        // then stay there.
        impl_->mayLoad = true;
        waiting.swap(impl_->incoming);
    }
    // Done after unlocking, because launch() takes the same mutex.
    for (auto& t : waiting) impl_->launch(std::move(t));
}

std::uint64_t Http::request(Request request, Callback onDone) {
    std::uint64_t id;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        id = impl_->nextId++;
        // Registered before anything can answer, as postAnswer() drops ids that are not in this
        // set.
        impl_->live.insert(id);
    }
    const std::string& url = request.url;
    std::string problem;
    // An obviously bad address is answered without a thread and without waiting for load(). Finer
    // checks, such as the port, happen in perform().
    if (!hasPrefixNoCase(url, "http://") && !hasPrefixNoCase(url, "https://"))
        problem = "unsupported address \"" + url.substr(0, 200) + "\": only http and https";
    else if (hasControlChars(url) || url.find(' ') != std::string::npos)
        problem = "malformed address";
    if (!problem.empty()) {
        postAnswer(impl_->dispatcher, impl_, id, std::move(onDone),
                   errorResponse(id, url, std::move(problem)));
        return id;
    }
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->req = std::move(request);
    t->onDone = std::move(onDone);
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Raised before the transfer is queued or started, so waitIdle() cannot miss it.
        ++impl_->inFlight;
        if (!impl_->mayLoad) {
            impl_->incoming.push_back(std::move(t));
            return id;
        }
    }
    impl_->launch(std::move(t));
    return id;
}

std::uint64_t Http::get(std::string url, Callback onDone) {
    Request r;
    r.url = std::move(url);
    return request(std::move(r), std::move(onDone));
}

std::uint64_t Http::post(std::string url, std::string body, Headers headers, Callback onDone) {
    Request r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(body);
    r.headers = std::move(headers);
    return request(std::move(r), std::move(onDone));
}

// Setting downloadPath makes perform() write to a file, so a successful answer has a filePath and
// an empty body.
std::uint64_t Http::download(std::string url, std::string path, Callback onDone) {
    Request r;
    r.url = std::move(url);
    r.downloadPath = std::move(path);
    return request(std::move(r), std::move(onDone));
}

void Http::cancel(std::uint64_t id) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Removing the id is what silences the callback. An id that is unknown, answered or already
    // cancelled changes nothing.
    if (impl_->live.erase(id) == 0) return;
    // Not started yet: drop it here.
    auto& in = impl_->incoming;
    auto it = std::find_if(in.begin(), in.end(), [id](const auto& t) { return t->id == id; });
    if (it != in.end()) {
        in.erase(it);
        if (impl_->inFlight > 0) --impl_->inFlight;
        impl_->idleCv.notify_all();
        return;
    }
    auto run = impl_->running.find(id);
    // Only asks the thread to stop. It still counts as in flight until it has cleaned up, and one
    // past its last wait may still finish its file.
    if (run != impl_->running.end()) signal(run->second.cancelFd);
}

std::size_t Http::inFlight() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->inFlight;
}

bool Http::waitIdle(int ms) {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    // False when `ms` passes first. This blocks the caller and runs no callbacks itself; posted
    // answers still have to be delivered by the dispatcher.
    return impl_->idleCv.wait_for(lock, std::chrono::milliseconds(ms),
                                  [this] { return impl_->inFlight == 0; });
}

}  // namespace engine
