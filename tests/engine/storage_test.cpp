#include "engine/storage/storage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/files/files.h"

namespace fs = std::filesystem;
using engine::Storage;

namespace {

class StorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("storage_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = Storage::defaultPath(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
        return out;
    }

    fs::path dir_, file_;
};

TEST_F(StorageTest, BoxOperations) {
    Storage storage(file_);
    ASSERT_TRUE(storage.ok()) << storage.lastError();
    auto& box = storage.box("snd");
    EXPECT_EQ(&box, &storage.box("snd"));

    EXPECT_FALSE(box.retrieve("coins"));
    EXPECT_TRUE(box.store("coins", "100"));
    EXPECT_TRUE(box.store("coins", "120"));
    EXPECT_EQ(box.retrieve("coins").value_or(""), "120");

    EXPECT_FALSE(box.storeIfNew("coins", "5"));
    EXPECT_EQ(box.retrieve("coins").value_or(""), "120");
    EXPECT_TRUE(box.storeIfNew("bombs", "2"));
    EXPECT_EQ(box.retrieve("bombs").value_or(""), "2");

    EXPECT_TRUE(box.remove("bombs"));
    EXPECT_FALSE(box.retrieve("bombs"));
    EXPECT_TRUE(box.remove("never there"));

    // Boxes are separate, and clear touches only its own.
    storage.box("other").store("coins", "7");
    EXPECT_TRUE(box.clear());
    EXPECT_FALSE(box.retrieve("coins"));
    EXPECT_EQ(storage.box("other").retrieve("coins").value_or(""), "7");
    EXPECT_TRUE(box.keys().empty());
}

TEST_F(StorageTest, HostileKeysAndValuesAreOnlyData) {
    const std::string texts[] = {
        "'; DROP TABLE kv; --",
        "\" OR 1=1 --",
        std::string("nul\0inside", 10),
        "æøå ÆØÅ",
        "",
        "%s%n",
        "\xff\xfe",
    };
    {
        Storage storage(file_);
        auto& box = storage.box("x'); DELETE FROM kv; --");
        for (const auto& t : texts) EXPECT_TRUE(box.store(t, t + "|v"));
    }
    Storage storage(file_);
    auto& box = storage.box("x'); DELETE FROM kv; --");
    for (const auto& t : texts) EXPECT_EQ(box.retrieve(t).value_or("?"), t + "|v");
    EXPECT_EQ(box.keys().size(), std::size(texts));
    EXPECT_TRUE(storage.integrityCheck());
}

TEST_F(StorageTest, ChangesSurviveAReopen) {
    {
        Storage storage(file_);
        storage.box("snd").store("coins", "42");
        storage.box("snd").store("flag", "1");
        storage.box("snd").remove("flag");
    }
    Storage storage(file_);
    EXPECT_EQ(storage.box("snd").retrieve("coins").value_or(""), "42");
    EXPECT_FALSE(storage.box("snd").retrieve("flag"));
    EXPECT_TRUE(storage.movedAside().empty());
}

TEST_F(StorageTest, AFileThatIsNoDatabaseIsKeptAsideAndAFreshOneStarts) {
    ASSERT_TRUE(engine::writeFileAtomic(file_, std::string(5000, 'g')));
    Storage storage(file_);
    ASSERT_TRUE(storage.ok()) << storage.lastError();
    EXPECT_FALSE(storage.movedAside().empty());
    EXPECT_NE(storage.lastError().find("kept as"), std::string::npos);
    auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(engine::readFile(aside[0]).value_or(""), std::string(5000, 'g'));
    EXPECT_TRUE(storage.box("snd").store("coins", "1"));
    EXPECT_TRUE(storage.integrityCheck());
}

TEST_F(StorageTest, ADamagedDatabaseIsKeptAsideAndAFreshOneStarts) {
    {
        Storage storage(file_);
        for (int i = 0; i < 500; ++i)
            storage.box("snd").store("key" + std::to_string(i),
                                     std::string(300, static_cast<char>('a' + i % 26)));
    }  // closing the last connection folds the journal into the file
    ASSERT_FALSE(fs::exists(file_.string() + "-wal"));
    {
        std::fstream f(file_, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096 * 3);
        std::string junk(4096 * 4, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    Storage storage(file_);
    ASSERT_TRUE(storage.ok()) << storage.lastError();
    EXPECT_FALSE(storage.movedAside().empty());
    EXPECT_EQ(asideFiles().size(), 1u);
    EXPECT_FALSE(storage.box("snd").retrieve("key1"));
    EXPECT_TRUE(storage.box("snd").store("coins", "1"));
}

TEST_F(StorageTest, AnUnopenableFileFailsSoftlyAndMovesNothing) {
    Storage storage(dir_ / "no" / "such" / "dir" / "db.sqlite");
    EXPECT_FALSE(storage.ok());
    EXPECT_FALSE(storage.lastError().empty());
    EXPECT_FALSE(storage.box("snd").store("coins", "1"));
    EXPECT_FALSE(storage.box("snd").retrieve("coins"));
    EXPECT_TRUE(storage.movedAside().empty());
}

}  // namespace
