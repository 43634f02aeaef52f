// A local stand-in for the social network's graph host, so the desktop game can be played
// with a working social connect: a player and a few friends with names, profile pictures and
// scores; the login's token, the friends' scores, score posts, feed and photo posts, invites.
// It serves plain HTTP on the loopback interface only.
//
//   graph-server [--port N] [--app-id ID]
//
// Prints "Listening on http://127.0.0.1:PORT" once it listens (--port 0 picks a free port),
// then one line per request.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <httplib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "local_server.h"

namespace {

using nlohmann::json;

// Answers HTTP requests from one small in-memory list of people, whose first entry is the player
// and the rest the friends. main reads the options, draws a PNG for each person, registers the
// routes, then binds, announces the port and blocks in the listen loop. The handlers capture
// main's locals by reference, so the list, the pictures and the post counter live as long as the
// server runs. A posted score changes the first entry and shows in the next scores answer; it is
// gone once the process ends.
struct Person {
    std::string id, name, initials;
    SDL_Color colour;
    long long score;
};

// A disc in the person's colour with their initials, as PNG bytes (empty when SDL cannot
// draw: the game then shows its own placeholder).
std::string drawPicture(const Person& p, TTF_Font* font) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return {};
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    auto* px = static_cast<Uint32*>(s->pixels);
    // The centre is 49.5 because pixels run from 0 to 99. With radius 49 the outermost row and
    // column stay transparent: at x = 0 the distance is already at least 49.5.
    const Uint32 fill = SDL_MapRGBA(s->format, p.colour.r, p.colour.g, p.colour.b, 255);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if ((x - 49.5) * (x - 49.5) + (y - 49.5) * (y - 49.5) <= 49.0 * 49.0)
                px[y * (s->pitch / 4) + x] = fill;
    if (font) {
        if (SDL_Surface* t =
                TTF_RenderUTF8_Blended(font, p.initials.c_str(), SDL_Color{255, 255, 255, 255})) {
            // Centres the text: initials 60 wide start at x = 20. Text wider than 100 gives a
            // negative start and is clipped by the blit.
            SDL_Rect at{(100 - t->w) / 2, (100 - t->h) / 2, t->w, t->h};
            SDL_BlitSurface(t, nullptr, s, &at);
            SDL_FreeSurface(t);
        }
    }
    // IMG_SavePNG writes to a path, so the bytes go through a temporary file. The process id and
    // person id in its name keep two running servers, or two people, from sharing one.
    const auto file = std::filesystem::temp_directory_path() /
                      ("graph-server-" + std::to_string(::getpid()) + "-" + p.id + ".png");
    std::string bytes;
    if (IMG_SavePNG(s, file.c_str()) == 0) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        bytes = ss.str();
    }
    // The error_code overload doesn't throw, so a file that was never written doesn't stop the
    // start-up.
    std::error_code ec;
    std::filesystem::remove(file, ec);
    SDL_FreeSurface(s);
    return bytes;
}

// Returns the exit code for main to pass on: 0 when help was asked for (no error text), 2 for a
// bad command line.
int usage(const char* error = nullptr) {
    if (error) std::cerr << "graph-server: " << error << "\n";
    std::cerr << "usage: graph-server [--port N] [--app-id ID]\n"
                 "  --port N     port on 127.0.0.1 (default 8072; 0 picks a free one)\n"
                 "  --app-id ID  the app whose scores it keeps (default: any)\n";
    return error ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 8072;
    std::string appId;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the option's value and advances i past it, so the loop
        // doesn't read it as an option. It gives null at the end of the line, which both callers
        // turn into a usage error.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help" || a == "-h") return usage();
        if (a == "--port") {
            if (!local_server::parsePort(value(), port))
                return usage("--port needs a number from 0 to 65535");
        } else if (a == "--app-id") {
            const char* v = value();
            if (!v) return usage("--app-id needs an ID");
            appId = v;
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }

    // The player first; scores are riddle numbers.
    std::vector<Person> people = {
        {"1001", "Sam Reed", "SR", {74, 111, 214, 255}, 1},
        {"1002", "Maja Holm", "MH", {214, 101, 74, 255}, 42},
        {"1003", "Oskar Lind", "OL", {63, 166, 106, 255}, 17},
        {"1004", "Freja Berg", "FB", {176, 74, 214, 255}, 88},
        {"1005", "Noah Dahl", "ND", {214, 162, 74, 255}, 9},
    };
    std::map<std::string, std::string> pictures;
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        const bool ttf = TTF_Init() == 0;
        // Without the font the discs are still drawn, just without initials.
        TTF_Font* font =
            ttf ? TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 38) : nullptr;
        // Filled before the server starts and only read afterwards, so the picture handler needs
        // no lock.
        for (const auto& p : people) pictures[p.id] = drawPicture(p, font);
        if (font) TTF_CloseFont(font);
        if (ttf) TTF_Quit();
    }

    // httplib runs handlers on several threads; this guards the scores in people and the posts
    // counter. Ids and names don't change after start-up and are read without it.
    std::mutex mutex;
    // Shared by feed, photo and story posts, so numbers don't repeat between them: a feed post
    // gets 1001_1, and a photo after it gets photo_2 and 1001_2.
    int posts = 0;
    httplib::Server server;
    auto log = [](const httplib::Request& req, const httplib::Response& res) {
        std::printf("%s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
        std::fflush(stdout);
    };
    server.set_logger(log);
    auto sendJson = [](httplib::Response& res, const json& j, int status = 200) {
        res.status = status;
        res.set_content(j.dump(), "application/json");
    };
    // Stays valid because people is neither resized nor reordered after this point.
    const Person& me = people.front();

    server.Post("/oauth/access_token", [&](const httplib::Request&, httplib::Response& res) {
        sendJson(res, {{"access_token", "local-graph-token-" + me.id}, {"token_type", "bearer"}});
    });
    server.Get("/me", [&](const httplib::Request&, httplib::Response& res) {
        sendJson(res, {{"id", me.id}, {"name", me.name}});
    });
    server.Get("/me/friends", [&](const httplib::Request&, httplib::Response& res) {
        // Starts as an explicit array so that it would be sent as [] and not null if there were no
        // friends.
        json data = json::array();
        for (std::size_t i = 1; i < people.size(); ++i)
            data.push_back({{"id", people[i].id}, {"name", people[i].name}});
        sendJson(res, {{"data", data}});
    });
    server.Get(R"(/([A-Za-z0-9_-]+)/picture)", [&](const httplib::Request& req, httplib::Response& res) {
        auto it = pictures.find(req.matches[1]);
        if (it == pictures.end() || it->second.empty()) {
            sendJson(res, {{"error", {{"message", "Unknown user"}, {"code", 100}}}}, 404);
            return;
        }
        res.set_content(it->second, "image/png");
    });
    // The app's scores: everybody's, best first.
    server.Get(R"(/([A-Za-z0-9_-]+)/scores)", [&](const httplib::Request& req, httplib::Response& res) {
        // With an app ID set, the path must name that app or the player; without one, any ID is
        // accepted.
        if (!appId.empty() && req.matches[1] != appId && req.matches[1] != me.id) {
            sendJson(res, {{"error", {{"message", "Unknown app"}, {"code", 803}}}}, 404);
            return;
        }
        std::lock_guard<std::mutex> lock(mutex);
        // Sorts a copy, since the player must stay first in people. At the start the order is 88,
        // 42, 17, 9, 1. The sort is stable, so a player who posts 42 is listed ahead of the friend
        // with 42.
        std::vector<Person> sorted = people;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Person& a, const Person& b) { return a.score > b.score; });
        json data = json::array();
        for (const auto& p : sorted)
            data.push_back({{"user", {{"id", p.id}, {"name", p.name}}}, {"score", p.score}});
        sendJson(res, {{"data", data}});
    });
    // The player's score post.
    server.Post(R"(/([A-Za-z0-9_-]+)/scores)", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex);
        if (req.matches[1] == me.id && req.has_param("score")) {
            char* end = nullptr;
            const std::string v = req.get_param_value("score");
            const long long s = std::strtoll(v.c_str(), &end, 10);
            // Takes the score only if the whole text is a number of zero or more: "50" is stored,
            // while "50x" stops at the x and is ignored. The answer is "true" either way, also for
            // another person's ID.
            if (!v.empty() && *end == 0 && s >= 0) people.front().score = s;
        }
        res.set_content("true", "text/plain");
    });
    server.Post("/me/feed", [&](const httplib::Request&, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex);
        sendJson(res, {{"id", me.id + "_" + std::to_string(++posts)}});
    });
    server.Post("/me/photos", [&](const httplib::Request&, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex);
        ++posts;
        sendJson(res, {{"id", "photo_" + std::to_string(posts)},
                       {"post_id", me.id + "_" + std::to_string(posts)}});
    });
    server.Post("/me/apprequests", [&](const httplib::Request&, httplib::Response& res) {
        json to = json::array();
        for (std::size_t i = 1; i < people.size(); ++i) to.push_back(people[i].id);
        sendJson(res, {{"request", "7001"}, {"to", to}});
    });
    // Achievements and story posts ("<id>/achievements", "<id>/<namespace>:<action>").
    server.Post(R"(/([A-Za-z0-9_-]+)/([A-Za-z0-9_.:-]+))",
                [&](const httplib::Request&, httplib::Response& res) {
                    std::lock_guard<std::mutex> lock(mutex);
                    sendJson(res, {{"id", "story_" + std::to_string(++posts)}});
                });

    // One request per connection, so stopping never waits for an idle keep-alive.
    server.set_keep_alive_max_count(1);
    // From here port holds the port really bound, which matters when 0 was asked for; on failure
    // bind has already printed the reason.
    port = local_server::bind(server, "127.0.0.1", port, "graph-server");
    if (port < 0) return 1;
    std::printf("Listening on http://127.0.0.1:%d\n", port);
    // Stdout is buffered when it goes to a pipe, so without the flush a program waiting for this
    // line might not see it while the server runs.
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}
