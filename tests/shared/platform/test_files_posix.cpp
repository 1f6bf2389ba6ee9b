#include "shared/platform/files.h"
#include "tests/support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

namespace brenmoor::platform {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

TEST(PrivateFile, OnlyTheOwnerMayReadItWhateverTheUmask) {
    TempDir dir;
    const mode_t previous = ::umask(0); // the most permissive umask there is
    create_private_file(dir / "key.pem", "secret");
    ::umask(previous);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "key.pem").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(PrivateFile, RefusesADanglingLinkInsteadOfWritingThroughIt) {
    TempDir dir;
    std::filesystem::create_symlink(dir / "elsewhere.pem", dir / "key.pem");
    EXPECT_THROW(create_private_file(dir / "key.pem", "secret"), std::system_error);
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.pem"));
}

TEST(AtomicWrite, ReplacesAFileThatIsOpenForReading) {
    TempDir dir;
    const auto target = dir / "md5.txt";
    write_file(target, "old content");
    std::ifstream reader(target, std::ios::binary);
    ASSERT_TRUE(reader.good());

    write_file_atomically(target, "new content");

    EXPECT_EQ(read_file(target), "new content");
    // The reader still sees the whole old file, never a mixture.
    const std::string seen((std::istreambuf_iterator<char>(reader)),
                           std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, "old content");
}

} // namespace
} // namespace brenmoor::platform
