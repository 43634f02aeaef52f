#pragma once

#include <cstddef>
#include <string>

// TLS for engine/net's web client: GnuTLS, loaded with dlopen when the first https request
// starts (see docs/internals.md). Only the client in http.cpp uses this.
namespace engine::tls {

struct Library;

// Loads and starts the library in `file` once per process (it stays loaded); nullptr, with
// the reason in `error`, when it cannot be used.
const Library* load(const std::string& file, std::string& error);

// One client session over a connected non-blocking socket, which stays the caller's. The
// peer's certificate must chain to the system's trust store (or to the certificates in
// `trustFile`, when given) and name `host`.
class Session {
  public:
    static constexpr long kAgain = -2;  // wait for the socket (wantsWrite() says which way)
    static constexpr long kFailed = -1;

    Session(const Library& lib, int fd);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Prepares the session; false with `error` set when it cannot be.
    bool setUp(const std::string& host, const std::string& trustFile, std::string& error);
    // 0 once done, kAgain, or kFailed with `error` set.
    long handshake(std::string& error);
    // Bytes moved (0 from recv: the peer closed), kAgain, or kFailed with `error` set.
    long send(const char* data, std::size_t size, std::string& error);
    long recv(char* data, std::size_t size, std::string& error);
    bool wantsWrite() const;

  private:
    const Library& lib_;
    int fd_;
    void* session_ = nullptr;
    void* ownCredentials_ = nullptr;  // when a trust file is added to the system's
    std::string host_;
};

}  // namespace engine::tls
