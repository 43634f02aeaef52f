/*
 * Checks the riddle content, pictures, credits and text tables for gaps and files the results as
 * plain-text reports. Each check fills a ReportText while it walks the categories or languages
 * held in App, then passes it to finish, which closes it, prints it and appends it to the debug
 * file. Because reports only append, load deletes the old file first and schedules releaseCheck
 * afterwards; a check run in between lands in the same file. The picture, credit and double checks
 * run only when called directly.
 */
#include "devtools/k_debug.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>

#include "devtools/report_text.h"
#include "engine/files/files.h"
#include "engine/system/utf8.h"
#include "framework/app.h"

namespace riddle {

using debug_report::ReportText;

namespace {

// The keyboard has 14 tiles; spaces are pre-filled and take none.
constexpr std::size_t kMaxAnswerLength = 14;
// Filler strings hold 20 letters; one of 12 bytes or fewer is flagged as too short.
constexpr std::size_t kShortLetterBytes = 12;

// The report must be closed before its text is read, as both the console and the file get the
// finished text.
void finish(App& app, ReportText& r) {
    r.close();
    app.print(r.text);
    printToFile(app, r.text);
}

std::string joinEach(const std::vector<std::string>& names) {
    std::string line;
    for (const auto& n : names) line += n + ", ";
    return line;
}

// Returns a reference, so an unknown category needs the static empty vector; a local one would be
// gone by the time the caller loops over it. Such a category is reported as 0 keys.
const std::vector<std::string>& keysOf(App& app, const std::string& category) {
    static const std::vector<std::string> none;
    auto it = app.contentMaster.find(category);
    return it == app.contentMaster.end() ? none : it->second;
}

void addKeyList(ReportText& r, const char* heading, const std::vector<std::string>& keys) {
    r.add(heading);
    for (const auto& k : keys) r.add(k);
    r.add("");
}

}  // namespace

// The reference is good only while app.debugTools keeps this object. load puts a new one in its
// place, so fetch it again instead of keeping it.
DebugTools& debugTools(App& app) {
    if (!app.debugTools) app.debugTools = std::make_shared<DebugTools>();
    return *app.debugTools;
}

void printToFile(App& app, std::string_view text) {
    const std::string path = app.files.path(kDebugFile, engine::BaseDir::Documents);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) {
        app.print("Could not open " + std::string(kDebugFile) + " for appending");
        return;
    }
    out << text << '\n';
    // Closing before the test matters: the stream buffers, so a full disk may show up only when
    // the last bytes are flushed here.
    out.close();
    if (!out) app.print("Could not write " + std::string(kDebugFile));
}

void releaseCheck(App& app) {
    checkContent(app, "en");
    checkContent(app, "da");
    checkContent(app, "sv");
    testTextKeys(app);
}

void checkContent(App& app, const std::optional<std::string>& language) {
    ReportText r;
    r.open("Debug report: " + language.value_or("en"));
    for (const auto& category : app.options.categories) {
        // A category is checked only if its name equals the language code, so "en" reads the keys
        // listed under the category "en". Without a language each category is skipped.
        if (!language || category != *language) continue;
        r.add("CATEGORY: " + category);
        r.add("");

        const auto& keys = keysOf(app, category);
        const RiddleTable* entries = nullptr;
        if (auto it = app.contentNames.find(*language); it != app.contentNames.end()) entries = &it->second;
        const std::size_t n = keys.size();
        std::size_t words = 0, riddles = 0, letterSets = 0, problems = 0;
        std::vector<std::string> wordProblems, riddleProblems, letterProblems;

        for (const auto& key : keys) {
            // Stays null when the language has no table or the table lacks the key. Such a key
            // then counts as three problems: no word, no riddle, no letters.
            const RiddleEntry* e = nullptr;
            if (entries) e = entries->find(key);
            const bool hasWord = e && e->hasWord;

            if (hasWord) {
                // Only spaces are dropped, so a hyphen or an apostrophe still counts towards the
                // 14 tiles.
                std::string bare;
                for (char c : e->word)
                    if (c != ' ') bare += c;
                const std::size_t length = engine::utf8Length(bare);
                if (length > kMaxAnswerLength || length == 0) {
                    r.add(e->word);
                    ++words;  // counted again below: the summary shows such answers twice
                    ++problems;
                    wordProblems.push_back(key);
                }
            }
            if (hasWord) {
                ++words;
            } else {
                ++problems;
                wordProblems.push_back(key);
            }
            if (e && e->hasRiddle) {
                ++riddles;
            } else {
                ++problems;
                riddleProblems.push_back(key);
            }
            // Bytes, not letters: "å" counts two.
            if (e && e->letters.size() > kShortLetterBytes) {
                ++letterSets;
            } else {
                ++problems;
                letterProblems.push_back(key);
            }
        }

        if (problems > 0) {
            r.add("******* PROBLEM FOUND *******");
            r.add("");
        }
        if (words != n) addKeyList(r, "Missing words:", wordProblems);
        if (riddles != n) addKeyList(r, "Missing hints:", riddleProblems);
        if (letterSets != n) addKeyList(r, "Words with not enough letters:", letterProblems);
        r.add("Content: " + std::to_string(words) + "/" + std::to_string(n) +
              " (Letter combos: " + std::to_string(letterSets) + "/" + std::to_string(n) + ")");
        r.add("Problems found: " + std::to_string(problems));
        r.add(std::string(47, '_'));
        r.add("");
    }
    finish(app, r);
}

void testTextKeys(App& app) {
    ReportText r;
    r.open("TEXTKEYS: ");
    // English is the yardstick. If it has no table this list stays empty and each language reports
    // 0 problems; a language without a table of its own lacks every English key.
    std::vector<std::string> englishKeys;
    if (auto en = app.languages.find("en"); en != app.languages.end())
        for (const auto& [key, text] : en->second) englishKeys.push_back(key);

    for (const auto& code : app.languageList) {
        r.add(code + ": ");
        const auto table = app.languages.find(code);
        std::vector<std::string> missing;
        for (const auto& key : englishKeys)
            if (table == app.languages.end() || !table->second.count(key)) missing.push_back(key);
        r.add("Problems: " + std::to_string(missing.size()));
        r.add(joinEach(missing));
        r.add("");
    }
    finish(app, r);
}

// A section per category: how many of its keys pass `present`, then the ones that do not.
void checkEachKey(App& app, const char* title,
                  const std::function<bool(const std::string& category, const std::string& key)>& present) {
    // The two callers differ only in `present`, which runs once per key and before this function
    // returns, so it may capture locals by reference.
    ReportText r;
    r.open(title);
    for (const auto& category : app.options.categories) {
        r.add("Category: " + category);
        const auto& keys = keysOf(app, category);
        std::size_t found = 0;
        std::vector<std::string> missing;
        for (const auto& key : keys) {
            if (present(category, key))
                ++found;
            else
                missing.push_back(key + "_1");
        }
        r.add(std::to_string(found) + "/" + std::to_string(keys.size()) + " files found!");
        if (!missing.empty()) {
            r.add("Missing:");
            r.add(joinEach(missing));
        }
        r.add("");
    }
    finish(app, r);
}

void checkImages(App& app) {
    checkEachKey(app, "Image report: ", [&app](const std::string& category, const std::string& key) {
        app.print("Checking file: " + key + " - 1");
        // Riddle pictures may lie in the resource root's content/ folder or under assets/.
        const std::string file =
            app.files.path("content/" + category + "/" + key + ".png", engine::BaseDir::Resource);
        // An empty path means the file was not found and counts as missing without a load attempt.
        // A picture that does load is put on the stage, so it is removed again at once.
        auto img = file.empty() ? nullptr : app.runtime.newImage(&app.runtime.stage(), file, 20, 20);
        if (!img) return false;
        img->removeSelf();
        return true;
    });
}

void checkCredits(App& app) {
    // Only the first credit of each key is checked, so the total is one per key.
    const auto& credits = debugTools(app).contentCredits;
    checkEachKey(app, "Credits: ", [&credits](const std::string&, const std::string& key) {
        auto it = credits.find(key);
        return it != credits.end() && !it->second.empty() && it->second.front().name &&
               it->second.front().site;
    });
}

void checkForDoubles(App& app) {
    ReportText r;
    r.open("Doubles: ");
    // Shared by all categories, so a key in two different ones is reported too. A key listed three
    // times gives two lines, as the first meeting is silent.
    std::set<std::string> met;
    for (const auto& category : app.options.categories) {
        r.add("Category: " + category);
        for (const auto& key : keysOf(app, category))
            if (!met.insert(key).second) r.add("DOUBLE FOUND: " + key);
        r.add("");
    }
    finish(app, r);
}

namespace k_debug {

void load(App& app) {
    app.print(std::string(42, '-'));
    app.print("DEBUG LOADED");
    app.print(std::string(42, '-'));

    const std::string path = app.files.path(kDebugFile, engine::BaseDir::Documents);
    // This must come before the first report, or the new run would be appended to the last one. A
    // missing file is normal on a first run, so failure is only printed.
    if (std::remove(path.c_str()) == 0)
        app.print("file removed");
    else
        app.print(std::string("file does not exist: ") + std::strerror(errno));

    // Resets the draw counter to 1 and drops credits filled in earlier. The timer below holds
    // `app` by reference, so the App must still exist when it fires.
    app.debugTools = std::make_shared<DebugTools>();
    // The content and the texts exist by the time this fires: start-up runs to its end first.
    app.time.performWithDelay(500, [&app] { releaseCheck(app); });
}

}  // namespace k_debug

}  // namespace riddle
