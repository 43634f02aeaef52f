#include "app/app_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Paths are resolved against the resource folder later on: the documents folder must already
// be absolute when the command line has been read, however it was given.
TEST(AppConfig, TheDocumentsFolderIsAlwaysAbsolute) {
    const fs::path cwd = fs::current_path();
    struct Case {
        std::vector<std::string> args;
        fs::path expected;  // empty: only absolute
    };
    const Case cases[] = {
        {{"riddle", "--documents", "docs"}, cwd / "docs"},
        {{"riddle", "--documents", "./a/../docs/"}, cwd / "docs/"},
        {{"riddle", "--documents", "/tmp/riddle-docs"}, "/tmp/riddle-docs"},
        {{"riddle"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::string error;
        const auto cfg = parseCommandLine(c.args, &error);
        ASSERT_TRUE(cfg) << error;
        EXPECT_TRUE(fs::path(cfg->documentsDir).is_absolute()) << cfg->documentsDir;
        if (!c.expected.empty()) {
            EXPECT_EQ(fs::path(cfg->documentsDir), c.expected.lexically_normal());
        }
    }
}

}  // namespace
