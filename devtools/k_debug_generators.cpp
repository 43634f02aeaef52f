/*
 * Turns content keys, translations and picture credits into text laid out as Lua-style tables, and
 * adds an unseen touch area that saves screenshots. Each generator fills a local ReportText line
 * by line, then hands its text to printToFile; all but generateContentFile also print it through
 * the app. The content generators start with heading, which leaves a brace open, so they must add
 * the closing one after their last entry. Tab-separated input goes through splitTabs and is padded
 * before fields are read by index.
 */
#include "devtools/k_debug_generators.h"

#include <filesystem>

#include "devtools/k_debug.h"
#include "devtools/report_text.h"
#include "engine/render/screenshot.h"
#include "framework/app.h"
#include "framework/k_general.h"

namespace riddle {

using debug_report::ReportText;

namespace {

constexpr int kFillerLetters = 20;

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

void heading(ReportText& r, const std::optional<std::string>& language) {
    // Without a language the placeholder is written as the table key, so the output keeps its
    // shape and the name can be filled in by hand.
    r.add("contentNames[" + inQuotes(language.value_or("INSERTLANGUAGEHERE")) + "] = {");
    r.add("");
}

// Tab-indented form: key, answer, filler letters.
void entryWithWord(App& app, ReportText& r, const std::optional<std::string>& language,
                   const std::string& key, const std::string& answer) {
    r.add("\t" + key + " = {");
    r.add("\t\tword = " + inQuotes(answer) + ",");
    r.add("\t\tletters = " + inQuotes(getRandomLetters(app, kFillerLetters, language.value_or(""))) + ",");
    r.add("\t},");
    r.add("");
}

// Splits at the first `maxSplits` tabs; later tabs stay inside the last field.
std::vector<std::string> splitTabs(std::string_view line, std::size_t maxSplits) {
    // The result holds between one and maxSplits + 1 fields, and an empty line gives one empty
    // field. With maxSplits 2, "a\tb\tc\td" gives "a", "b" and "c\td".
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() < maxSplits) {
        auto tab = line.find('\t', start);
        if (tab == std::string_view::npos) break;
        fields.emplace_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.emplace_back(line.substr(start));
    return fields;
}

}  // namespace

void generateContentFile(App& app, const std::optional<std::string>& language) {
    ReportText r;
    heading(r, language);
    for (const auto& category : app.options.categories) {
        r.add("\t-- " + makeUppercase(category));
        auto it = app.contentMaster.find(category);
        // The category's heading line is already written by now, so a category without content
        // still shows up in the output. Using find also avoids inserting an empty entry into
        // contentMaster.
        if (it == app.contentMaster.end()) continue;
        for (const auto& key : it->second) entryWithWord(app, r, language, key, key);
    }
    r.add("}");
    printToFile(app, r.text);
}

void generateContentFileLang222(App& app, const std::optional<std::string>& language,
                                const std::vector<std::string>& keys,
                                const std::vector<std::string>& answers) {
    ReportText r;
    heading(r, language);
    // Keys and answers pair up by index and the shorter list sets the end: three keys with two
    // answers give two entries.
    for (std::size_t i = 0; i < keys.size() && i < answers.size(); ++i)
        entryWithWord(app, r, language, keys[i], answers[i]);
    r.add("}");
    app.print(r.text);
    printToFile(app, r.text);
}

void generateContentFileLang(App& app, const std::optional<std::string>& language,
                             const std::vector<std::string>& lines) {
    ReportText r;
    heading(r, language);
    for (const auto& raw : lines) {
        std::string line;
        for (char c : raw)
            if (c != '[' && c != ']') line += c;
        // Key, answer, then the riddle and at most six further fields.
        auto f = splitTabs(line, 8);
        // Guarantees that f[1] and f[2] exist on short lines; missing fields come out as empty
        // quoted strings. Taking the maximum keeps longer lines from being cut.
        f.resize(std::max<std::size_t>(f.size(), 3));
        std::string riddle;
        // Fields from index 2 on are quoted one by one and joined: K, A, x, y gives riddle = "x",
        // "y".
        for (std::size_t i = 2; i < f.size(); ++i) riddle += (i > 2 ? ", " : "") + inQuotes(f[i]);
        r.add(f[0] + " = {");
        r.add("      word = " + inQuotes(f[1]) + ",");
        r.add("      riddle = " + riddle + ",");
        r.add("      letters= " + inQuotes(getRandomLetters(app, kFillerLetters, language.value_or(""))) +
              "},");
    }
    r.add("");
    r.add("}");
    app.print(r.text);
    printToFile(app, r.text);
}

void generateCreditsFile(App& app) {
    ReportText r;
    r.open("CREDITS FILE: ");
    for (const auto& line : debug_data::pictureCredits()) {
        auto f = splitTabs(line, 8);
        // One name plus four name/site pairs makes nine fields. Eight splits can't yield more, so
        // this only pads, and missing pairs are written with empty values.
        f.resize(9);
        std::string out = f[0] + " = { ";
        // Pair 0 reads f[1] and f[2], pair 3 reads f[7] and f[8]. Each later pass first closes the
        // pair before it; the last pair is closed after the loop.
        for (int pair = 0; pair < 4; ++pair) {
            if (pair > 0) out += "' },   ";
            out += "[" + std::to_string(pair + 1) + "] = { name = '" + f[1 + 2 * pair] + "', site = '" +
                   f[2 + 2 * pair];
        }
        out += "' },},";
        r.add(out);
    }
    r.close();
    app.print(r.text);
    printToFile(app, r.text);
}

engine::ObjectPtr createScreenShotButton(App& app) {
    auto area = engine::newRect(&app.runtime.stage(), app.cx, 25, 100, 50);
    area->name = "screenShotButton";
    area->isVisible = false;
    area->isHitTestable = true;
    // The listener holds app by reference, so app must outlive the returned object.
    area->addTouchListener([&app](const engine::TouchEvent& e) {
        if (e.phase != engine::TouchPhase::Ended) return true;
        auto& state = debugTools(app);
        // The counter goes up before the save is tried, so a failed save still uses up its number:
        // a count of 4 leads to screenshot_5.png.
        const std::string name = "screenshots/screenshot_" + std::to_string(++state.screenshots) + ".png";
        const std::string path = app.files.path(name, engine::BaseDir::Documents);
        std::error_code ec;
        // Passing ec makes a failure to create the folder return instead of throw; a folder that
        // already exists is no error.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        std::string error;
        // Saved straight to the file: no copy of the capture is left on screen.
        if (engine::saveScreenshot(app.runtime, path, &error))
            app.print("Screenshot saved: " + name);
        else
            app.print("Screenshot failed: " + error);
        return true;
    });
    return area;
}

}  // namespace riddle
