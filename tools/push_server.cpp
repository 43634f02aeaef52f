// A local stand-in for the push service's host: takes device registrations
// (POST /json/1.3/registerDevice, a JSON body) on the loopback interface and prints each.
//
//   push-server [--port N]
//
// Prints "Listening on http://127.0.0.1:PORT" once it listens (--port 0 picks a free port).

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "local_server.h"

// Reads the port option, registers one POST route, then binds, announces the port and blocks while
// serving. The handler looks for a JSON object holding a "request" object, prints three of its
// fields and answers with a fixed JSON body. No registration is kept between requests.
int main(int argc, char** argv) {
    int port = 8073;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--port" && i + 1 < argc) {
            if (!local_server::parsePort(argv[++i], port)) {
                std::cerr << "push-server: --port needs a number from 0 to 65535\n";
                return 2;
            }
        } else {
            std::cerr << "usage: push-server [--port N]   (default 8073; 0 picks a free one)\n";
            return a == "--help" || a == "-h" ? 0 : 2;
        }
    }
    httplib::Server server;
    server.Post("/json/1.3/registerDevice", [](const httplib::Request& req, httplib::Response& res) {
        // With exceptions off, malformed text gives a discarded value that fails is_object(), so
        // it ends in the same 400 as a wrong shape.
        const auto body = nlohmann::json::parse(req.body, nullptr, false);
        // Points into body, so it's valid only inside this handler. contains() must come before
        // [], because body is const and looking up a missing key there is undefined.
        const auto* r = body.is_object() && body.contains("request") && body["request"].is_object()
                            ? &body["request"]
                            : nullptr;
        // A missing or non-string field becomes "?", so a request object without a push_token is
        // still accepted and printed.
        auto field = [r](const char* k) {
            return r && r->contains(k) && (*r)[k].is_string() ? (*r)[k].get<std::string>() : std::string("?");
        };
        if (!r) {
            res.status = 400;
            res.set_content(R"({"status_code":210,"status_message":"Bad request"})", "application/json");
        } else {
            std::printf("registered device %s (application %s, language %s)\n", field("push_token").c_str(),
                        field("application").c_str(), field("language").c_str());
            res.set_content(R"({"status_code":200,"status_message":"OK","response":null})",
                            "application/json");
        }
        std::fflush(stdout);
    });
    server.set_keep_alive_max_count(1);
    port = local_server::bind(server, "127.0.0.1", port, "push-server");
    if (port < 0) return 1;
    std::printf("Listening on http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}
