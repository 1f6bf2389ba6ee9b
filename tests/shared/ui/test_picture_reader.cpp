// Pictures from the network: refused by their declared size before any
// pixel is decoded, decoded when they are what a screen can show.
#include "shared/ui/picture_reader.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_dir.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace brenmoor::imaging {
namespace {

using testing::png_bytes;
using testing::png_declaring;

TEST(PictureSize, AllowedUpToTheBudgetAndTheAspectLimit) {
    struct Case {
        QSize size;
        bool allowed;
    };
    const Case cases[] = {
        {{2560, 1440}, true}, {{4096, 4096}, true}, {{4097, 4096}, false}, {{30000, 30000}, false},
        {{32, 1}, true},      {{1, 32}, true},      {{33, 1}, false},      {{1, 2560}, false},
        {{0, 10}, false},     {{10, -1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture_size_allowed(c.size), c.allowed)
            << c.size.width() << "x" << c.size.height();
    }
}

TEST(ReadPicture, RefusesHostileFilesAndDecodesGoodOnes) {
    struct Case {
        const char* name;
        std::string bytes;
        QSize expected; // empty: refused
    };
    const Case cases[] = {
        {"an ordinary banner", png_bytes(320, 180), {320, 180}},
        {"a sliver one pixel wide", png_bytes(1, 2560), {}},
        {"a header claiming 30000 x 30000", png_declaring(30000, 30000), {}},
        {"a header claiming the most a 32-bit side holds", png_declaring(0x7FFFFFFF, 1), {}},
        {"a header whose data ends at once", png_declaring(64, 64), {}},
        {"no picture at all", "<html>" + std::string(3000, ' ') + "</html>", {}},
        {"nothing", "", {}},
    };
    testing::TempDir dir;
    for (const Case& c : cases) {
        testing::write_file(dir / "picture", c.bytes);
        const QImage from_file = read_picture(dir / "picture");
        const QImage from_bytes =
            read_picture_bytes(QByteArray(c.bytes.data(), static_cast<qsizetype>(c.bytes.size())));
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(from_file.isNull()) << c.name;
            EXPECT_TRUE(from_bytes.isNull()) << c.name;
        } else {
            EXPECT_EQ(from_file.size(), c.expected) << c.name;
            EXPECT_EQ(from_bytes.size(), c.expected) << c.name;
        }
    }
    EXPECT_TRUE(read_picture(dir / "missing.png").isNull());
}

} // namespace
} // namespace brenmoor::imaging
