#include "shared/platform/files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <iterator>

namespace brenmoor::platform {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::size_t entries_in(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

TEST(AtomicWrite, CreatesAndReplaces) {
    TempDir dir;
    const auto target = dir / "launcher.json";
    write_file_atomically(target, "first");
    EXPECT_EQ(read_file(target), "first");
    write_file_atomically(target, "second, longer than the first");
    EXPECT_EQ(read_file(target), "second, longer than the first");
    write_file_atomically(target, "");
    EXPECT_EQ(read_file(target), "");
    EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(AtomicWrite, MissingFolderFailsAndLeavesNothing) {
    TempDir dir;
    EXPECT_THROW(write_file_atomically(dir / "absent" / "x.json", "data"), std::system_error);
    EXPECT_EQ(entries_in(dir.path()), 0u);
}

TEST(ReplacementFileTest, TheTargetChangesOnlyOnCommit) {
    TempDir dir;
    const auto target = dir / "Patch-Z.mpq";
    write_file(target, "installed");
    {
        ReplacementFile file(target);
        file.write("half of a ");
        EXPECT_EQ(read_file(target), "installed");
        // Dropped without commit, as when unpacking fails half-way.
    }
    EXPECT_EQ(read_file(target), "installed");
    EXPECT_EQ(entries_in(dir.path()), 1u);

    ReplacementFile file(target);
    file.write("new ");
    file.write("patch");
    file.commit(false);
    EXPECT_EQ(read_file(target), "new patch");
    EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(ReplacementFileTest, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
    TempDir dir;
    write_file(dir / "victim.dll", "precious");
    std::error_code error;
    std::filesystem::create_symlink(dir / "victim.dll", dir / "fmod.dll", error);
    if (error) {
        GTEST_SKIP() << "this system does not let tests make links";
    }
    ReplacementFile file(dir / "fmod.dll");
    file.write("library");
    file.commit(true);
    EXPECT_EQ(read_file(dir / "victim.dll"), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "fmod.dll"));
    EXPECT_EQ(read_file(dir / "fmod.dll"), "library");
}

TEST(ReplaceFile, MovesOverAnExistingFile) {
    TempDir dir;
    write_file(dir / "a.part", "fresh");
    write_file(dir / "a.zip", "stale");
    replace_file(dir / "a.part", dir / "a.zip");
    EXPECT_EQ(read_file(dir / "a.zip"), "fresh");
    EXPECT_FALSE(std::filesystem::exists(dir / "a.part"));
    EXPECT_THROW(replace_file(dir / "a.part", dir / "a.zip"), std::system_error);
}

TEST(PrivateFile, WrittenOnceAndNeverReplaced) {
    TempDir dir;
    const auto key = dir / "signing-key.pem";
    create_private_file(key, "secret");
    EXPECT_EQ(read_file(key), "secret");
    try {
        create_private_file(key, "another secret");
        FAIL() << "an existing file was replaced";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::file_exists);
    }
    EXPECT_EQ(read_file(key), "secret");
    EXPECT_THROW(create_private_file(dir / "absent" / "key.pem", "x"), std::system_error);
    EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(OpenFile, ErrorNamesThePath) {
    TempDir dir;
    try {
        open_file(dir / "nope.bin", "rb");
        FAIL() << "expected an error";
    } catch (const std::system_error& error) {
        EXPECT_NE(std::string(error.what()).find("nope.bin"), std::string::npos);
    }
}

} // namespace
} // namespace brenmoor::platform
