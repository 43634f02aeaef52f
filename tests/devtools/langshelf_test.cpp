/*
 * Tests how Langshelf loads its languages from resource files, looks up texts and chooses the
 * current language. Each test writes its own localisation files through ShelfHarness, starts the
 * app, builds a shelf on it and calls initiate, before which the shelf knows no languages. The
 * choice lives in three places that the tests compare: the shelf, app.language and the stored
 * "language" property. They can differ on purpose, since falling back to the default leaves the
 * stored value alone.
 */
#include "framework/langshelf.h"

#include <gtest/gtest.h>

#include "tests/framework/fixture.h"

namespace riddle::test {
namespace {

// An app whose resources hold only the localisation files given.
struct ShelfHarness : Harness {
    // The names are paths relative to the resource directory. Files and directory are set up in
    // the constructor, so they are in place before start is called.
    explicit ShelfHarness(const std::map<std::string, std::string>& files) {
        releaseBuild = false;  // keeps the log on
        resourceDir = (root / "resources").string();
        std::filesystem::create_directories(resourceDir);
        for (const auto& [name, text] : files) writeAll(std::filesystem::path(resourceDir) / name, text);
    }
    // A property that was never set reads as an empty string, which lets the tables below write ""
    // for "nothing stored". The app must have been started.
    std::string storedLanguage() {
        return app->propertyBag.getProperty("language").isNil()
                   ? ""
                   : app->propertyBag.getProperty("language").text();
    }
};

// Four languages are listed but just en and da can be loaded: de has no file and the one for sv
// does not decode.
const std::map<std::string, std::string> kFiles = {
    {"language.txt", R"({"languages": ["en", "de", "da", "sv"], "default": "en"})"},
    {"languages/en.txt", R"({"hello": "Hello", "bye": "Goodbye"})"},
    {"languages/da.txt", R"({"hello": "Hej"})"},
    {"languages/sv.txt", R"({"hello": "Hej" )"},  // broken: skipped
};

TEST(Langshelf, LoadsTheLanguagesWhoseFilesDecode) {
    ShelfHarness h(kFiles);
    auto& app = h.start();
    Langshelf shelf(app);
    EXPECT_TRUE(shelf.getAllLanguages().empty());
    shelf.initiate();
    // The supported names are the languages actually loaded, in the order of the settings file;
    // getAllLanguages gives the full list, loaded or not.
    EXPECT_EQ(shelf.getSupportedLanguageNames(), (std::vector<std::string>{"en", "da"}));
    EXPECT_EQ(shelf.getAllLanguages(), (std::vector<std::string>{"en", "de", "da", "sv"}));
    ASSERT_TRUE(shelf.getLanguage("da"));
    EXPECT_EQ(shelf.getLanguage("da")->at("hello"), "Hej");
    EXPECT_FALSE(shelf.getLanguage("sv"));
    EXPECT_EQ(shelf.getCurrentLanguageName(), "en");
    EXPECT_EQ(shelf.getCurrentLanguage(), shelf.getLanguage("en"));
}

// There are two kinds of miss. Without a usable language the result is empty and a line is logged;
// with a language that merely lacks the key it is a single space.
TEST(Langshelf, LooksUpTextsInTheCurrentOrANamedLanguage) {
    ShelfHarness h(kFiles);
    auto& app = h.start();
    Langshelf shelf(app);
    EXPECT_EQ(shelf.getString("hello"), std::nullopt);
    EXPECT_TRUE(h.logged("Langshelf: Current language not set via langshelf:setCurrentLanguage(name)"));

    shelf.initiate();
    EXPECT_EQ(shelf.getString("hello"), "Hello");
    EXPECT_EQ(shelf.getString("missing"), " ");  // a space, not the key
    EXPECT_EQ(shelf.getString("hello", "da"), "Hej");
    EXPECT_EQ(shelf.getString("bye", "da"), " ");
    EXPECT_EQ(shelf.getString("hello", "sv"), std::nullopt);
    EXPECT_TRUE(h.logged("Langshelf: Language not supported: sv"));
}

TEST(Langshelf, ALoadedLanguageIsStoredAnUnknownOneFallsBackToTheDefault) {
    ShelfHarness h(kFiles);
    auto& app = h.start();
    Langshelf shelf(app);
    shelf.initiate();

    shelf.setCurrentLanguage("da");
    EXPECT_EQ(shelf.getCurrentLanguageName(), "da");
    EXPECT_EQ(app.language, "da");
    EXPECT_NE(h.file("s.cfg").find("language=da"), std::string::npos) << h.file("s.cfg");

    // Falling back changes the shelf and app.language to en, but da stays stored, both in the
    // property and in s.cfg.
    shelf.setCurrentLanguage("xx");
    EXPECT_TRUE(h.logged("Langshelf: Language not found: xx"));
    EXPECT_EQ(shelf.getCurrentLanguageName(), "en");
    EXPECT_EQ(app.language, "en");
    EXPECT_EQ(shelf.getString("hello"), "Hello");
    EXPECT_EQ(h.storedLanguage(), "da");
    EXPECT_NE(h.file("s.cfg").find("language=da"), std::string::npos);
}

// A stored code takes precedence even when its file cannot be loaded: in the last case sv leads to
// the default en, although the device's da is available. Device codes are cut to their language
// part, so "da-DK" and "da_DK.UTF-8" both give da. A device language is stored if it could be
// loaded; the default is not.
TEST(Langshelf, TheStartLanguageIsTheStoredChoiceElseTheDevices) {
    struct Case {
        const char* name;
        const char* profile;
        const char* interfaceLanguage;
        const char* localeLanguage;
        const char* stored;  // "" for none
        const char* current;
        const char* storedAfter;
    } cases[] = {
        {"stored choice wins", "iphone5", "en", "en", "da", "da", "da"},
        {"iOS: interface language", "iphone5", "da-DK", "en", "", "da", "da"},
        {"Android: locale language", "android-phone", "en", "da_DK.UTF-8", "", "da", "da"},
        {"a device language without a file", "iphone5", "de", "de", "", "en", ""},
        {"a stored code without a file", "iphone5", "da", "da", "sv", "en", "sv"},
    };
    for (const auto& c : cases) {
        ShelfHarness h(kFiles);
        h.profile = testkit::profile(c.profile, c.interfaceLanguage, c.localeLanguage);
        h.start();
        // Has to happen before initiate, which reads the property. With "" it is left unset rather
        // than set to an empty text.
        if (*c.stored) h.app->propertyBag.setProperty("language", std::string(c.stored));
        Langshelf shelf(*h.app);
        shelf.initiate();
        EXPECT_EQ(shelf.getCurrentLanguageName(), c.current) << c.name;
        EXPECT_EQ(h.app->language, c.current) << c.name;
        EXPECT_EQ(h.storedLanguage(), c.storedAfter) << c.name;
    }
}

TEST(Langshelf, WithoutAReadableSettingsFileThereIsNothingToChoose) {
    // In turn: no settings file at all, one that does not decode, and valid JSON of the wrong
    // shape. The en file is there each time but is not loaded, because no settings name it.
    for (const char* settings : {"", "not json", R"(["en"])"}) {
        std::map<std::string, std::string> files = {{"languages/en.txt", R"({"hello": "Hello"})"}};
        if (*settings) files["language.txt"] = settings;
        ShelfHarness h(files);
        Langshelf shelf(h.start());
        shelf.initiate();
        EXPECT_TRUE(shelf.getSupportedLanguageNames().empty()) << settings;
        EXPECT_TRUE(shelf.getAllLanguages().empty()) << settings;
        EXPECT_EQ(shelf.getString("hello"), std::nullopt) << settings;
        EXPECT_FALSE(shelf.getCurrentLanguage()) << settings;
    }
}

TEST(Langshelf, LanguageCodesCannotReachOutsideTheResources) {
    ShelfHarness h({{"language.txt", R"({"languages": ["../../secret", "en"], "default": "en"})"},
                    {"languages/en.txt", R"({"hello": "Hello"})"}});
    // Seen from resources/languages, the listed code leads to exactly this file. It exists and
    // decodes, so the language can be absent only because the code itself was refused.
    writeAll(h.root / "secret.txt", R"({"hello": "leaked"})");
    Langshelf shelf(h.start());
    shelf.initiate();
    EXPECT_EQ(shelf.getSupportedLanguageNames(), (std::vector<std::string>{"en"}));
}

}  // namespace
}  // namespace riddle::test
