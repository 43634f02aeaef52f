#pragma once

// A test build of the framework on a temporary documents directory, with small riddle
// content and text tables put in by hand.

#include <string>
#include <vector>

#include "devtools/k_debug.h"
#include "framework/app.h"
#include "tests/framework/fixture.h"

namespace riddle::test {

inline const std::string kDashes(46, '-');
inline const std::string kUnderscores(47, '_');

struct DebugHarness : Harness {
    DebugHarness() { releaseBuild = false; }

    // The framework's start-up (the tools load and arm their check), then a fixture in place
    // of the shipped content: one category per language, nothing in them yet.
    App& startWithFixture() {
        start();
        app->options.categories = {"en", "sv", "da"};
        app->contentMaster.clear();
        app->contentNames.clear();
        return *app;
    }
    void riddle(const std::string& lang, const std::string& key, RiddleEntry e) {
        app->contentMaster[lang].push_back(key);
        app->contentNames[lang][key] = std::move(e);
    }
    std::string report() const { return hasFile("DEBUG.txt") ? file("DEBUG.txt") : std::string(); }
    // The report's lines; the text begins with a line feed, so the first is empty.
    std::vector<std::string> reportLines() const {
        std::vector<std::string> out;
        std::string text = report(), line;
        for (char c : text) {
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        if (!line.empty()) out.push_back(line);
        return out;
    }
};

inline RiddleEntry good(const std::string& word) {
    return RiddleEntry{word, "What am I?", "abcdefghijklmnopqrst"};
}

}  // namespace riddle::test
