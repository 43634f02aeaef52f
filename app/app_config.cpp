/*
 * Turns the argument list into an AppConfig in one left-to-right pass that stops at the first bad
 * argument, and holds the usage text that goes with it. Defaults go in first, options overwrite
 * them, and the documents and temporary folders are settled after the loop, once it is known
 * whether a documents folder was named. A bad argument comes back as nullopt plus a message, which
 * main prints with the usage text before it exits with status 2. A help request comes back as a
 * config, so the caller has to look at wantsHelp before using the result.
 */
#include "app/app_config.h"

#include <cctype>
#include <cmath>
#include <filesystem>

#include "engine/files/files.h"

const char* usageText() {
    return "usage: riddle [--device NAME] [--headless] [--documents DIR] [--resources DIR]\n"
           "              [--screenshot FILE --after MS] [--control] [--release | --test-build]\n"
           "              [--test-scene] [--stats FILE] [--report-frames] [--accelerated]\n"
           "              [--notification FILE] [--seed N]\n"
           "  --device NAME      iphone5 (default), iphone4, ipad, ipad-retina, android-phone,\n"
           "                     android-tablet, simulator\n"
           "  --headless         no window; time only moves by --after or the control channel\n"
           "  --screenshot FILE  run headless for --after MS of virtual time, write a PNG, exit\n"
           "  --control          read commands from stdin, answer each with one JSON line\n"
           "                     (tap X Y, touch PHASE X Y, key NAME, advance MS, tree,\n"
           "                     screenshot FILE, suspend, resume, quit, help)\n"
           "  --notification FILE  start as if opened from the notification in FILE (JSON:\n"
           "                     type remote|local|remoteRegistration, alert, custom, token)\n"
           "  --seed N           seed of the random draws (sparkles, letter order, ...); a headless\n"
           "                     run without it uses a fixed one, a window run a random one\n"
           "In the window: F5 suspends and resumes, Escape is the back key, F1 the menu key.\n";
}

std::optional<AppConfig> parseCommandLine(const std::vector<std::string>& args, std::string* error,
                                          bool* wantsHelp) {
    AppConfig cfg;
    cfg.args = args;
    cfg.resourceDir = RIDDLE_RESOURCE_DIR;
    cfg.profile = engine::deviceProfiles().front();
    // The caller may pass no error string; nullopt alone then reports the failure.
    auto fail = [&](std::string msg) -> std::optional<AppConfig> {
        if (error) *error = std::move(msg);
        return std::nullopt;
    };
    // args[0] is the program itself, so the scan starts at 1. An option simply overwrites its
    // field, so the last one wins: --release --test-build leaves release at false.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Returns the argument after the current one and moves i onto it, so the loop's own ++i
        // steps past both. A missing or empty value gives nullptr and leaves i alone.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size() || args[i + 1].empty()) return nullptr;
            (void)what;
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            // Leaves before the folder defaults below are filled in, and without looking at later
            // arguments. A bad argument before --help still fails first.
            if (wantsHelp) *wantsHelp = true;
            return cfg;
        } else if (a == "--device") {
            const std::string* v = value("NAME");
            if (!v) return fail("--device needs a NAME");
            const engine::DeviceProfile* p = engine::findDeviceProfile(*v);
            if (!p) {
                std::string names;
                for (const auto& d : engine::deviceProfiles()) names += (names.empty() ? "" : ", ") + d.name;
                return fail("unknown device \"" + *v + "\"; known: " + names);
            }
            cfg.profile = *p;
        } else if (a == "--headless") {
            cfg.headless = true;
        } else if (a == "--documents") {
            const std::string* v = value("DIR");
            if (!v) return fail("--documents needs a DIR");
            cfg.documentsDir = *v;
        } else if (a == "--resources") {
            const std::string* v = value("DIR");
            if (!v) return fail("--resources needs a DIR");
            cfg.resourceDir = *v;
        } else if (a == "--screenshot") {
            const std::string* v = value("FILE");
            if (!v) return fail("--screenshot needs a FILE");
            cfg.screenshotFile = *v;
            cfg.headless = true;
        } else if (a == "--after") {
            const std::string* v = value("MS");
            if (!v) return fail("--after needs MS");
            std::size_t used = 0;
            double ms = -1;
            try {
                ms = std::stod(*v, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // used is how many characters stod consumed, so "250ms" (3 of 5) is refused. stod also
            // accepts "inf" and "nan", which isfinite turns away; text it cannot read at all
            // throws and leaves used at 0.
            if (used != v->size() || !std::isfinite(ms) || ms < 0)
                return fail("--after needs a number of ms >= 0");
            cfg.afterMs = ms;
        } else if (a == "--control") {
            cfg.controlMode = true;
        } else if (a == "--release") {
            cfg.release = true;
        } else if (a == "--test-build") {
            cfg.release = false;
        } else if (a == "--test-scene") {
            cfg.testScene = true;
        } else if (a == "--stats") {
            const std::string* v = value("FILE");
            if (!v) return fail("--stats needs a FILE");
            cfg.statsFile = *v;
        } else if (a == "--report-frames") {
            cfg.reportFrames = true;
        } else if (a == "--accelerated") {
            cfg.accelerated = true;
        } else if (a == "--notification") {
            const std::string* v = value("FILE");
            if (!v) return fail("--notification needs a FILE");
            cfg.notificationFile = *v;
        } else if (a == "--seed") {
            const std::string* v = value("N");
            std::size_t used = 0;
            unsigned long long n = 0;
            try {
                // stoull would skip leading blanks and accept a minus sign, wrapping the value
                // round, so the first character has to be a digit.
                if (v && !v->empty() && std::isdigit(static_cast<unsigned char>(v->front())))
                    n = std::stoull(*v, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // The limit is the largest 32-bit value, so the cast below loses nothing. A missing N
            // leaves used at 0 and gets the same message as a malformed one.
            if (!v || used == 0 || used != v->size() || n > 0xffffffffull)
                return fail("--seed needs a whole number from 0 to 4294967295");
            cfg.seed = static_cast<std::uint32_t>(n);
        } else {
            return fail("unknown argument \"" + a + "\"");
        }
    }
    if (cfg.documentsDir.empty()) cfg.documentsDir = engine::defaultDocumentsDir("riddle").string();
    // A relative folder would be read against the resource folder wherever a path is resolved.
    {
        std::error_code ec;
        // Works on the text of the path and the current folder: started in /work, saves/../docs
        // becomes /work/docs. If the absolute path cannot be formed, the folder stays as it was
        // given.
        const auto absolute = std::filesystem::absolute(cfg.documentsDir, ec);
        if (!ec) cfg.documentsDir = absolute.lexically_normal().string();
    }
    cfg.temporaryDir = engine::defaultTemporaryDir("riddle").string();
    return cfg;
}
