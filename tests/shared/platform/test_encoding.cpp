#include "shared/platform/encoding.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::platform {
namespace {

TEST(Encoding, NonAsciiNamesSurviveEveryConversion) {
    for (const char* name :
         {"J\xC3\xB6hn D\xC5\x93", "\xE6\x97\xA5\xE6\x9C\xAC", "plain", "50% off"}) {
        const auto path = path_from_utf8(name);
        EXPECT_EQ(path_to_utf8(path), name);

        testing::TempDir dir;
        const auto folder = dir.path() / path;
        std::filesystem::create_directory(folder);
        testing::write_file(folder / "realmlist.wtf", "set realmlist x");
        bool found = false;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            found = found || path_to_utf8(entry.path().filename()) == name;
        }
        EXPECT_TRUE(found) << name;
    }
}

} // namespace
} // namespace brenmoor::platform
