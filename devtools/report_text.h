#pragma once

// The text of one report: each line goes in with a line feed in front of it, so the text
// begins with an empty line.

#include <string>
#include <string_view>

namespace riddle::debug_report {

struct ReportText {
    std::string text;
    void add(std::string_view line) {
        text += '\n';
        text += line;
    }
    // The frame's rules differ by one on purpose: 46 hyphens, 47 underscores.
    void open(std::string_view title) {
        add(std::string(46, '-'));
        add(title);
        add(std::string(47, '_'));
        add("");
    }
    void close() { add(std::string(46, '-')); }
};

}  // namespace riddle::debug_report
