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

int main(int argc, char** argv) {
    int port = 8073;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--port" && i + 1 < argc) {
            char* end = nullptr;
            const long p = std::strtol(argv[++i], &end, 10);
            if (*end || p < 0 || p > 65535) {
                std::cerr << "push-server: --port needs a number from 0 to 65535\n";
                return 2;
            }
            port = static_cast<int>(p);
        } else {
            std::cerr << "usage: push-server [--port N]   (default 8073; 0 picks a free one)\n";
            return a == "--help" || a == "-h" ? 0 : 2;
        }
    }
    httplib::Server server;
    server.Post("/json/1.3/registerDevice", [](const httplib::Request& req, httplib::Response& res) {
        const auto body = nlohmann::json::parse(req.body, nullptr, false);
        const auto* r = body.is_object() && body.contains("request") && body["request"].is_object()
                            ? &body["request"]
                            : nullptr;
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
    const int wanted = port;
    if (port == 0)
        port = server.bind_to_any_port("127.0.0.1");
    else if (!server.bind_to_port("127.0.0.1", port))
        port = -1;
    if (port <= 0) {
        std::cerr << "push-server: cannot listen on 127.0.0.1:" << wanted << "\n";
        return 1;
    }
    std::printf("Listening on http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}
