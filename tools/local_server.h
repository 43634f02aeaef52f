#pragma once

// What the local stand-in servers share: their "--port" option and binding to one address.

#include <httplib.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace local_server {

// A port from 0 (any free one) to 65535.
inline bool parsePort(const char* text, int& port) {
    if (!text) return false;
    char* end = nullptr;
    const long p = std::strtol(text, &end, 10);
    if (*end || p < 0 || p > 65535) return false;
    port = static_cast<int>(p);
    return true;
}

// Binds `server` to host:port (port 0 picks a free one): the port bound, or -1 once it has
// said why on stderr under `name`.
inline int bind(httplib::Server& server, const std::string& host, int port, const char* name) {
    const int bound =
        port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        std::cerr << name << ": cannot listen on " << host << ":" << port << "\n";
        return -1;
    }
    return bound;
}

}  // namespace local_server
