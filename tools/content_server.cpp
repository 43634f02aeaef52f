// A local stand-in for the maker's content server: serves the files of one folder (by default
// tools/server-files/) over plain HTTP on the loopback interface, so the desktop game can be
// played against server files that a developer edits by hand.
//
//   content-server [--root DIR] [--port N] [--host ADDR]
//
// In text files (.txt, .json) every "@ROOT@/" is replaced by the server's own address, so an
// index can name pictures served from the same folder whatever the port.

#include <httplib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "local_server.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;

const char* contentType(const fs::path& p) {
    const std::string ext = p.extension().string();
    if (ext == ".txt") return "text/plain; charset=utf-8";
    if (ext == ".json") return "application/json";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    return nullptr;
}

bool isText(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".txt" || ext == ".json";
}

// The file a request path names inside `root`, or nothing: no "..", no hidden names, no
// links leading out of the folder, regular files of the served kinds only.
std::optional<fs::path> resolve(const fs::path& root, std::string_view requestPath) {
    if (requestPath.empty() || requestPath.front() != '/') return std::nullopt;
    requestPath.remove_prefix(1);
    if (requestPath.empty() || requestPath.size() > 512) return std::nullopt;
    if (requestPath.find('\0') != std::string_view::npos || requestPath.find('\\') != std::string_view::npos)
        return std::nullopt;
    fs::path rel(std::string{requestPath});
    for (const auto& part : rel) {
        const std::string s = part.string();
        if (s.empty() || s == "." || s == ".." || s.front() == '.') return std::nullopt;
    }
    std::error_code ec;
    const fs::path full = fs::weakly_canonical(root / rel, ec);
    if (ec) return std::nullopt;
    const std::string prefix = root.string() + "/";
    if (full.string().rfind(prefix, 0) != 0) return std::nullopt;
    if (!contentType(full)) return std::nullopt;  // only server files and pictures, not this folder's notes
    if (!fs::is_regular_file(full, ec) || fs::file_size(full, ec) > kMaxFileBytes || ec) return std::nullopt;
    return full;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (auto pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
    return s;
}

int usage(const char* error = nullptr) {
    if (error) std::cerr << "content-server: " << error << "\n";
    std::cerr << "usage: content-server [--root DIR] [--port N] [--host ADDR]\n"
                 "  --root DIR   folder to serve (default: the repository's tools/server-files)\n"
                 "  --port N     port (default 8071; 0 picks a free one)\n"
                 "  --host ADDR  address to listen on (default 127.0.0.1)\n"
                 "It stops when the process that started it ends.\n";
    return error ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Ends with whatever started it (a shell, a script, a test), so a run that dies or forgets
    // to stop it cannot leave the port taken.
    const pid_t starter = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != starter) return 0;
    fs::path root = fs::path(RIDDLE_SOURCE_DIR) / "tools" / "server-files";
    std::string host = "127.0.0.1";
    int port = 8071;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help" || a == "-h") return usage();
        if (a == "--root") {
            const char* v = value();
            if (!v) return usage("--root needs a DIR");
            root = v;
        } else if (a == "--port") {
            if (!local_server::parsePort(value(), port))
                return usage("--port needs a number from 0 to 65535");
        } else if (a == "--host") {
            const char* v = value();
            if (!v) return usage("--host needs an ADDR");
            host = v;
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }
    std::error_code ec;
    root = fs::canonical(root, ec);
    if (ec || !fs::is_directory(root)) return usage("--root is not a folder");

    httplib::Server server;
    std::string base;
    auto serve = [&](const httplib::Request& req, httplib::Response& res) {
        auto file = resolve(root, req.path);
        if (!file) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
        } else {
            std::string body = readAll(*file);
            if (isText(*file)) body = replaceAll(std::move(body), "@ROOT@/", base);
            res.status = 200;
            res.set_header("Cache-Control", "no-cache");
            res.set_content(std::move(body), contentType(*file));
        }
        std::printf("%s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
        std::fflush(stdout);
    };
    server.Get(R"(/.*)", serve);

    port = local_server::bind(server, host, port, "content-server");
    if (port < 0) return 1;
    base = "http://" + host + ":" + std::to_string(port) + "/";
    std::printf("Serving %s at %s\n", root.c_str(), base.c_str());
    std::printf("Play against it:  RIDDLE_CONTENT_SERVER=%s scripts/play\n", base.c_str());
    std::fflush(stdout);

    server.listen_after_bind();
    return 0;
}
