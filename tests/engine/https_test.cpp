/*
 * Starts real servers on loopback ports and checks that the HTTP client speaks to a TLS peer only
 * when its certificate can be verified, and otherwise reports an error that says why. The fixture
 * has the openssl command make two self-signed certificates, one naming the address the servers
 * listen on and one naming another. TlsServer presents one of them and answers over GnuTLS. A
 * request goes out through fetch(), which waits for the network part to finish and then runs the
 * dispatcher, where the response callback arrives.
 */
#include <gnutls/gnutls.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/net/http.h"
#include "engine/system/dispatcher.h"
#include "support/harness.h"
#include "support/loopback.h"

using engine::Http;

namespace {

// A self-signed certificate for `san` (e.g. "IP:127.0.0.1") made with the openssl command;
// false when it could not be made.
bool makeCertificate(const std::string& dir, const std::string& name, const std::string& san) {
    const std::string cmd =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
        " -subj /CN=riddle-test -addext subjectAltName=" +
        san + " -keyout '" + dir + "/" + name + ".key' -out '" + dir + "/" + name + ".pem' >/dev/null 2>&1";
    // A missing openssl command also ends here as a nonzero status from the shell, so the caller
    // can't tell it from a refused argument; all output is discarded.
    return std::system(cmd.c_str()) == 0;
}

// A TLS server on a loopback port that answers every request it reads with "secure" and
// closes; a client that refuses its certificate just ends the connection.
class TlsServer {
  public:
    // The members are built before this body runs, so the server is already listening when the
    // pair is loaded. Clients learn the port from url(), which they can call only after
    // construction.
    TlsServer(const std::string& cert, const std::string& key) {
        EXPECT_GE(
            gnutls_certificate_set_x509_key_file(cred_.get(), cert.c_str(), key.c_str(), GNUTLS_X509_FMT_PEM),
            0);
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(server_.port()) + "/"; }

  private:
    static gnutls_certificate_credentials_t newCredentials() {
        gnutls_certificate_credentials_t c = nullptr;
        gnutls_certificate_allocate_credentials(&c);
        return c;
    }
    // Serves one connection from handshake to close and owns fd: it is closed on the failure path
    // too, after the session that uses it is gone.
    void answer(int fd) {
        gnutls_session_t s;
        gnutls_init(&s, GNUTLS_SERVER);
        gnutls_set_default_priority(s);
        gnutls_credentials_set(s, GNUTLS_CRD_CERTIFICATE, cred_.get());
        gnutls_transport_set_int(s, fd);
        int rc;
        // A nonfatal code, such as an interrupted read or a warning alert, means the handshake
        // must be called again; only success or a fatal error ends the loop.
        do rc = gnutls_handshake(s);
        while (rc < 0 && !gnutls_error_is_fatal(rc));
        if (rc == 0) {
            std::string request;
            char buf[4096];
            // A request may arrive in several records, so reading goes on until the blank line
            // that ends the headers. A closed or failed connection ends it early.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = gnutls_record_recv(s, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            const std::string reply =
                "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecure";
            gnutls_record_send(s, reply.data(), reply.size());
            // Sends the closing alert without waiting for the peer's own, so a client that just
            // hangs up can't hold the server here.
            gnutls_bye(s, GNUTLS_SHUT_WR);
        }
        gnutls_deinit(s);
        ::close(fd);
    }

    // Declared before the server, so it is destroyed after it: answer() may still be using the
    // credentials while the server shuts down.
    std::unique_ptr<std::remove_pointer_t<gnutls_certificate_credentials_t>,
                    decltype(&gnutls_certificate_free_credentials)>
        cred_{newCredentials(), &gnutls_certificate_free_credentials};
    testkit::RawLoopbackServer server_{[this](int fd) { answer(fd); }};  // last: see its comment
};

class HttpsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(makeCertificate(folder_.path(), "local", "IP:127.0.0.1"))
            << "the openssl command is needed";
        ASSERT_TRUE(makeCertificate(folder_.path(), "other", "IP:127.0.0.2"));
    }
    // Turns the asynchronous request into a plain call. The callback writes to a local variable,
    // so it has to run before this returns: waitIdle() sees the transfer out, then drain() runs
    // the callback waiting in the dispatcher.
    Http::Response fetch(const std::string& url, const std::string& trustFile) {
        Http::Request req;
        req.url = url;
        req.trustFile = trustFile;
        std::optional<Http::Response> got;
        http_.request(req, [&](const Http::Response& r) { got = r; });
        EXPECT_TRUE(http_.waitIdle(20000));
        dispatcher_.drain();
        EXPECT_TRUE(got.has_value());
        // An empty response lets the calling test carry on to its own expectations when no answer
        // came.
        return got.value_or(Http::Response{});
    }

    testkit::TempDir folder_{"https"};
    engine::Dispatcher dispatcher_;
    Http http_{dispatcher_};
};

TEST_F(HttpsTest, ATrustedPeerIsAnswered) {
    TlsServer server(folder_.file("local.pem"), folder_.file("local.key"));
    auto r = fetch(server.url(), folder_.file("local.pem"));
    EXPECT_FALSE(r.isError) << r.errorMessage;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "secure");
}

TEST_F(HttpsTest, PeersThatCannotBeVerifiedAreRefusedSayingWhy) {
    TlsServer local(folder_.file("local.pem"), folder_.file("local.key"));
    TlsServer misnamed(folder_.file("other.pem"), folder_.file("other.key"));
    testkit::LoopbackServer plain([](httplib::Server& s) {
        s.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("plain", "text/plain");
        });
    });
    struct Case {
        const char* what;
        std::string url;
        std::string trustFile;
        const char* messagePart;
    };
    const Case cases[] = {
        {"issuer not trusted", local.url(), "", "not issued by a trusted authority"},
        {"certificate for another address", misnamed.url(), folder_.file("other.pem"),
         "issued for another name"},
        {"plain http port", "https://127.0.0.1:" + std::to_string(plain.port()) + "/", "", "TLS"},
        {"unreadable trust file", local.url(), folder_.file("absent.pem"), "trusted certificates"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = fetch(c.url, c.trustFile);
        EXPECT_TRUE(r.isError);
        // Status 0 with an empty body shows that nothing the refused peer might have sent reaches
        // the caller as a reply.
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.body.empty());
        EXPECT_NE(r.errorMessage.find(c.messagePart), std::string::npos) << r.errorMessage;
    }
}

}  // namespace
