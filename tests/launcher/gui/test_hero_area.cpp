/*
 * Checks HeroArea's layout and behaviour through its internal fields: where the title panel stands
 * with and without a logo, how a logo is scaled, and how the banner raster covers the surface with
 * the vignette strip at its bottom. Further tests show that a resize only moves things at once and
 * leaves rescaling to a quality-fit timer, which each resize restarts. Others cover how news cards
 * and their heading share the surface, and how the Copy button fills the clipboard and restores
 * its text. The fixture builds each HeroArea with no parent over a LauncherState in a fresh
 * temporary folder, and the tests pump the Qt event loop to let timers fire.
 */
#include "launcher/gui/hero_area.h"

#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace brenmoor::testing {
namespace {

using launcher::HeroArea;
using launcher::NewsCardSlot;

class HeroAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensure_qt_app();
        _state = std::make_shared<launcher::LauncherState>(_dir / "settings.json");
        // With no parent the widget is top-level, and the unique_ptr alone owns it.
        _hero = std::make_unique<HeroArea>(nullptr, _state);
    }

    // Shows the surface at a size and lets the first fit happen.
    void show_at(int w, int h) {
        _hero->resize(w, h);
        _hero->show();
        settle();
    }

    void settle(int ms = 20) {
        // The predicate is never true, so this simply runs the event loop for the full ms.
        process_events_until([] { return false; }, ms);
    }

    // Writes a solid-colour image of the given size; QImage::save picks the format from the file
    // suffix.
    std::filesystem::path image_file(const char* name, int w, int h, QColor color) {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(color);
        const auto path = _dir / name;
        image.save(QString::fromStdString(path.string()));
        return path;
    }

    TempDir _dir;
    std::shared_ptr<launcher::LauncherState> _state;
    std::unique_ptr<HeroArea> _hero;
};

TEST_F(HeroAreaTest, WithoutALogoTheTitlePanelStandsAt268) {
    show_at(1280, 592);
    EXPECT_TRUE(_hero->_hero_chrome_ready);
    EXPECT_EQ(_hero->hero_titles->pos(), QPoint(268, 24));
    EXPECT_TRUE(_hero->hero_titles->isVisible());
}

TEST_F(HeroAreaTest, WideLogoIsFittedAndMovesTheTitlePanel) {
    show_at(1280, 592);
    // 480 x 120 is scaled by one half to 240 x 60. The panel then starts after the logo and a
    // 16-px gap: 32 + 240 + 16 = 288.
    ASSERT_TRUE(_hero->_set_logo(image_file("logo.png", 480, 120, Qt::red)));
    EXPECT_EQ(_hero->logo_photo.size(), QSize(240, 60));
    EXPECT_EQ(_hero->_logo_place, QSize(240, 60));
    EXPECT_EQ(_hero->_logo_pos, QPoint(32, 24));
    EXPECT_EQ(_hero->hero_titles->pos(), QPoint(288, 24));

    // A small logo is enlarged until one side reaches the box.
    ASSERT_TRUE(_hero->_set_logo(image_file("small.png", 60, 50, Qt::blue)));
    // 60 x 50 is scaled by 3.4 to 204 x 170, keeping its 6:5 shape.
    EXPECT_EQ(_hero->logo_photo.size(), QSize(204, 170));
    EXPECT_EQ(_hero->hero_titles->pos(), QPoint(32 + 204 + 16, 24));
}

TEST_F(HeroAreaTest, UndecodableImagesChangeNothing) {
    show_at(1280, 592);
    ASSERT_TRUE(_hero->_set_logo(image_file("logo.png", 480, 120, Qt::red)));
    write_file(_dir / "broken.png", "not an image at all");
    // A file that fails to decode and a missing file both return false and keep the previous logo
    // and banner state.
    EXPECT_FALSE(_hero->_set_logo(_dir / "broken.png"));
    EXPECT_FALSE(_hero->_set_banner(_dir / "missing.png"));
    EXPECT_EQ(_hero->logo_photo.size(), QSize(240, 60));
    EXPECT_FALSE(_hero->_banner_id);
    EXPECT_FALSE(_hero->_vignette_id); // no banner, no vignette
}

TEST_F(HeroAreaTest, BannerRasterCoversAndIsCentredWithTheVignetteBelow) {
    // The size is set before the banner, so the banner is fitted to 1280 x 592 from the start.
    _hero->resize(1280, 592);
    ASSERT_TRUE(_hero->_set_banner(image_file("banner.png", 64, 36, QColor(20, 40, 60))));
    show_at(1280, 592);
    EXPECT_EQ(_hero->_banner_raster_size, QSize(2560, 1440));
    EXPECT_EQ(_hero->banner_photo.size(), QSize(2560, 1440));
    // Centring overhang: (1280 - 2560) / 2 = -640 and (592 - 1440) / 2 = -424.
    EXPECT_EQ(_hero->_banner_pos, QPoint((1280 - 2560) / 2, (592 - 1440) / 2));
    EXPECT_EQ(_hero->banner_photo.pixelColor(2559, 1439), QColor(20, 40, 60));

    ASSERT_TRUE(_hero->_vignette_id);
    EXPECT_EQ(_hero->_vignette_size, QSize(2560, 420));
    // The 420-px vignette sits at the bottom of the surface: 592 - 420 = 172.
    EXPECT_EQ(_hero->_vignette_pos, QPoint(0, 592 - 420));
    const QImage& strip = *_hero->_vignette_src;
    EXPECT_EQ(strip.size(), QSize(8, 512));
    // The strip's alpha rises from 0 at the top to 150 at the bottom row.
    EXPECT_EQ(qAlpha(strip.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(strip.pixel(3, 100)), 14);
    EXPECT_EQ(qAlpha(strip.pixel(3, 255)), 54);
    EXPECT_EQ(qAlpha(strip.pixel(3, 384)), 99);
    EXPECT_EQ(qAlpha(strip.pixel(7, 511)), 150);
    EXPECT_EQ(QColor::fromRgba(strip.pixel(0, 300)).red(), 5);
}

TEST_F(HeroAreaTest, OddOverhangGoesLeftAndTop) {
    ASSERT_TRUE(_hero->_set_banner(image_file("banner.png", 160, 90, Qt::green)));
    show_at(1281, 593);
    // 1281 and 593 leave odd overhangs of 1279 and 847, and the extra pixel goes to the left and
    // top.
    EXPECT_EQ(_hero->_banner_pos, QPoint(-640, -424)); // floor(-1279 / 2), floor(-847 / 2)
}

TEST_F(HeroAreaTest, TallSurfaceGrowsTheRasterOnlyAtTheQualityFit) {
    ASSERT_TRUE(_hero->_set_banner(image_file("banner.png", 160, 90, Qt::green)));
    show_at(1280, 592);
    // cacheKey changes when the pixmap is replaced, so an equal key proves no rescale happened.
    const qint64 first_raster = _hero->banner_photo.cacheKey();

    _hero->resize(1300, 1500);
    // At once: only moved, not rescaled; the fit is pending.
    EXPECT_EQ(_hero->_banner_raster_size, QSize(2560, 1440));
    EXPECT_EQ(_hero->banner_photo.cacheKey(), first_raster);
    // The raster is 60 px shorter than the new 1500-px height, so for now it stands at y = 30 and
    // leaves gaps.
    EXPECT_EQ(_hero->_banner_pos, QPoint((1300 - 2560) / 2, (1500 - 1440) / 2));
    EXPECT_TRUE(_hero->_hero_fit_job->isActive());
    EXPECT_EQ(_hero->_quality_fit_delay_ms, 280);

    ASSERT_TRUE(process_events_until([&] { return !_hero->_hero_fit_job->isActive(); }, 5000));
    // After the fit the raster's height grows to 1500 so it covers; x becomes (1300 - 2560) / 2 =
    // -630, and the vignette follows the new bottom.
    EXPECT_EQ(_hero->_banner_raster_size, QSize(2560, 1500));
    EXPECT_EQ(_hero->_banner_pos, QPoint(-630, 0));
    EXPECT_EQ(_hero->_vignette_pos, QPoint(0, 1500 - 420));
}

TEST_F(HeroAreaTest, EverySizeChangeRestartsTheWait) {
    show_at(1280, 592);
    _hero->resize(1200, 592);
    QElapsedTimer clock;
    clock.start();
    process_events_until([&] { return clock.elapsed() >= 150; }, 1000);
    _hero->resize(1100, 592);
    // The second resize comes 150 ms into the 280 ms wait, so without a restart only about 130 ms
    // would remain.
    EXPECT_GT(_hero->_hero_fit_job->remainingTime(), 200);
}

TEST_F(HeroAreaTest, NewBannerWhileAFitIsPendingWaitsForThatFit) {
    ASSERT_TRUE(_hero->_set_banner(image_file("banner.png", 160, 90, Qt::green)));
    show_at(1280, 592);
    const qint64 old_raster = _hero->banner_photo.cacheKey();
    _hero->resize(1250, 592);
    ASSERT_TRUE(_hero->_set_banner(image_file("red.png", 160, 90, Qt::red)));
    // Until the pending fit runs, the old raster stays up and the recorded raster size is cleared.
    EXPECT_EQ(_hero->banner_photo.cacheKey(), old_raster); // still on screen
    EXPECT_EQ(_hero->_banner_raster_size, QSize(0, 0));
    ASSERT_TRUE(process_events_until([&] { return !_hero->_hero_fit_job->isActive(); }, 5000));
    // (1280, 720) is the centre of the new 2560 x 1440 raster.
    EXPECT_EQ(_hero->banner_photo.pixelColor(1280, 720), QColor(Qt::red));
    EXPECT_EQ(_hero->_banner_raster_size, QSize(2560, 1440));
}

TEST_F(HeroAreaTest, SmallSurfaceNeverShowsTheChrome) {
    // 390 wide is below the 400-px width the layout pass needs.
    show_at(390, 300);
    EXPECT_FALSE(_hero->_hero_chrome_ready);
    EXPECT_FALSE(_hero->hero_titles->isVisible());
    EXPECT_FALSE(_hero->news_head_label->isVisible());
}

TEST_F(HeroAreaTest, WidgetsMoveProportionallyUntilTheNextLayoutPass) {
    show_at(1280, 592);
    EXPECT_EQ(_hero->hero_titles->pos(), QPoint(268, 24));
    _hero->resize(640, 296);
    // 268 / 2 = 134 and 24 / 2 = 12.
    EXPECT_EQ(_hero->hero_titles->pos(), QPoint(134, 12)); // same fractions of the surface
    ASSERT_TRUE(process_events_until([&] { return !_hero->_hero_fit_job->isActive(); }, 5000));
    EXPECT_EQ(_hero->hero_titles->pos(), QPoint(268, 24)); // the pass puts it back

    // Below 400 x 280 the pass leaves every widget where it was.
    _hero->resize(320, 148);
    const QPoint moved = _hero->hero_titles->pos();
    // Calling the pass directly at 320 x 148, below 400 x 280, must not move the panel.
    _hero->_layout_hero_chrome();
    EXPECT_EQ(_hero->hero_titles->pos(), moved);
}

// Fills `slot` with a frame parented to `parent` holding a title and a body of `body_lines` lines;
// trimming drops the last newline.
QWidget* make_card(QWidget* parent, int body_lines, NewsCardSlot& slot) {
    auto* card = new QFrame(parent);
    auto* column = new QVBoxLayout(card);
    slot.title = new QLabel(QStringLiteral("Title"), card);
    slot.body = new QLabel(QStringLiteral("line\n").repeated(body_lines).trimmed(), card);
    column->addWidget(slot.title);
    column->addWidget(slot.body);
    slot.card = card;
    return card;
}

TEST_F(HeroAreaTest, ThreeCardsShareTheWidthAndTheBottomEdge) {
    show_at(1280, 592);
    std::vector<NewsCardSlot> cards(3);
    for (int i = 0; i < 3; ++i) {
        // The middle card gets 16 body lines and the others 4, so only it outgrows the minimum
        // height.
        make_card(_hero.get(), 4 + 12 * (i == 1), cards[static_cast<std::size_t>(i)]);
    }
    _hero->set_news_cards(cards, nullptr);
    // The cards are 404 wide with a 12-px gap, so each starts 416 to the right of the last. Their
    // title wrap is 404 - 36 = 368.
    const int xs[] = {22, 438, 854};
    // 180 is the minimum card height, and the tallest card decides where the heading sits.
    int tallest = 180;
    for (int i = 0; i < 3; ++i) {
        QWidget* card = _hero->_news_cards[static_cast<std::size_t>(i)].card;
        EXPECT_EQ(card->x(), xs[i]) << i;
        EXPECT_EQ(card->width(), 404) << i;
        EXPECT_EQ(card->y() + card->height(), 592 - 16) << i;
        EXPECT_EQ(_hero->_news_cards[static_cast<std::size_t>(i)].title_wrap, 368);
        tallest = std::max(tallest, card->height());
    }
    EXPECT_GT(tallest, 180); // the middle card is taller than the minimum
    QLabel* heading = _hero->news_head_label;
    EXPECT_EQ(heading->x(), 30);
    EXPECT_EQ(heading->y() + heading->height(), 592 - (16 + tallest + 10));
}

TEST_F(HeroAreaTest, HeadingPlacesWithoutCardsAndWithTheEmptyLabel) {
    show_at(1280, 592);
    _hero->set_news_cards({}, nullptr);
    QLabel* heading = _hero->news_head_label;
    // With no cards and no empty label, the heading's bottom sits 36 px above the surface's
    // bottom.
    EXPECT_EQ(heading->y() + heading->height(), 592 - 36);
    auto* empty = new QLabel(QStringLiteral("No news yet."), _hero.get());
    _hero->set_news_cards({}, empty);
    // With the empty label, it sits at x 30 with its bottom 24 px up, and the heading moves up to
    // 56 px.
    EXPECT_EQ(heading->y() + heading->height(), 592 - 56);
    EXPECT_EQ(empty->pos().x(), 30);
    EXPECT_EQ(empty->y() + empty->height(), 592 - 24);
}

TEST_F(HeroAreaTest, CopyPutsTheRealmlistOnTheClipboardAndSaysCopiedAfterTheLatestPress) {
    show_at(1280, 592);
    EXPECT_EQ(_hero->_copy_restore_ms, 1600);
    // A 400 ms restore keeps the test short. Presses at about 0 and 250 ms put the first press's
    // restore at about 400 ms, before the second one's.
    _hero->_copy_restore_ms = 400; // the same rule, quicker
    _hero->realm_label->setText(QStringLiteral("  set realmlist 127.0.0.1  "));
    _hero->copy_btn->click();
    // The label's surrounding spaces are trimmed before copying.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "set realmlist 127.0.0.1");
    EXPECT_EQ(_hero->copy_btn->text(), "Copied");

    QElapsedTimer clock;
    clock.start();
    process_events_until([&] { return clock.elapsed() >= 250; }, 2000);
    _hero->copy_btn->click();
    QElapsedTimer since_second;
    since_second.start();
    // The first press's restore step comes and goes without effect.
    process_events_until([&] { return clock.elapsed() >= 450; }, 2000);
    // A slow event loop can push this check past the second press's 400 ms, so it runs only while
    // that time has not yet passed.
    if (since_second.elapsed() < 400) {
        EXPECT_EQ(_hero->copy_btn->text(), "Copied");
    }
    ASSERT_TRUE(process_events_until([&] { return _hero->copy_btn->text() == "Copy"; }, 5000));
    // The text must return to "Copy" no earlier than 400 ms after the latest press.
    EXPECT_GE(since_second.elapsed(), 400);
}

TEST_F(HeroAreaTest, NothingToCopyLeavesClipboardAndButtonAlone) {
    show_at(1280, 592);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    documents::Json config = defaults::default_launcher_config();
    config.erase("realmlist");
    _state->set_remote(config);
    // With an empty label and no realmlist in the configuration there is nothing to copy, so the
    // clipboard and button stay as they were.
    _hero->realm_label->setText(QString());
    _hero->copy_btn->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_EQ(_hero->copy_btn->text(), "Copy");

    // An empty label falls back on the configuration's realmlist.
    config["realmlist"] = "set realmlist logon.test";
    // The label is still empty, so the configuration's realmlist is what gets copied.
    _state->set_remote(config);
    _hero->copy_btn->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "set realmlist logon.test");
}

} // namespace
} // namespace brenmoor::testing
