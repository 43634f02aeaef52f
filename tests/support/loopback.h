#pragma once

// Loopback helpers shared by the tests that talk to servers of their own. Nothing here
// reaches past 127.0.0.1.

#include <httplib.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace testkit {

// A loopback port with nobody listening: a request to it fails at once, without a name lookup.
int closedPort();

// A raw server on 127.0.0.1 at a port the system picks, for as long as the object lives: each
// connection it accepts (with a 5 s receive timeout) goes to `each`, on the server's thread,
// which answers and closes it. As with LoopbackServer, a member holding one goes last.
class RawLoopbackServer {
  public:
    explicit RawLoopbackServer(std::function<void(int fd)> each);
    ~RawLoopbackServer();
    RawLoopbackServer(const RawLoopbackServer&) = delete;
    RawLoopbackServer& operator=(const RawLoopbackServer&) = delete;

    int port() const { return port_; }

  private:
    std::function<void(int)> each_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A cpp-httplib server on 127.0.0.1 at a port the system picks, for as long as the object
// lives. `routes` sets up its handlers (and options) before it listens; once the constructor
// returns it takes connections. The destructor stops it and waits for its thread, so a member
// holding one goes last in its class: declared after everything its handlers use.
class LoopbackServer {
  public:
    explicit LoopbackServer(const std::function<void(httplib::Server&)>& routes);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(const std::string& path = "") const;

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

}  // namespace testkit
