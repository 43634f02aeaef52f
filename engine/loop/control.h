#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class DisplayObject;
class Lifecycle;
class Runtime;

// The whole display tree as JSON: type, name, text (texts), image (pictures), bounds in content
// coordinates, alpha, visibility, hit-testability, children.
nlohmann::json describeTree(const DisplayObject& root);

// Commands of the --control channel: one line in ("name arg arg ..."), one JSON object out.
// Later parts of the program add their own commands with add().
class ControlRegistry {
  public:
    using Args = std::vector<std::string>;  // the words after the command's name
    using Handler = std::function<nlohmann::json(const Args&)>;

    // Replaces a command of the same name.
    void add(const std::string& name, Handler handler, std::string usage = {});
    bool has(const std::string& name) const { return commands_.count(name) != 0; }
    std::vector<std::string> names() const;
    // Never throws: an unknown command, bad arguments or a failing handler give {"error": ...}.
    nlohmann::json handle(const std::string& line);

    // Splits a line into words; double quotes group words ("a b"), backslash escapes.
    static Args split(const std::string& line);
    // Argument helpers for handlers: they throw std::invalid_argument with a readable message.
    static double number(const Args& args, std::size_t i, const char* what);
    // A number within [lo, hi]; `whole` also refuses a fraction. Anything else is an error
    // answer, never a conversion out of range.
    static double number(const Args& args, std::size_t i, const char* what, double lo, double hi,
                         bool whole = false);
    static const std::string& word(const Args& args, std::size_t i, const char* what);

  private:
    struct Command {
        Handler handler;
        std::string usage;
    };
    std::map<std::string, Command> commands_;
};

// What the standard commands act on. `advance` defaults to the runtime's own clock; the window
// loop passes its skip. `quit` is called by the "quit" command.
struct ControlContext {
    Runtime* runtime = nullptr;
    Lifecycle* lifecycle = nullptr;
    std::function<void(double)> advance;
    std::function<void()> quit;
};

// tap X Y, touch PHASE X Y [ID], key NAME [down|up], advance MS, tree, screenshot FILE,
// suspend, resume, quit, help.
void addStandardCommands(ControlRegistry& registry, ControlContext context);

}  // namespace engine
