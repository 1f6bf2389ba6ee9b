/*
 * Checks that the startup pictures, decoded from bundled artwork, can be prepared into a cache
 * folder and read back on a later start with identical pixels. Each
 * PendingArtwork::start(...).take() yields a StartupArtwork whose uncached list names the prepared
 * files that the cache could not supply. write_uncached_pictures stores those files, so the next
 * start with the same folder reads them instead. A truncated file, or one whose picture has the
 * wrong size, is listed again while the intact files still come from the cache.
 */
#include "launcher/gui/prepared_picture_file.h"
#include "launcher/gui/startup_artwork.h"
#include "shared/ui/artwork.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace brenmoor::testing {
namespace {

using launcher::PendingArtwork;
using launcher::StartupArtwork;
using launcher::UncachedPicture;

class StartupArtworkTest : public ::testing::Test {
protected:
    // Every test decodes all three source pictures. If the build finds any one of them missing,
    // GTEST_SKIP in SetUp skips the test body rather than failing it.
    void SetUp() override {
        ensure_qt_app();
        for (const char* name : {"banner.png", "logo.png", "icon.png"}) {
            if (ui::artwork_path(name).isEmpty()) {
                GTEST_SKIP() << "this build finds no " << name;
            }
        }
    }

    // Compares all five pictures with ==, so a picture read from the cache must match the decoded
    // one exactly.
    static void expect_same_pictures(const StartupArtwork& a, const StartupArtwork& b) {
        EXPECT_TRUE(a.banner == b.banner);
        EXPECT_TRUE(a.logo == b.logo);
        EXPECT_TRUE(a.nav_logo == b.nav_logo);
        EXPECT_TRUE(a.window_icon == b.window_icon);
        EXPECT_TRUE(a.vignette == b.vignette);
    }

    // Only the file names are collected into a set, so the order of the list and the cache folder
    // do not affect the comparison.
    static std::set<std::string> names(const std::vector<UncachedPicture>& pictures) {
        std::set<std::string> found;
        for (const UncachedPicture& picture : pictures) {
            found.insert(picture.file.filename().string());
        }
        return found;
    }

    // A fresh temporary folder per test, so every test's first start meets an empty cache.
    TempDir _cache;
};

TEST_F(StartupArtworkTest, TheNextStartReadsThePicturesThisOnePrepared) {
    const StartupArtwork decoded = PendingArtwork::start().take();
    // With no cache folder, nothing is listed as uncached.
    EXPECT_TRUE(decoded.uncached.empty()); // no cache folder: nothing to keep
    ASSERT_FALSE(decoded.banner.isNull());

    const StartupArtwork first = PendingArtwork::start(_cache.path()).take();
    // The three source files give four prepared files, and the vignette has no cache file.
    EXPECT_EQ(names(first.uncached),
              (std::set<std::string>{"banner.pixels", "logo.pixels", "nav-logo.pixels",
                                     "window-icon.pixels"}));
    expect_same_pictures(first, decoded);
    launcher::write_uncached_pictures(first.uncached);

    const StartupArtwork second = PendingArtwork::start(_cache.path()).take();
    EXPECT_TRUE(second.uncached.empty());
    expect_same_pictures(second, decoded);
}

// The banner file is cut in half. The logo is rewritten with a valid key but a 300×170 image.
// Exactly those two must be prepared again, while the other two are still read from the cache.
TEST_F(StartupArtworkTest, ADamagedOrMisshapenPictureIsPreparedAgain) {
    const StartupArtwork first = PendingArtwork::start(_cache.path()).take();
    launcher::write_uncached_pictures(first.uncached);
    for (const UncachedPicture& picture : first.uncached) {
        const std::string name = picture.file.filename().string();
        if (name == "banner.pixels") {
            const std::string bytes = read_file(picture.file);
            write_file(picture.file, bytes.substr(0, bytes.size() / 2));
        } else if (name == "logo.pixels") {
            // Under the right key, but larger than a fitted logo can be.
            QImage wrong(300, 170, QImage::Format_ARGB32);
            wrong.fill(Qt::magenta);
            ASSERT_TRUE(launcher::write_prepared_picture(picture.file, picture.key, wrong));
        }
    }

    const StartupArtwork second = PendingArtwork::start(_cache.path()).take();
    EXPECT_EQ(names(second.uncached), (std::set<std::string>{"banner.pixels", "logo.pixels"}));
    expect_same_pictures(second, first);
}

} // namespace
} // namespace brenmoor::testing
