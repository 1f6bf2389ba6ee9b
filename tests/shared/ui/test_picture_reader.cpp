// Pictures from the network: refused by their declared size before any
// pixel is decoded, decoded when they are what a screen can show.
#include "shared/ui/picture_reader.h"
#include "tests/support/pictures.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

#include <QByteArray>
#include <QImage>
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

// Only PNG and JPEG are decoded, told by their first bytes: a picture in any
// other format that Qt would read is refused, whatever its file is called.
TEST(ReadPicture, DecodesPngAndJpegOnly) {
    testing::ensure_qt_app(); // the JPEG and ICO plugins
    QImage image(40, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                          ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                          35);
    struct Case {
        const char* format;
        std::string bytes;
        bool decoded;
    };
    const Case cases[] = {
        {"PNG", testing::encoded_picture(image, "PNG"), true},
        {"JPEG", testing::encoded_picture(image, "JPEG"), true},
        {"BMP", testing::encoded_picture(image, "BMP"), false},
        {"ICO", testing::encoded_picture(image, "ICO"), false},
        {"PPM", testing::encoded_picture(image, "PPM"), false},
        {"XPM", testing::encoded_picture(image, "XPM"), false},
        {"GIF", gif, false},
        {"SVG",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"24\">"
         "<rect width=\"40\" height=\"24\"/></svg>",
         false},
        {"PNG signature cut short",
         std::string("\x89PNG\r\n", 6) + testing::encoded_picture(image, "BMP"), false},
    };
    testing::TempDir dir;
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.format << " cannot be written here";
        testing::write_file(dir / "banner.png", c.bytes);
        EXPECT_EQ(!read_picture(dir / "banner.png").isNull(), c.decoded) << c.format;
        EXPECT_EQ(!read_picture_bytes(QByteArray::fromStdString(c.bytes)).isNull(), c.decoded)
            << c.format;
    }
    // The refused ones are pictures Qt reads when asked without the rule.
    EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(testing::encoded_picture(image, "BMP")))
                     .isNull());
    EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(gif)).isNull());
}

} // namespace
} // namespace brenmoor::imaging
