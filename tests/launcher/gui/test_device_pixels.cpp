// Pictures and borders at the screen's device pixels. The same cases run
// unscaled and on screens at 150 % and 200 % (QT_SCALE_FACTOR, see
// tests/CMakeLists.txt): a picture made from its source at the device size
// keeps a one-pixel checker sharp, where the 1x picture stretched would be a
// grey blur; a 1-px border is one device row, not one and a half.
#include "launcher/gui/hero_area.h"
#include "launcher/gui/nav_bar.h"
#include "launcher/gui/news_pictures.h"
#include "shared/ui/device_picture.h"
#include "shared/ui/style.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace brenmoor::testing {
namespace {

using launcher::HeroArea;
using launcher::NavBar;

double screen_scale() {
    return qGuiApp->devicePixelRatio();
}

QSize device_size(QSize logical) {
    const double s = screen_scale();
    return QSize(static_cast<int>(std::lround(logical.width() * s)),
                 static_cast<int>(std::lround(logical.height() * s)));
}

// Black and white in alternate pixels: any resampling of it other than one
// to one turns it grey.
QImage checker(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixel(x, y, (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    return image;
}

// The widget as painted, in device pixels.
QImage painted(QWidget& widget) {
    process_events_until([] { return false; }, 20);
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// How many pixels of `area` in `shot` stray from the checker they should
// show one to one (a little rounding allowed).
int stray_pixels(const QImage& shot, QRect area) {
    int stray = 0;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const int want = (x + y) % 2 == 0 ? 0 : 255;
            const QRgb got = shot.pixel(area.x() + x, area.y() + y);
            if (std::abs(qRed(got) - want) > 8 || std::abs(qGreen(got) - want) > 8 ||
                std::abs(qBlue(got) - want) > 8) {
                ++stray;
            }
        }
    }
    return stray;
}

class DevicePixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensure_qt_app();
        _state = std::make_shared<launcher::LauncherState>(_dir / "settings.json");
    }

    TempDir _dir;
    std::shared_ptr<launcher::LauncherState> _state;
};

TEST_F(DevicePixelsTest, LogosAndNewsPicturesArePaintedFromTheirSourceAtDevicePixels) {
    const double s = screen_scale();
    const QPoint corner(32, 24); // where the hero's logo stands
    const QPoint centred(4, 4);  // the 28 x 28 logo in its 36 x 36 slot

    // The hero's logo, smaller than its chrome needs, so nothing else is drawn.
    HeroArea hero(nullptr, _state);
    const QImage hero_source = checker(device_size({240, 60}));
    ASSERT_TRUE(hero._show_logo(HeroArea::_fitted_logo(hero_source),
                                [hero_source] { return HeroArea::_logo_source(hero_source); }));
    hero.resize(300, 200);
    hero.show();

    NavBar nav(nullptr);
    const QImage nav_source = checker(device_size({28, 28}));
    ASSERT_TRUE(nav._show_nav_logo(NavBar::_nav_logo_picture(nav_source),
                                   [nav_source] { return nav_source; }));
    nav.show();

    ui::PictureLabel news(nullptr);
    news.setFixedSize(launcher::NEWS_THUMB_WIDTH, launcher::NEWS_THUMB_HEIGHT);
    news.setAlignment(Qt::AlignCenter);
    const QImage news_source =
        checker(device_size({launcher::NEWS_THUMB_WIDTH, launcher::NEWS_THUMB_HEIGHT}));
    news.show_picture(ui::DevicePicture(
        launcher::news_thumbnail(news_source), [news_source] { return news_source; },
        ui::covered_at_scale));
    news.show();

    struct Case {
        const char* name;
        QWidget& widget;
        QPoint at; // logical
        QSize size;
    };
    const Case cases[] = {
        {"hero logo", hero, corner, {240, 60}},
        {"navigation logo", *nav.nav_logo, centred, {28, 28}},
        {"news picture", news, {0, 0}, {launcher::NEWS_THUMB_WIDTH, launcher::NEWS_THUMB_HEIGHT}},
    };
    for (const Case& c : cases) {
        const QImage shot = painted(c.widget);
        const QRect area(QPoint(static_cast<int>(std::lround(c.at.x() * s)),
                                static_cast<int>(std::lround(c.at.y() * s))),
                         device_size(c.size));
        ASSERT_TRUE(shot.rect().contains(area)) << c.name;
        EXPECT_EQ(stray_pixels(shot, area), 0) << c.name << " at scale " << s;
    }
    // What the labels hold is the device-pixel picture, marked as such.
    EXPECT_EQ(nav.nav_logo->pixmap().size(), device_size({28, 28}));
    EXPECT_EQ(nav.nav_logo->pixmap().devicePixelRatio(), s);
    EXPECT_EQ(news.pixmap().size(),
              device_size({launcher::NEWS_THUMB_WIDTH, launcher::NEWS_THUMB_HEIGHT}));
}

TEST_F(DevicePixelsTest, APictureWithoutItsSourceIsStillShown) {
    ui::PictureLabel label(nullptr);
    label.show_picture(ui::DevicePicture(checker({28, 28}), {}, ui::resized_at_scale));
    label.show();
    process_events_until([] { return false; }, 20);
    EXPECT_EQ(label.pixmap().deviceIndependentSize(), QSizeF(28, 28));
}

// How many rows of `column` in `shot`, from `from` to `to`, differ from
// `background`.
int rows_unlike(const QImage& shot, int column, int from, int to, QColor background) {
    int rows = 0;
    for (int y = std::max(0, from); y < std::min(shot.height(), to); ++y) {
        const QColor got = shot.pixelColor(column, y);
        if (std::abs(got.red() - background.red()) > 6 ||
            std::abs(got.green() - background.green()) > 6 ||
            std::abs(got.blue() - background.blue()) > 6) {
            ++rows;
        }
    }
    return rows;
}

TEST_F(DevicePixelsTest, OnePixelBordersAreOneDevicePixelWide) {
    const double s = screen_scale();
    HeroArea hero(nullptr, _state);
    hero.resize(1280, 592);
    hero.show();
    process_events_until([&hero] { return hero._hero_chrome_ready; }, 500);
    ASSERT_TRUE(hero.hero_titles->isVisible());

    const QColor panel = ui::qcolor("#141821");
    const QColor rule = ui::qcolor("#2A3140");
    const QImage shot = painted(*hero.hero_titles);
    const int mid_x = shot.width() / 2;
    const int mid_y = shot.height() / 2;
    // The square panel: its outermost device row and column are the rule,
    // the next ones already the panel.
    EXPECT_EQ(shot.pixelColor(mid_x, 0), rule);
    EXPECT_EQ(shot.pixelColor(mid_x, 1), panel);
    EXPECT_EQ(shot.pixelColor(0, mid_y), rule);
    EXPECT_EQ(shot.pixelColor(1, mid_y), panel);
    EXPECT_EQ(shot.pixelColor(mid_x, shot.height() - 1), rule);
    EXPECT_EQ(shot.pixelColor(mid_x, shot.height() - 2), panel);
    EXPECT_EQ(shot.pixelColor(shot.width() - 1, mid_y), rule);
    EXPECT_EQ(shot.pixelColor(shot.width() - 2, mid_y), panel);

    // The rounded Copy button: across its straight top edge one device row
    // differs from the panel behind it.
    const QRect copy = hero.copy_btn->geometry().translated(
        hero.copy_btn->parentWidget()->mapTo(hero.hero_titles, QPoint(0, 0)));
    const int column = static_cast<int>(std::lround((copy.x() + copy.width() / 2.0) * s));
    const int top = static_cast<int>(std::lround(copy.y() * s));
    EXPECT_EQ(rows_unlike(shot, column, top - 3, top + static_cast<int>(4 * s), panel), 1)
        << "at scale " << s;
}

} // namespace
} // namespace brenmoor::testing
