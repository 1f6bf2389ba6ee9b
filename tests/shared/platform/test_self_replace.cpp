#include "shared/platform/encoding.h"
#include "shared/platform/self_replace.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::platform {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

TEST(MoveFile, ReplacesTheTargetAndLeavesNothingBehind) {
    TempDir dir;
    const fs::path folder = dir / path_from_utf8("J\xC3\xB6ns 100%");
    write_file(folder / "new", "fresh");
    write_file(folder / "current", "old");

    move_file(folder / "new", folder / "current");

    EXPECT_EQ(read_file(folder / "current"), "fresh");
    EXPECT_FALSE(fs::exists(folder / "new"));
    move_file(folder / "current", folder / "aside"); // to a name that is free
    EXPECT_EQ(read_file(folder / "aside"), "fresh");
}

TEST(MoveFile, ARefusedMoveChangesNothingAndNamesTheFile) {
    TempDir dir;
    write_file(dir / "current", "old");
    try {
        move_file(dir / "missing", dir / "current");
        ADD_FAILURE() << "moved a file that is not there";
    } catch (const std::system_error& error) {
        EXPECT_NE(std::string(error.what()).find(path_to_utf8(dir / "missing")), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(read_file(dir / "current"), "old");
    EXPECT_THROW(move_file(dir / "current", dir / "absent" / "current"), std::system_error);
    EXPECT_EQ(read_file(dir / "current"), "old");
}

} // namespace
} // namespace brenmoor::platform
