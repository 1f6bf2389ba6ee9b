/*
 * Checks the prepared-picture file and its key. `write_prepared_picture` stores a picture's pixels
 * after a 24-byte header of six little-endian 32-bit fields (magic, layout version, format, width,
 * height, key length) and the key. `read_prepared_picture` returns the pixels only for the exact
 * key, a stored size within the asked size, the exact file length and a sound header; otherwise it
 * returns a null image. The damage cases each change one field, or the length, of a single stored
 * 5 by 3 picture. `prepared_picture_key` is checked apart: it must change with the paths, their
 * files' date, length and presence, and the preparation text.
 */
#include "launcher/gui/prepared_picture_file.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace brenmoor::testing {
namespace {

using launcher::prepared_picture_key;
using launcher::read_prepared_picture;
using launcher::write_prepared_picture;

// A bound larger than any picture read with it, so only the other checks can refuse.
constexpr QSize ANY_SIZE{4096, 4096};
constexpr std::size_t HEADER_BYTES = 24;

// Pixels that differ everywhere, alpha included, so that a swapped channel,
// a shifted row or a premultiplication would show.
QImage noise(int w, int h, QImage::Format format) {
    QImage image(w, h, QImage::Format_ARGB32);
    QRandomGenerator random(static_cast<quint32>(w * 7919 + h));
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            line[x] = random.generate();
        }
    }
    return image.convertToFormat(format);
}

// Compares width*4 bytes per row and skips any row padding, so a padded source matches a packed
// copy; the 4 bytes per pixel hold for the 32-bit formats used here.
bool same_pixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format()) {
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.width()) * 4) != 0) {
            return false;
        }
    }
    return true;
}

// Overwrites header field `index`, at byte 4*index, with `value` in little-endian order.
void put_field(std::string& bytes, int index, std::uint32_t value) {
    qToLittleEndian(value, bytes.data() + 4 * index);
}

class PreparedPictureFileTest : public ::testing::Test {
protected:
    // Makes sure a Qt application exists before any image work.
    void SetUp() override { ensure_qt_app(); }

    // A stored 5 x 3 picture's bytes, for the damage cases to change.
    std::string stored_bytes() {
        // The EXPECT reports a failed write but still returns the bytes, so the caller's own
        // checks then fail on them.
        EXPECT_TRUE(write_prepared_picture(_file, "key", noise(5, 3, QImage::Format_ARGB32)));
        return read_file(_file);
    }

    TempDir _dir;
    std::filesystem::path _file = _dir / "cache" / "picture.pixels";
};

TEST_F(PreparedPictureFileTest, EveryStoredFormatReadsBackPixelForPixel) {
    // The last picture's rows are padded in memory: only the pixels are kept.
    std::vector<uchar> padded(4 * 20 * 6, 0xEE);
    const QImage source = noise(17, 6, QImage::Format_ARGB32);
    for (int y = 0; y < 6; ++y) {
        std::memcpy(padded.data() + y * 80, source.constScanLine(y), 17 * 4);
    }
    const std::vector<QImage> pictures = {
        noise(1, 1, QImage::Format_RGB32),
        noise(640, 360, QImage::Format_RGB32),
        noise(1024, 640, QImage::Format_RGB32), // in memory of its own, 2 MiB pages
        noise(240, 169, QImage::Format_ARGB32),
        noise(28, 28, QImage::Format_ARGB32_Premultiplied),
        QImage(padded.data(), 17, 6, 80, QImage::Format_ARGB32),
    };
    // Each picture is read back with exactly its own size as the bound.
    for (const QImage& picture : pictures) {
        SCOPED_TRACE(std::to_string(picture.width()) + "x" + std::to_string(picture.height()));
        ASSERT_TRUE(write_prepared_picture(_file, "logo key", picture));
        const QImage back = read_prepared_picture(_file, "logo key", picture.size());
        EXPECT_TRUE(same_pixels(back, picture));
    }
}

// An indexed picture and a null image are both refused, and no file is created.
TEST_F(PreparedPictureFileTest, OtherFormatsAreNotStored) {
    const QImage indexed =
        noise(8, 8, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
    EXPECT_FALSE(write_prepared_picture(_file, "key", indexed));
    EXPECT_FALSE(write_prepared_picture(_file, "key", QImage()));
    EXPECT_FALSE(std::filesystem::exists(_file));
}

// The smaller second picture replaces the first whole, and a file count of one shows no temporary
// or old file is left beside it.
TEST_F(PreparedPictureFileTest, ANewPictureReplacesTheOldOneWhole) {
    ASSERT_TRUE(write_prepared_picture(_file, "key", noise(64, 64, QImage::Format_RGB32)));
    const QImage second = noise(3, 2, QImage::Format_RGB32);
    ASSERT_TRUE(write_prepared_picture(_file, "key", second));
    EXPECT_TRUE(same_pixels(read_prepared_picture(_file, "key", ANY_SIZE), second));
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(_file.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

// The key must match exactly, neither a prefix nor empty. The stored 32 by 20 must fit the asked
// size on both sides, so 31 by 20 and 32 by 19 read as none, as does an absent file.
TEST_F(PreparedPictureFileTest, AnotherKeyOrALargerPictureThanAskedForReadsAsNone) {
    ASSERT_TRUE(write_prepared_picture(_file, "banner v1", noise(32, 20, QImage::Format_RGB32)));
    EXPECT_FALSE(read_prepared_picture(_file, "banner v1", {32, 20}).isNull());
    EXPECT_TRUE(read_prepared_picture(_file, "banner v2", {32, 20}).isNull());
    EXPECT_TRUE(read_prepared_picture(_file, "banner v", {32, 20}).isNull());
    EXPECT_TRUE(read_prepared_picture(_file, "", {32, 20}).isNull());
    EXPECT_TRUE(read_prepared_picture(_file, "banner v1", {31, 20}).isNull());
    EXPECT_TRUE(read_prepared_picture(_file, "banner v1", {32, 19}).isNull());
    EXPECT_TRUE(read_prepared_picture(_dir / "absent.pixels", "banner v1", {32, 20}).isNull());
}

TEST_F(PreparedPictureFileTest, ATruncatedOrLengthenedFileReadsAsNone) {
    const std::string whole = stored_bytes();
    // Length is header plus key plus width*height*4: 24 + 3 + 60 = 87 bytes.
    ASSERT_EQ(whole.size(), HEADER_BYTES + 3 + 5 * 3 * 4);
    const std::vector<std::size_t> lengths = {
        0, 3, HEADER_BYTES - 1, HEADER_BYTES, HEADER_BYTES + 2, whole.size() - 1};
    for (const std::size_t length : lengths) {
        SCOPED_TRACE(length);
        write_file(_file, whole.substr(0, length));
        EXPECT_TRUE(read_prepared_picture(_file, "key", ANY_SIZE).isNull());
    }
    // One extra byte is refused as well. The unchanged bytes then still read, showing the earlier
    // refusals came from the length alone.
    write_file(_file, whole + "x");
    EXPECT_TRUE(read_prepared_picture(_file, "key", ANY_SIZE).isNull());
    write_file(_file, whole);
    EXPECT_FALSE(read_prepared_picture(_file, "key", ANY_SIZE).isNull());
}

TEST_F(PreparedPictureFileTest, ADamagedHeaderReadsAsNone) {
    const std::string whole = stored_bytes();
    struct Damage {
        const char* what;
        int field;
        std::uint32_t value;
    };
    const Damage damages[] = {
        {"magic", 0, 0x504E4789},
        {"layout version", 1, 2},
        {"format: indexed", 2, QImage::Format_Indexed8},
        {"format: 16-bit", 2, QImage::Format_RGB16},
        {"format: beyond the list", 2, 0xFFFF},
        {"width zero", 3, 0},
        {"width and height swapped", 3, 3},
        {"width enormous", 3, 0xFFFFFFFF},
        {"height zero", 4, 0},
        {"height enormous", 4, 0x80000000},
        {"key longer", 5, 4},
        {"key enormous", 5, 0xFFFFFFF0},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::string bytes = whole;
        put_field(bytes, damage.field, damage.value);
        // Width 3 and height 5 keep the pixel bytes at 60, so the length check cannot refuse this
        // shape.
        if (damage.field == 3 && damage.value == 3) {
            put_field(bytes, 4, 5); // 3 x 5: the same length, another shape
            write_file(_file, bytes);
            EXPECT_TRUE(read_prepared_picture(_file, "key", {5, 3}).isNull());
            continue;
        }
        write_file(_file, bytes);
        EXPECT_TRUE(read_prepared_picture(_file, "key", ANY_SIZE).isNull());
    }
}

// The same paths and text give the same key. The preparation text, the number of paths, the
// modification time, the file length and the file's presence each change it, and a missing file
// differs from no paths at all.
TEST(PreparedPictureKey, ChangesWithTheSourcesAndThePreparation) {
    TempDir dir;
    const std::filesystem::path logo = dir / "logo.png";
    write_file(logo, "one");
    const QString path = QString::fromStdString(logo.string());
    const std::string first = prepared_picture_key({path}, "logo 240x170");

    EXPECT_EQ(prepared_picture_key({path}, "logo 240x170"), first);
    EXPECT_NE(prepared_picture_key({path}, "logo 240x171"), first);
    EXPECT_NE(prepared_picture_key({path, path}, "logo 240x170"), first);

    // Another picture of the same length, dated differently.
    write_file(logo, "two");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // "two" has the same length as "one", so moving the time back an hour leaves the date as the
    // only difference from the first key.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    file.close();
    const std::string redated = prepared_picture_key({path}, "logo 240x170");
    EXPECT_NE(redated, first);

    // A longer picture with the same date.
    const QDateTime date = QFileInfo(path).lastModified();
    write_file(logo, "three");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(date, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_NE(prepared_picture_key({path}, "logo 240x170"), redated);

    std::filesystem::remove(logo);
    EXPECT_NE(prepared_picture_key({path}, "logo 240x170"), first);
    EXPECT_NE(prepared_picture_key({path}, "logo 240x170"),
              prepared_picture_key({}, "logo 240x170"));
}

} // namespace
} // namespace brenmoor::testing
