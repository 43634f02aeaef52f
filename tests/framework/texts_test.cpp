#include <gtest/gtest.h>

#include "tests/framework/fixture.h"

namespace riddle::test {
namespace {

// A small text table, so the tests do not depend on the shipped texts.
const char* kTables = R"({
  "languageList": ["en", "da", "sv"],
  "defaultLanguage": "en",
  "languages": {
    "en": {"title": "Riddles", "only_en": "English only", "loading": "Loading"},
    "da": {"title": "Gåder", "loading": "Henter"},
    "sv": {"title": "Gåtor", "loading": "Laddar"}
  }
})";

struct Fixture {
    Harness h;
    Fixture() {
        const auto res = h.root / "res";
        writeAll(res / "content" / "content_textkeys.json", kTables);
        h.resourceDir = res.string();
    }
};

TEST(Texts, LookupFallsBackToTheKeyNeverToAnotherLanguage) {
    Fixture f;
    auto& app = f.h.start();
    ASSERT_EQ(app.language, "en");
    EXPECT_EQ(app.lang.get("title"), "Riddles");
    EXPECT_EQ(app.lang.get("no_such_key"), "no_such_key");
    EXPECT_EQ(app.lang.get(""), "No input");
    app.lang.set("da");
    EXPECT_EQ(app.lang.get("title"), "Gåder");
    EXPECT_EQ(app.lang.get("only_en"), "only_en");
    EXPECT_EQ(app.lang.get("no_such_key"), "no_such_key");
    EXPECT_EQ(app.lang.getList(), (std::vector<std::string>{"en", "da", "sv"}));
}

TEST(Texts, SetSwitchesAndStoresOnlyRealChanges) {
    Fixture f;
    f.h.releaseBuild = false;  // so the log line shows
    auto& app = f.h.start();
    f.h.log.clear();
    app.lang.set("da");
    EXPECT_EQ(app.language, "da");
    EXPECT_TRUE(f.h.logged("Language set to da"));
    EXPECT_NE(f.h.file("s.cfg").find("language=da\n"), std::string::npos);

    f.h.log.clear();
    std::filesystem::remove(f.h.documents / "s.cfg");
    for (const char* code : {"da", "de", ""}) app.lang.set(code);
    EXPECT_EQ(app.language, "da");
    EXPECT_TRUE(f.h.log.empty());
    EXPECT_FALSE(f.h.hasFile("s.cfg"));
}

TEST(Texts, StartLanguageByStoredChoiceThenDevice) {
    struct Case {
        const char* profile;
        const char* interfaceLanguage;
        const char* localeLanguage;
        const char* stored;  // nullptr: no stored choice
        const char* expected;
        const char* storedAfter;  // nullptr: nothing stored
    };
    const Case cases[] = {
        {"iphone5", "da", "da", "sv", "sv", "sv"},        // the stored choice wins
        {"iphone5", "da", "da", "de", "en", "de"},        // refused, and the device is not asked
        {"iphone5", "da", "en", nullptr, "da", "da"},     // iOS: the interface language
        {"iphone5", "en", "da", nullptr, "en", nullptr},  // ... not the locale
        {"iphone5", "de", "de", nullptr, "en", nullptr},  // no table: English, nothing stored
        {"iphone5", "en", "en", nullptr, "en", nullptr},  // English is in force already
        {"iphone5", "sv-SE", "sv", nullptr, "sv", "sv"},  // a region part is dropped
        {"ipad", "sv", "sv", nullptr, "sv", "sv"},
        {"android-phone", "en", "da", nullptr, "da", "da"},  // Android: the locale language
        {"android-phone", "da", "en", nullptr, "en", nullptr},
        {"android-tablet", "de", "sv", nullptr, "sv", "sv"},
        {"simulator", "da", "sv", nullptr, "sv", "sv"},  // a Mac takes the Android path
        {"iphone5", "da", "da", "", "da", "da"},         // an empty stored value counts as none
    };
    for (const auto& c : cases) {
        Fixture f;
        f.h.profile = testkit::profile(c.profile, c.interfaceLanguage, c.localeLanguage);
        if (c.stored) writeAll(f.h.documents / "s.cfg", std::string("language=") + c.stored + "\n");
        auto& app = f.h.start();
        const std::string where = std::string(c.profile) + " " + c.interfaceLanguage + "/" +
                                  c.localeLanguage + " stored " + (c.stored ? c.stored : "-");
        EXPECT_EQ(app.language, c.expected) << where;
        const std::string file = f.h.file("s.cfg");
        if (c.storedAfter)
            EXPECT_NE(file.find(std::string("language=") + c.storedAfter + "\n"), std::string::npos) << where;
        else
            EXPECT_EQ(file.find("language="), std::string::npos) << where;
        // Reading the absent key wrote the file once even when nothing was stored.
        EXPECT_TRUE(f.h.hasFile("s.cfg")) << where;
    }
}

TEST(Texts, ABrokenTableFileLeavesKeysShowing) {
    Harness h;
    const auto res = h.root / "res";
    writeAll(res / "content" / "content_textkeys.json", "{\"languages\": {\"en\": ");
    h.resourceDir = res.string();
    auto& app = h.start();
    EXPECT_EQ(app.language, "en");
    EXPECT_EQ(app.lang.get("title"), "title");
    EXPECT_EQ(app.lang.getList(), (std::vector<std::string>{"en", "da", "sv"}));
}

TEST(Texts, TheShippedTablesCoverTheThreeLanguages) {
    Harness h;
    auto& app = h.start();
    for (const char* code : {"en", "da", "sv"}) {
        ASSERT_TRUE(app.languages.count(code)) << code;
        EXPECT_NE(app.languages[code].count("title"), 0u) << code;
    }
}

}  // namespace
}  // namespace riddle::test
