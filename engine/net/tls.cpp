/*
 * Loads GnuTLS at run time into a table of function pointers and runs client sessions through it
 * on a descriptor the caller supplies. load() hands out the table, which a Session refers to for
 * its whole life. setUp() must succeed before the other calls, because they use the session handle
 * it stores. An operation that cannot finish yet returns kAgain; wantsWrite() then tells which
 * direction to wait for before repeating it. Failures return kFailed, or false from setUp(), with
 * the reason in the caller's string.
 */
#include "engine/net/tls.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <gnutls/gnutls.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "engine/system/symbols.h"

namespace engine::tls {

// Only GnuTLS's headers are used at build time: the library and its closure (p11-kit, nettle,
// gmp, idn2, ...) load with the first https request, and a game that speaks only http never
// maps them.
struct Library {
    // The headers supply each pointer's type, so calls through the table are type-checked like
    // direct ones.
    decltype(&::gnutls_global_init) global_init = nullptr;
    decltype(&::gnutls_certificate_allocate_credentials) allocate_credentials = nullptr;
    decltype(&::gnutls_certificate_free_credentials) free_credentials = nullptr;
    decltype(&::gnutls_certificate_set_x509_system_trust) set_system_trust = nullptr;
    decltype(&::gnutls_certificate_set_x509_trust_file) set_trust_file = nullptr;
    decltype(&::gnutls_init) init = nullptr;
    decltype(&::gnutls_deinit) deinit = nullptr;
    decltype(&::gnutls_set_default_priority) set_default_priority = nullptr;
    decltype(&::gnutls_credentials_set) credentials_set = nullptr;
    decltype(&::gnutls_server_name_set) server_name_set = nullptr;
    decltype(&::gnutls_session_set_verify_cert) set_verify_cert = nullptr;
    decltype(&::gnutls_session_get_verify_cert_status) get_verify_cert_status = nullptr;
    decltype(&::gnutls_transport_set_int2) transport_set_int2 = nullptr;
    decltype(&::gnutls_handshake) handshake = nullptr;
    decltype(&::gnutls_record_get_direction) record_get_direction = nullptr;
    decltype(&::gnutls_record_send) record_send = nullptr;
    decltype(&::gnutls_record_recv) record_recv = nullptr;
    decltype(&::gnutls_error_is_fatal) error_is_fatal = nullptr;
    decltype(&::gnutls_strerror) strerror = nullptr;
    // The system's trust store, read once and shared by every session (GnuTLS allows that).
    gnutls_certificate_credentials_t systemTrust = nullptr;
    // Non-empty when the system store could not be read. The library still counts as loaded, and
    // sessions that bring their own trust file still work.
    std::string trustError;
};

namespace {

// Returns what Symbols reports as missing, empty when the table is complete. The compiler cannot
// match a name to its slot, so a wrong string would call a function through another's signature.
std::string bind(Library& api, void* lib) {
    Symbols symbols(lib);
    const auto fn = [&symbols](auto& slot, const char* name) { symbols.lookUp(slot, name); };
    fn(api.global_init, "gnutls_global_init");
    fn(api.allocate_credentials, "gnutls_certificate_allocate_credentials");
    fn(api.free_credentials, "gnutls_certificate_free_credentials");
    fn(api.set_system_trust, "gnutls_certificate_set_x509_system_trust");
    fn(api.set_trust_file, "gnutls_certificate_set_x509_trust_file");
    fn(api.init, "gnutls_init");
    fn(api.deinit, "gnutls_deinit");
    fn(api.set_default_priority, "gnutls_set_default_priority");
    fn(api.credentials_set, "gnutls_credentials_set");
    fn(api.server_name_set, "gnutls_server_name_set");
    fn(api.set_verify_cert, "gnutls_session_set_verify_cert");
    fn(api.get_verify_cert_status, "gnutls_session_get_verify_cert_status");
    fn(api.transport_set_int2, "gnutls_transport_set_int2");
    fn(api.handshake, "gnutls_handshake");
    fn(api.record_get_direction, "gnutls_record_get_direction");
    fn(api.record_send, "gnutls_record_send");
    fn(api.record_recv, "gnutls_record_recv");
    fn(api.error_is_fatal, "gnutls_error_is_fatal");
    fn(api.strerror, "gnutls_strerror");
    return symbols.missing();
}

bool isAddressLiteral(const std::string& host) {
    unsigned char buf[16];
    return ::inet_pton(AF_INET, host.c_str(), buf) == 1 || ::inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

// The status is a set of bits, so several reasons can apply: an expired certificate with the wrong
// name gives "issued for another name, expired". Bits without a text here end as "invalid".
std::string verifyProblem(unsigned status) {
    std::string why;
    auto add = [&](unsigned flag, const char* text) {
        if (!(status & flag)) return;
        if (!why.empty()) why += ", ";
        why += text;
    };
    add(GNUTLS_CERT_SIGNER_NOT_FOUND, "not issued by a trusted authority");
    add(GNUTLS_CERT_UNEXPECTED_OWNER, "issued for another name");
    add(GNUTLS_CERT_EXPIRED, "expired");
    add(GNUTLS_CERT_NOT_ACTIVATED, "not valid yet");
    add(GNUTLS_CERT_REVOKED, "revoked");
    add(GNUTLS_CERT_INSECURE_ALGORITHM, "signed with an insecure algorithm");
    return why.empty() ? "invalid" : why;
}

}  // namespace

// Each file is loaded (and GnuTLS started) once per process and stays loaded; the table is
// never destroyed, so the library's state stays reachable to the end (the leak check).
const Library* load(const std::string& file, std::string& error) {
    struct Loaded {
        Library api;
        bool ok = false;
        std::string error;
    };
    static std::mutex mutex;
    // Map entries do not move when others are added, so the table pointers already handed out
    // remain valid.
    static auto* loaded = new std::map<std::string, Loaded>;
    // Held through loading and start-up, so threads racing for the first use wait and then find a
    // finished entry.
    std::lock_guard<std::mutex> lock(mutex);
    auto found = loaded->find(file);
    if (found == loaded->end()) {
        // The entry is created before the attempt, so a failure is remembered too: later calls get
        // the same error without another try.
        Loaded& l = (*loaded)[file];
        // RTLD_NOW makes unresolved functions fail here instead of in the middle of a transfer.
        void* lib = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = ::dlerror();
            l.error = "no TLS library (" + std::string(why ? why : file) + "); https is unavailable";
        } else {
            // This check must come before global_init, whose own slot could be among the missing
            // ones.
            std::string missing = bind(l.api, lib);
            if (!missing.empty())
                l.error = "the TLS library " + file + " is too old (no " + missing + ")";
            else if (l.api.global_init() < 0)
                l.error = "the TLS library " + file + " did not start";
            else
                l.ok = true;
            // Slots may now point into unmapped code, which is why a failed entry yields null
            // instead of its table.
            if (!l.ok) ::dlclose(lib);
        }
        if (!l.ok) std::fprintf(stderr, "http: %s\n", l.error.c_str());
        if (l.ok) {
            // Starting at -1 makes a failed allocation count as an unreadable store. A result of
            // 0, no certificates found, is not treated as an error.
            int n = -1;
            if (l.api.allocate_credentials(&l.api.systemTrust) >= 0)
                n = l.api.set_system_trust(l.api.systemTrust);
            if (n < 0) l.api.trustError = "cannot read the system's trusted certificates";
        }
        found = loaded->find(file);
    }
    error = found->second.error;
    return found->second.ok ? &found->second.api : nullptr;
}

Session::Session(const Library& lib, int fd) : lib_(lib), fd_(fd) {}

// The session goes first because it refers to the credentials. The shared system trust is not
// freed here, and the descriptor is not closed.
Session::~Session() {
    if (session_) lib_.deinit(static_cast<gnutls_session_t>(session_));
    if (ownCredentials_)
        lib_.free_credentials(static_cast<gnutls_certificate_credentials_t>(ownCredentials_));
}

// Call once per object: a second call would overwrite handles that the destructor has to release.
bool Session::setUp(const std::string& host, const std::string& trustFile, std::string& error) {
    host_ = host;
    gnutls_certificate_credentials_t cred = lib_.systemTrust;
    if (!trustFile.empty()) {
        gnutls_certificate_credentials_t own = nullptr;
        if (lib_.allocate_credentials(&own) < 0) {
            error = "TLS: out of memory";
            return false;
        }
        // Stored before the next step can fail, so the destructor frees it on an early return.
        ownCredentials_ = own;
        lib_.set_system_trust(own);
        // The result is the number of certificates read, so 0 means the file held none and is
        // refused as well.
        if (lib_.set_trust_file(own, trustFile.c_str(), GNUTLS_X509_FMT_PEM) <= 0) {
            error = "TLS: cannot read trusted certificates from " + trustFile;
            return false;
        }
        cred = own;
    } else if (!lib_.trustError.empty()) {
        error = "TLS: " + lib_.trustError;
        return false;
    }
    gnutls_session_t s = nullptr;
    if (lib_.init(&s, GNUTLS_CLIENT | GNUTLS_NONBLOCK) < 0) {
        error = "TLS: cannot start a session";
        return false;
    }
    session_ = s;
    // Each step runs only if the one before succeeded, so rc keeps the first failure for the
    // message below.
    int rc = lib_.set_default_priority(s);
    if (rc >= 0) rc = lib_.credentials_set(s, GNUTLS_CRD_CERTIFICATE, cred);
    // Names go out as SNI; addresses are checked against the certificate's IP entries.
    if (rc >= 0 && !isAddressLiteral(host))
        rc = lib_.server_name_set(s, GNUTLS_NAME_DNS, host.data(), host.size());
    if (rc < 0) {
        error = std::string("TLS: ") + lib_.strerror(rc);
        return false;
    }
    lib_.set_verify_cert(s, host.c_str(), 0);
    lib_.transport_set_int2(s, fd_, fd_);
    return true;
}

// Returns 0 when done. After kAgain, call it again once the descriptor is ready; GnuTLS resumes
// where it stopped.
long Session::handshake(std::string& error) {
    auto s = static_cast<gnutls_session_t>(session_);
    int rc = lib_.handshake(s);
    if (rc == GNUTLS_E_SUCCESS) return 0;
    if (rc == GNUTLS_E_AGAIN || rc == GNUTLS_E_INTERRUPTED || !lib_.error_is_fatal(rc)) return kAgain;
    // Verification runs inside the handshake, so a rejected certificate surfaces here, and the
    // status bits give the reason.
    if (rc == GNUTLS_E_CERTIFICATE_VERIFICATION_ERROR)
        error = "TLS: the certificate of " + host_ + " is not trusted (" +
                verifyProblem(lib_.get_verify_cert_status(s)) + ")";
    else
        error = "TLS handshake with " + host_ + " failed: " + lib_.strerror(rc);
    return kFailed;
}

// May accept fewer bytes than offered, so the caller advances by the result. After kAgain, repeat
// the call with the same data.
long Session::send(const char* data, std::size_t size, std::string& error) {
    ssize_t n = lib_.record_send(static_cast<gnutls_session_t>(session_), data, size);
    if (n >= 0) return n;
    if (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED) return kAgain;
    error = std::string("TLS: ") + lib_.strerror(static_cast<int>(n));
    return kFailed;
}

// A result of 0 means the peer has ended the stream.
long Session::recv(char* data, std::size_t size, std::string& error) {
    ssize_t n = lib_.record_recv(static_cast<gnutls_session_t>(session_), data, size);
    if (n >= 0) return n;
    if (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED) return kAgain;
    // Many servers just close after "Connection: close"; a short body is caught by its framing.
    if (n == GNUTLS_E_PREMATURE_TERMINATION) return 0;
    // Non-fatal conditions, such as a warning alert, leave the session usable, so the caller just
    // reads again.
    if (!lib_.error_is_fatal(static_cast<int>(n))) return kAgain;
    error = std::string("TLS: ") + lib_.strerror(static_cast<int>(n));
    return kFailed;
}

// Meaningful right after kAgain. A handshake waiting for the server's reply gives false, so wait
// until readable; even recv() can need the write side.
bool Session::wantsWrite() const {
    return lib_.record_get_direction(static_cast<gnutls_session_t>(session_)) == 1;
}

}  // namespace engine::tls
