#include "shared/platform/files.h"
#include "tests/support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace brenmoor::platform {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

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
