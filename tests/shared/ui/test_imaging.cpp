#include "shared/ui/imaging.h"

#include <QColor>
#include <cmath>
#include <gtest/gtest.h>

namespace brenmoor::imaging {
namespace {

QImage checkerboard(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, y, ((x + y) % 2 == 0) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
    return image;
}

const Filter FILTERS[] = {Filter::bilinear, Filter::lanczos};

TEST(Resize, ConstantImageStaysConstantAtAnySize) {
    QImage flat(37, 23, QImage::Format_ARGB32);
    flat.fill(QColor(200, 120, 40, 255));
    for (Filter filter : FILTERS) {
        for (const QSize size :
             {QSize(5, 3), QSize(37, 23), QSize(111, 70), QSize(1, 1), QSize(80, 9)}) {
            const QImage out = resize(flat, size, filter);
            ASSERT_EQ(out.size(), size);
            for (int y = 0; y < out.height(); ++y) {
                for (int x = 0; x < out.width(); ++x) {
                    const QColor c = out.pixelColor(x, y);
                    ASSERT_EQ(c, QColor(200, 120, 40))
                        << x << "," << y << " at " << size.width() << "x" << size.height();
                }
            }
        }
    }
}

TEST(Resize, CheckerboardShrunkByTwoAveragesToGrey) {
    const QImage board = checkerboard(64, 64);
    for (Filter filter : FILTERS) {
        const QImage out = resize(board, QSize(32, 32), filter);
        // Inside the kernel's reach of the border; at the border the cut and
        // renormalised kernel weighs the two colours unevenly by design.
        for (int y = 3; y < 29; ++y) {
            for (int x = 3; x < 29; ++x) {
                const int value = qRed(out.pixel(x, y));
                EXPECT_NEAR(value, 128, 2) << x << "," << y;
            }
        }
    }
}

TEST(Resize, RingingAtAHardEdgeStaysWithinTheByteRange) {
    // A black/white step enlarged with Lanczos overshoots mathematically;
    // the result must clamp, never wrap around.
    QImage step(8, 1, QImage::Format_RGB32);
    for (int x = 0; x < 8; ++x) {
        step.setPixel(x, 0, x < 4 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    const QImage out = resize(step, QSize(64, 1), Filter::lanczos);
    for (int x = 0; x < 32 - 8; ++x) {
        EXPECT_LE(qRed(out.pixel(x, 0)), 8) << x; // dark side never wraps to bright
    }
    for (int x = 32 + 8; x < 64; ++x) {
        EXPECT_GE(qRed(out.pixel(x, 0)), 247) << x; // bright side never wraps to dark
    }
}

TEST(Resize, TransparentNeighboursDoNotTintOpaquePixels) {
    // Left half opaque white, right half fully transparent red. Without
    // premultiplied alpha the red would bleed into the visible edge.
    QImage image(16, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 16; ++x) {
            image.setPixel(x, y, x < 8 ? qRgba(255, 255, 255, 255) : qRgba(255, 0, 0, 0));
        }
    }
    for (Filter filter : FILTERS) {
        const QImage out =
            resize(image, QSize(6, 2), filter).convertToFormat(QImage::Format_ARGB32);
        for (int x = 0; x < 6; ++x) {
            const QRgb pixel = out.pixel(x, 0);
            if (qAlpha(pixel) > 16) {
                EXPECT_NEAR(qGreen(pixel), 255, 3) << x;
                EXPECT_NEAR(qBlue(pixel), 255, 3) << x;
            }
        }
    }
}

TEST(Resize, EdgesKeepTheirBrightness) {
    QImage flat(10, 10, QImage::Format_RGB32);
    flat.fill(qRgb(90, 90, 90));
    const QImage out = resize(flat, QSize(3, 3), Filter::lanczos);
    EXPECT_EQ(qRed(out.pixel(0, 0)), 90);
    EXPECT_EQ(qRed(out.pixel(2, 2)), 90);
}

TEST(Resize, NullSourceGivesNull) {
    EXPECT_TRUE(resize(QImage(), QSize(4, 4), Filter::lanczos).isNull());
}

TEST(FitWithin, LargestSizeOfTheSameAspectEnlargingOrShrinking) {
    struct Case {
        QSize source;
        QSize expected;
    };
    const Case cases[] = {
        {{480, 120}, {240, 60}},  {{120, 85}, {240, 170}}, {{100, 100}, {170, 170}},
        {{2400, 170}, {240, 17}}, {{5000, 1}, {240, 1}},   {{1, 5000}, {1, 170}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fit_within(c.source, QSize(240, 170)), c.expected)
            << c.source.width() << "x" << c.source.height();
    }
}

QImage left_right(int w, int h, QRgb left, QRgb right) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, y, x < w / 2 ? left : right);
        }
    }
    return image;
}

TEST(CoverCrop, AlwaysExactlyTheBoxSize) {
    const QImage source = checkerboard(30, 20);
    for (const QSize box : {QSize(60, 60), QSize(10, 40), QSize(1, 1), QSize(333, 17)}) {
        EXPECT_EQ(cover_crop(source, box.width(), box.height()).size(), box);
    }
}

TEST(CoverCrop, WideSourceIsCutEquallyLeftAndRight) {
    // 400 x 100 into 100 x 100: scale 1, the centred 100 columns (150..249)
    // are kept; the left/right colour change at 200 lands in the middle.
    const QImage out = cover_crop(left_right(400, 100, qRgb(255, 0, 0), qRgb(0, 0, 255)), 100, 100);
    EXPECT_EQ(out.pixel(0, 50), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(49, 50), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(out.pixel(99, 50), qRgb(0, 0, 255));
}

TEST(CoverCrop, AUniformSourceCoversTheWholeBox) {
    struct Case {
        QSize source;
        QSize box;
    };
    const Case cases[] = {
        // Enlarged to cover.
        {{16, 9}, {640, 360}},
        // A sliver scaled whole to cover 2560 x 1440 would be 2560 x 6553600
        // pixels (67 GB); only the box is ever made.
        {{1, 2560}, {2560, 1440}},
    };
    for (const Case& c : cases) {
        QImage source(c.source, QImage::Format_RGB32);
        source.fill(qRgb(10, 200, 30));
        const QImage out = cover_crop(source, c.box.width(), c.box.height());
        ASSERT_EQ(out.size(), c.box) << c.source.width() << "x" << c.source.height();
        EXPECT_EQ(out.pixel(0, 0), qRgb(10, 200, 30));
        EXPECT_EQ(out.pixel(c.box.width() - 1, c.box.height() - 1), qRgb(10, 200, 30));
    }
}

TEST(CoverCrop, StripLeftByTruncationIsBlack) {
    // 3 x 7 to 10 x 10: scale = 10/3, width trunc(3 * 3.333..) can fall to 9;
    // whatever the scaled image does not reach must be black, not garbage.
    QImage source(3, 7, QImage::Format_RGB32);
    source.fill(qRgb(255, 255, 255));
    const QImage out = cover_crop(source, 10, 10);
    ASSERT_EQ(out.size(), QSize(10, 10));
    const double scale = std::max(10.0 / 3, 10.0 / 7);
    const int nw = static_cast<int>(3 * scale);
    for (int x = nw; x < 10; ++x) {
        EXPECT_EQ(out.pixel(x, 5), qRgb(0, 0, 0)) << x;
    }
    EXPECT_EQ(out.pixel(0, 5), qRgb(255, 255, 255));
}

QImage noise(int w, int h, bool alpha) {
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, y,
                           qRgba((x * 37 + y * 11) % 256, (x * y) % 256, (y * 53) % 256,
                                 alpha ? (x * 7 + y) % 256 : 255));
        }
    }
    return image;
}

TEST(CoverCrop, AtThePicturesOwnSizeEveryPixelStays) {
    for (const bool alpha : {false, true}) {
        const QImage source = noise(37, 23, alpha);
        const QImage expected = source.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
        for (Filter filter : FILTERS) {
            EXPECT_EQ(cover_crop(source, 37, 23, filter), expected) << alpha;
            EXPECT_EQ(resize(source, QSize(37, 23), filter), expected) << alpha;
        }
    }
}

TEST(CoverCrop, CuttingBeforeScalingGivesThePixelsOfScalingThenCutting) {
    // Only the box is resampled; it must be exactly the box of the whole
    // picture resampled, in both pass orders and with an unscaled axis.
    struct Case {
        QSize source;
        QSize box;
        bool alpha;
    };
    const Case cases[] = {
        {{97, 41}, {60, 60}, false}, // tall box from a wide picture: cut left and right
        {{41, 97}, {90, 30}, false}, // cut top and bottom
        {{200, 50}, {50, 50}, true}, // shrinking along x only, alpha
        {{64, 64}, {64, 20}, false}, // x unscaled
        {{3, 7}, {10, 10}, false},   // truncation leaves a black strip
        {{500, 400}, {31, 17}, true},
    };
    for (const Case& c : cases) {
        const QImage source = noise(c.source.width(), c.source.height(), c.alpha);
        for (Filter filter : FILTERS) {
            const double scale = std::max(static_cast<double>(c.box.width()) / c.source.width(),
                                          static_cast<double>(c.box.height()) / c.source.height());
            const QSize full(static_cast<int>(c.source.width() * scale),
                             static_cast<int>(c.source.height() * scale));
            const QImage whole = resize(source, full, filter);
            QImage expected(c.box, whole.format());
            expected.fill(Qt::black);
            const QPoint corner(std::max(0, (full.width() - c.box.width()) / 2),
                                std::max(0, (full.height() - c.box.height()) / 2));
            for (int y = 0; y < c.box.height(); ++y) {
                for (int x = 0; x < c.box.width(); ++x) {
                    if (whole.rect().contains(corner + QPoint(x, y))) {
                        expected.setPixel(x, y, whole.pixel(corner + QPoint(x, y)));
                    }
                }
            }
            EXPECT_EQ(cover_crop(source, c.box.width(), c.box.height(), filter), expected)
                << c.source.width() << "x" << c.source.height() << " to " << c.box.width() << "x"
                << c.box.height();
        }
    }
}

TEST(CoverCropPart, IsThatPartOfTheCoverCropAtDevicePixels) {
    // A scaled screen's part must match the whole cover-crop made at the
    // device size pixel for pixel, so the banner neither shifts nor blurs.
    struct Case {
        QSize box;
        QRect part;
        double scale;
    };
    const Case cases[] = {
        {{256, 144}, {64, 42, 128, 59}, 1.5}, // the middle, as the hero shows it
        {{256, 144}, {0, 0, 256, 144}, 2.0},  // all of it
        {{200, 120}, {13, 7, 101, 93}, 1.25}, // odd edges: rounded outward
        {{120, 90}, {80, 50, 40, 40}, 3.0},   // the bottom-right corner
        {{100, 100}, {10, 10, 30, 30}, 1.0},  // unscaled: the plain cut
    };
    const QImage source = noise(97, 61, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const QImage part = cover_crop_part(source, c.box, c.part, c.scale);
        const QSize device(static_cast<int>(std::lround(c.box.width() * c.scale)),
                           static_cast<int>(std::lround(c.box.height() * c.scale)));
        const QRect cut(static_cast<int>(std::floor(c.part.x() * c.scale)),
                        static_cast<int>(std::floor(c.part.y() * c.scale)),
                        static_cast<int>(std::ceil(c.part.width() * c.scale)),
                        static_cast<int>(std::ceil(c.part.height() * c.scale)));
        QImage expected = cover_crop(source, device.width(), device.height()).copy(cut);
        EXPECT_EQ(part.devicePixelRatio(), c.scale);
        expected.setDevicePixelRatio(c.scale);
        EXPECT_EQ(part, expected);
    }
}

TEST(PictureToFill, HoldsWhatIsWrittenAtAnySize) {
    struct Case {
        QSize size;
        QImage::Format format;
    };
    const Case cases[] = {
        {{3, 2}, QImage::Format_RGB32},
        {{2560, 420}, QImage::Format_ARGB32_Premultiplied}, // 4 MiB: pages of its own on Linux
        {{1024, 1024}, QImage::Format_RGB16},               // not 32-bit: the toolkit's memory
    };
    for (const Case& c : cases) {
        QImage picture = picture_to_fill(c.size.width(), c.size.height(), c.format);
        ASSERT_EQ(picture.size(), c.size);
        ASSERT_EQ(picture.format(), c.format);
        picture.fill(Qt::red);
        picture.setPixel(c.size.width() - 1, c.size.height() - 1, qRgb(0, 0, 255));
        QImage copy = picture; // shares the memory until one of them is written
        copy.setPixel(0, 0, qRgb(0, 255, 0));
        EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
        EXPECT_EQ(copy.pixel(0, 0), qRgb(0, 255, 0));
        EXPECT_EQ(picture.pixel(c.size.width() - 1, c.size.height() - 1), qRgb(0, 0, 255));
    }
}

} // namespace
} // namespace brenmoor::imaging
