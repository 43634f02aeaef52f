/*
 * Turns one line of text into one JSON answer: handle() splits the line into words, takes the
 * first as the command's name and passes the rest to the handler stored under it. Handlers check
 * their arguments with number() and word(), which throw, and handle() turns the exception into an
 * error answer. The standard commands act on the runtime and lifecycle through captured pointers,
 * so both must outlive the registry.
 */
#include "engine/loop/control.h"

#include <cmath>
#include <stdexcept>

#include "engine/display/display_object.h"
#include "engine/input/input.h"
#include "engine/render/screenshot.h"
#include "engine/runtime.h"

namespace engine {

namespace {

// Scales by 100, rounds and scales back: 10.126 becomes 1013, then 10.13.
nlohmann::json round2(double v) {
    // Two decimals keep the tree readable; more is noise from the transforms.
    const double r = std::round(v * 100) / 100;
    // A small negative such as -0.001 rounds to -0.0, which equals 0 and is replaced so that the
    // JSON doesn't show "-0.0".
    return r == 0 ? 0.0 : r;
}

// Walks the tree depth first, one recursive call per level, so a parent's entry holds its
// children's complete entries.
nlohmann::json describe(const DisplayObject& o) {
    nlohmann::json j;
    j["type"] = o.typeName();
    j["name"] = o.name;
    // The static_cast relies on kind() matching the real class; a new class that reports Text or
    // Image must derive from it.
    if (o.kind() == DisplayObject::Kind::Text) j["text"] = static_cast<const Text&>(o).text();
    if (o.kind() == DisplayObject::Kind::Image) j["image"] = static_cast<const Image&>(o).path;
    const Rect b = o.contentBounds();
    // An object with no area gets null, so a reader can tell it from one with a zero-sized box at
    // the origin.
    if (b.empty)
        j["bounds"] = nullptr;
    else
        j["bounds"] = {{"xMin", round2(b.xMin)},
                       {"yMin", round2(b.yMin)},
                       {"xMax", round2(b.xMax)},
                       {"yMax", round2(b.yMax)}};
    j["alpha"] = round2(o.alpha);
    j["isVisible"] = o.isVisible;
    // Written only when true; a missing key means false.
    if (o.isHitTestable) j["isHitTestable"] = true;
    // A group without children still gets an empty array, while other objects have no "children"
    // key.
    if (auto* g = dynamic_cast<const Group*>(&o)) {
        nlohmann::json kids = nlohmann::json::array();
        for (const auto& c : g->children()) kids.push_back(describe(*c));
        j["children"] = std::move(kids);
    }
    return j;
}

// Sets "ok" last, so it overrides a key of that name in the extra fields.
nlohmann::json ok(nlohmann::json extra = nlohmann::json::object()) {
    extra["ok"] = true;
    return extra;
}

}  // namespace

nlohmann::json describeTree(const DisplayObject& root) {
    return describe(root);
}

void ControlRegistry::add(const std::string& name, Handler handler, std::string usage) {
    commands_[name] = Command{std::move(handler), std::move(usage)};
}

std::vector<std::string> ControlRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [n, c] : commands_) out.push_back(n);
    return out;
}

ControlRegistry::Args ControlRegistry::split(const std::string& line) {
    Args out;
    std::string cur;
    // inWord is kept apart from cur so that "" still counts as a word, though it adds no
    // characters.
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Tested before quotes and blanks, so an escaped one is taken literally, inside quotes
        // too. A backslash at the very end has nothing to escape and is kept as itself.
        if (c == '\\' && i + 1 < line.size()) {
            cur += line[++i];
            inWord = true;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (inWord) out.push_back(cur);
            cur.clear();
            inWord = false;
        } else {
            cur += c;
            inWord = true;
        }
    }
    if (inWord) out.push_back(cur);
    return out;
}

double ControlRegistry::number(const Args& args, std::size_t i, const char* what) {
    if (i >= args.size()) throw std::invalid_argument(std::string("missing ") + what);
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(args[i], &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stod stops at the first character it can't use: "12px" uses 2 of 4 and is refused. It also
    // parses "nan" and "inf", hence the finite test.
    if (used != args[i].size() || !std::isfinite(v))
        throw std::invalid_argument(std::string("not a number: ") + what);
    return v;
}

double ControlRegistry::number(const Args& args, std::size_t i, const char* what, double lo, double hi,
                               bool whole) {
    const double v = number(args, i, what);
    // Both ends are allowed. NaN would pass these comparisons, but the call above has already
    // refused it.
    if (v < lo || v > hi || (whole && v != std::floor(v)))
        throw std::invalid_argument(std::string(what) + " is out of range (" + std::to_string(lo) + " to " +
                                    std::to_string(hi) + (whole ? ", whole" : "") + ")");
    return v;
}

const std::string& ControlRegistry::word(const Args& args, std::size_t i, const char* what) {
    if (i >= args.size()) throw std::invalid_argument(std::string("missing ") + what);
    return args[i];
}

nlohmann::json ControlRegistry::handle(const std::string& line) {
    Args words = split(line);
    if (words.empty()) return {{"error", "empty command"}};
    // Copied, because the erase below overwrites the first word.
    const std::string name = words.front();
    words.erase(words.begin());
    auto it = commands_.find(name);
    if (it == commands_.end()) return {{"error", "unknown command: " + name}};
    // A copy: a handler may replace commands, its own included.
    const Command command = it->second;
    try {
        nlohmann::json answer = command.handler ? command.handler(words) : nlohmann::json::object();
        // A handler may return a bare value: 5 becomes {"ok": true, "result": 5}. An object goes
        // out as it is, without "ok" being added.
        if (!answer.is_object()) answer = ok({{"result", answer}});
        return answer;
    } catch (const std::exception& e) {
        nlohmann::json err = {{"error", e.what()}};
        if (!command.usage.empty()) err["usage"] = command.usage;
        return err;
    }
}

namespace {
// Far beyond any screen, well within what the touch code converts safely.
constexpr double kMaxCoordinate = 1e6;
// A year of virtual time in one step.
constexpr double kMaxAdvanceMs = 366.0 * 24 * 3600 * 1000;
}  // namespace

void addStandardCommands(ControlRegistry& reg, ControlContext ctx) {
    Runtime* rt = ctx.runtime;
    // ctx is a by-value copy, so the caller's context keeps its empty advance.
    if (!ctx.advance) ctx.advance = [rt](double ms) { rt->advance(ms); };
    auto advance = ctx.advance;

    reg.add(
        "tap",
        [rt](const ControlRegistry::Args& a) {
            const double x = ControlRegistry::number(a, 0, "X", -kMaxCoordinate, kMaxCoordinate),
                         y = ControlRegistry::number(a, 1, "Y", -kMaxCoordinate, kMaxCoordinate);
            // Two statements rather than one || expression, which would skip the Ended call once
            // Began was handled and leave the touch down.
            const bool began = rt->touch(TouchPhase::Began, x, y);
            const bool ended = rt->touch(TouchPhase::Ended, x, y);
            return ok({{"handled", began || ended}});
        },
        "tap X Y");
    reg.add(
        "touch",
        [rt](const ControlRegistry::Args& a) {
            const std::string& p = ControlRegistry::word(a, 0, "PHASE");
            TouchPhase phase;
            if (p == "began")
                phase = TouchPhase::Began;
            else if (p == "moved")
                phase = TouchPhase::Moved;
            else if (p == "ended")
                phase = TouchPhase::Ended;
            else if (p == "cancelled")
                phase = TouchPhase::Cancelled;
            else
                throw std::invalid_argument("PHASE is began, moved, ended or cancelled");
            const double x = ControlRegistry::number(a, 1, "X", -kMaxCoordinate, kMaxCoordinate),
                         y = ControlRegistry::number(a, 2, "Y", -kMaxCoordinate, kMaxCoordinate);
            // The limit of 1e6 keeps the cast within int. Without an ID the touch is number 0, the
            // one the mouse uses.
            const int id =
                a.size() > 3 ? static_cast<int>(ControlRegistry::number(a, 3, "ID", 0, 1e6, true)) : 0;
            return ok({{"handled", rt->touch(phase, x, y, id)}});
        },
        "touch began|moved|ended|cancelled X Y [ID]");
    reg.add(
        "key",
        [rt](const ControlRegistry::Args& a) {
            const std::string& name = ControlRegistry::word(a, 0, "NAME");
            if (a.size() > 1) {
                if (a[1] != "down" && a[1] != "up") throw std::invalid_argument("phase is down or up");
                return ok({{"handled", sendKey(*rt, name, a[1])}});
            }
            const bool down = sendKey(*rt, name, "down");
            const bool up = sendKey(*rt, name, "up");
            return ok({{"handled", down || up}});
        },
        "key NAME [down|up]");
    reg.add(
        "advance",
        [rt, advance](const ControlRegistry::Args& a) {
            const double ms = ControlRegistry::number(a, 0, "MS", 0, kMaxAdvanceMs);
            advance(ms);
            // Read after the advance, so the answer holds the new time.
            return ok({{"now", rt->now()}});
        },
        "advance MS");
    reg.add(
        "tree",
        [rt](const ControlRegistry::Args&) {
            return ok({{"tree", describeTree(rt->stage())}});
        },
        "tree");
    reg.add(
        "screenshot",
        [rt](const ControlRegistry::Args& a) {
            const std::string& file = ControlRegistry::word(a, 0, "FILE");
            std::string error;
            if (!saveScreenshot(*rt, file, &error)) throw std::runtime_error("screenshot failed: " + error);
            return ok({{"file", file}});
        },
        "screenshot FILE");
    Lifecycle* lc = ctx.lifecycle;
    reg.add(
        "suspend",
        [lc](const ControlRegistry::Args&) {
            // Without a lifecycle the command still succeeds and reports changed as false.
            return ok({{"changed", lc && lc->suspend()}});
        },
        "suspend");
    reg.add(
        "resume",
        [lc](const ControlRegistry::Args&) {
            return ok({{"changed", lc && lc->resume()}});
        },
        "resume");
    auto quit = ctx.quit;
    reg.add(
        "quit",
        [quit](const ControlRegistry::Args&) {
            // Runs before the answer is returned, so quit has to come back for the caller to get a
            // reply.
            if (quit) quit();
            return ok();
        },
        "quit");
    reg.add(
        "help",
        [&reg](const ControlRegistry::Args&) {
            // Names are read at each call, so commands added later are listed too. The reference
            // ties this handler to this registry object, which must stay where it is.
            return ok({{"commands", reg.names()}});
        },
        "help");
}

}  // namespace engine
