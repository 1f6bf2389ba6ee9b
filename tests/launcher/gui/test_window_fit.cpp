// The window in the work area of small, scaled and large screens: where it
// goes, how small it may be made, and that the frame adapts so that PLAY,
// the progress row and the status line stay on screen with nothing
// overlapping or cut.
#include "launcher/gui/news_card.h"
#include "launcher/gui/window_fit.h"
#include "shared/ui/imaging.h"
#include "shared/ui/palette.h"
#include "shared/ui/style.h"
#include "tests/launcher/gui/launcher_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>

namespace brenmoor::testing {
namespace {

using launcher::fit_window;
using launcher::fits_inside;
using launcher::LauncherApp;

// A screen as players have them, with a taskbar of 48 logical pixels along
// its bottom edge.
struct Screen {
    const char* name;
    QSize physical;
    double scale;
};

constexpr int TASKBAR = 48;

QRect work_area_of(const Screen& screen) {
    const int width = static_cast<int>(std::floor(screen.physical.width() / screen.scale));
    const int height = static_cast<int>(std::floor(screen.physical.height() / screen.scale));
    return {0, 0, width, height - TASKBAR};
}

const Screen SCREENS[] = {
    {"1920x1080 at 150%", {1920, 1080}, 1.5}, {"1366x768 at 100%", {1366, 768}, 1.0},
    {"1366x768 at 125%", {1366, 768}, 1.25},  {"1280x720 at 100%", {1280, 720}, 1.0},
    {"3840x2160 at 200%", {3840, 2160}, 2.0}, {"1280x800 at 100%", {1280, 848}, 1.0},
};

TEST(FitWindow, DefaultSizeWhereItFitsElseTheLargestThatDoesCentred) {
    struct Case {
        QRect work;
        QMargins decoration;
        QRect geometry;
        QSize minimum;
    };
    const Case cases[] = {
        // Room to spare: 1280 x 800, centred, the full minimum.
        {{0, 0, 1920, 1032}, {}, {320, 116, 1280, 800}, {1100, 700}},
        // A taskbar on the left moves the work area; the window follows it.
        {{48, 0, 1872, 1080}, {}, {344, 140, 1280, 800}, {1100, 700}},
        // 1920 x 1080 at 150 %: 1280 x 720 logical less the taskbar.
        {{0, 0, 1280, 672}, {}, {0, 0, 1280, 672}, {1100, 672}},
        // 1366 x 768 at 125 %: both sides under the minimum.
        {{0, 0, 1092, 566}, {}, {0, 0, 1092, 566}, {1092, 566}},
        // A title bar of 30 and borders of 1: the client area leaves room.
        {{0, 0, 1280, 672}, {1, 30, 1, 1}, {1, 30, 1278, 641}, {1100, 641}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.work.width()) + "x" +
                     ::testing::PrintToString(c.work.height()));
        const launcher::WindowFit fit = fit_window(c.work, c.decoration);
        EXPECT_EQ(fit.geometry, c.geometry);
        EXPECT_EQ(fit.minimum, c.minimum);
        EXPECT_TRUE(fits_inside(c.work, fit.geometry, c.decoration));
    }
}

TEST(FitWindow, SavedGeometryIsHonouredOnlyWhenItFits) {
    const QRect work(0, 0, 1920, 1032);
    // Inside and large enough: kept as it is.
    EXPECT_EQ(fit_window(work, {}, QRect(10, 20, 1500, 900)).geometry, QRect(10, 20, 1500, 900));
    // Partly beyond the edge (saved on a larger or another screen).
    EXPECT_EQ(fit_window(work, {}, QRect(800, 500, 1280, 800)).geometry,
              QRect(320, 116, 1280, 800));
    // Smaller than the minimum the screen allows.
    EXPECT_EQ(fit_window(work, {}, QRect(0, 0, 900, 600)).geometry, QRect(320, 116, 1280, 800));
    // Fits only without its title bar.
    EXPECT_EQ(fit_window(work, {0, 30, 0, 0}, QRect(0, 0, 1280, 800)).geometry,
              QRect(320, 131, 1280, 800));
}

// The window's controls, each with the section it lies in.
struct Control {
    QString name;
    QRect rect; // in window coordinates
    QRect section;
};

QRect in_window(const QWidget* widget, const QWidget& window) {
    return {widget->mapTo(&window, QPoint(0, 0)), widget->size()};
}

std::vector<Control> visible_controls(LauncherApp& app) {
    std::vector<Control> controls;
    const auto add = [&](QWidget* widget, QWidget* section) {
        if (widget != nullptr && widget->isVisible()) {
            controls.push_back(
                {widget->objectName(), in_window(widget, app), in_window(section, app)});
        }
    };
    for (QWidget* widget : std::initializer_list<QWidget*>{
             app.nav->nav_logo, app.nav->name_label, app.nav->status_chip, app.nav->version_label,
             app.nav->links_menu_btn, app.nav->register_btn}) {
        add(widget, app.nav);
    }
    for (QPushButton* link : app.nav->link_buttons) {
        add(link, app.nav);
    }
    add(app.hero->hero_titles, app.hero);
    add(app.hero->news_head_label, app.hero);
    for (const auto& [card, item] : app._news_cards) {
        add(card, app.hero);
    }
    if (app.hero->_logo_id) {
        controls.push_back(
            {QStringLiteral("hero_logo"),
             QRect(app.hero->mapTo(&app, app.hero->_logo_pos), app.hero->logo_photo.size()),
             in_window(app.hero, app)});
    }
    for (QWidget* widget : std::initializer_list<QWidget*>{
             app.dock->title_label, app.dock->change_btn, app.dock->repair_btn,
             app.dock->auto_update_var, app.dock->path_var, app.dock->detail_var,
             app.dock->progress, app.dock->play_btn}) {
        add(widget, app.dock);
    }
    for (const auto& [key, status] : app.dock->status_vars) {
        add(status.chip, app.dock);
    }
    return controls;
}

documents::Json three_stories_with_pictures() {
    documents::Json news = documents::Json::array();
    for (const char* title : {"Winter Veil Festival Begins", "Realm Maintenance on Thursday",
                              "New Raid: The Frozen Vault"}) {
        // Nothing listens on the discard port: the strip stays empty, and
        // the card keeps the room of its picture.
        news.push_back({{"title", title},
                        {"date", "2026-12-14"},
                        {"body", std::string(140, 'x') + " and the rest of the story."},
                        {"image", "http://127.0.0.1:9/news.png"}});
    }
    return news;
}

class ScreenFitTest : public LauncherWindowTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(ScreenFitTest, WindowPlayAndProgressOnScreenAndNothingOverlaps) {
    const Screen screen = GetParam();
    work_area = work_area_of(screen);
    LauncherApp& app = open_window();
    app._render_news(three_stories_with_pictures());
    settle(400); // past the quality fit

    EXPECT_TRUE(work_area.contains(app.frameGeometry()))
        << app.frameGeometry().width() << "x" << app.frameGeometry().height();
    // The frame the platform draws around the window counts too.
    const QRect frame = app.frameGeometry();
    const QMargins decoration(app.geometry().x() - frame.x(), app.geometry().y() - frame.y(),
                              frame.right() - app.geometry().right(),
                              frame.bottom() - app.geometry().bottom());
    EXPECT_EQ(app.size(),
              launcher::DEFAULT_WINDOW_SIZE.boundedTo(work_area.marginsRemoved(decoration).size()));
    EXPECT_LE(app.minimumWidth(), work_area.width());
    EXPECT_LE(app.minimumHeight(), work_area.height());
    const QRect on_screen = app.geometry();
    for (QWidget* must_show : std::initializer_list<QWidget*>{
             app.dock->play_btn, app.dock->progress, app.dock->detail_var}) {
        EXPECT_TRUE(must_show->isVisible()) << must_show->objectName().toStdString();
        EXPECT_TRUE(
            work_area.contains(QRect(must_show->mapToGlobal(QPoint(0, 0)), must_show->size())))
            << must_show->objectName().toStdString();
    }
    ASSERT_FALSE(app._news_cards.empty());

    const std::vector<Control> controls = visible_controls(app);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& a = controls[i];
        EXPECT_TRUE(a.section.contains(a.rect)) << a.name.toStdString() << " is cut";
        EXPECT_TRUE(QRect(QPoint(0, 0), on_screen.size()).contains(a.rect)) << a.name.toStdString();
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Control& b = controls[j];
            EXPECT_FALSE(a.rect.intersects(b.rect))
                << a.name.toStdString() << " overlaps " << b.name.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFitTest, ::testing::ValuesIn(SCREENS),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.physical.width()) + "x" +
                                    std::to_string(info.param.physical.height()) + "at" +
                                    std::to_string(static_cast<int>(info.param.scale * 100));
                         });

TEST_F(LauncherWindowTest, LinksFoldIntoAMenuOnlyWhenTheBarIsTooNarrow) {
    LauncherApp& app = open_window();
    EXPECT_FALSE(app.nav->links_folded());
    EXPECT_FALSE(app.nav->links_menu_btn->isVisible());

    // A smaller screen: the window may be made as small as it is.
    work_area = QRect(0, 0, 900, 600);
    app.setMinimumSize(900, 600);
    app.resize(900, 600);
    settle();
    ASSERT_TRUE(app.nav->links_folded());
    EXPECT_TRUE(app.nav->links_menu_btn->isVisible());
    QMenu* menu = app.nav->links_menu_btn->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 5);
    menu->actions().at(4)->trigger(); // Discord
    ASSERT_EQ(opened_urls.size(), 1u);

    work_area = QRect(0, 0, 1280, 800);
    app.setMinimumSize(1280, 800);
    app.resize(1280, 800);
    settle();
    EXPECT_FALSE(app.nav->links_folded());
    EXPECT_TRUE(app.nav->link_buttons[0]->isVisible());
}

TEST_F(LauncherWindowTest, ShortSurfacesDropCardPicturesThenExcerpts) {
    LauncherApp& app = open_window();
    app._render_news(three_stories_with_pictures());
    settle(400);
    const auto picture_shown = [&app] {
        return app._news_cards.front().first->picture->isVisible();
    };
    const auto excerpt_shown = [&app] {
        return app._news_cards.front().first->_body_lbl->isVisible();
    };
    EXPECT_TRUE(picture_shown());
    EXPECT_TRUE(excerpt_shown());

    // A smaller screen: the window may be made as small as it is.
    work_area = QRect(0, 0, 1280, 640);
    app.setMinimumSize(1280, 640);
    app.resize(1280, 640);
    settle(400);
    EXPECT_FALSE(picture_shown());
    EXPECT_TRUE(excerpt_shown());

    work_area = QRect(0, 0, 1280, 520);
    app.setMinimumSize(1280, 520);
    app.resize(1280, 520);
    settle(400);
    EXPECT_FALSE(picture_shown());
    EXPECT_FALSE(excerpt_shown());

    work_area = QRect(0, 0, 1280, 800);
    app.setMinimumSize(1280, 800);
    app.resize(1280, 800);
    settle(400);
    EXPECT_TRUE(picture_shown());
    EXPECT_TRUE(excerpt_shown());
}

TEST_F(LauncherWindowTest, NarrowSurfacesShowFewerWiderCards) {
    LauncherApp& app = open_window();
    app._render_news(three_stories_with_pictures());
    // A smaller screen: the window may be made as small as it is.
    work_area = QRect(0, 0, 560, 700);
    app.setMinimumSize(560, 700);
    app.resize(560, 700);
    settle(400);
    int shown = 0;
    for (const auto& [card, item] : app._news_cards) {
        if (card->isVisible()) {
            ++shown;
            EXPECT_GE(card->width(), 220);
        }
    }
    EXPECT_EQ(shown, 2) << "surface " << app.hero->width() << "x" << app.hero->height();
}

// Under QT_SCALE_FACTOR (CTest runs this program at 150 % and 200 % too)
// the banner is resampled from its source to the screen's device pixels and
// drawn one to one, not made at 1x and stretched.
TEST_F(LauncherWindowTest, BannerIsDrawnAtDevicePixelsOnAScaledScreen) {
    LauncherApp& app = open_window();
    settle(400);
    launcher::HeroArea& hero = *app.hero;
    const double scale = hero.devicePixelRatioF();
    if (scale == 1.0) {
        GTEST_SKIP() << "an unscaled screen draws the 1x raster itself";
    }
    ASSERT_TRUE(hero._banner_src.has_value());
    ASSERT_TRUE(process_events_until([&hero] { return hero.banner_device_ready(); }, 5000));

    const QImage shot = hero.grab().toImage();
    ASSERT_EQ(shot.devicePixelRatio(), scale);
    const QSize device(static_cast<int>(std::lround(hero._banner_raster_size.width() * scale)),
                       static_cast<int>(std::lround(hero._banner_raster_size.height() * scale)));
    const QImage ideal = imaging::cover_crop(*hero._banner_src, device.width(), device.height());
    const QPoint offset(static_cast<int>(std::floor(-hero._banner_pos.x() * scale)),
                        static_cast<int>(std::floor(-hero._banner_pos.y() * scale)));
    // The top right of the surface: no logo, title panel or vignette there.
    int differing = 0;
    for (int y = 0; y < static_cast<int>(20 * scale); ++y) {
        for (int x = static_cast<int>(800 * scale); x < static_cast<int>(1260 * scale); ++x) {
            const QColor got = shot.pixelColor(x, y);
            const QColor want = ideal.pixelColor(offset + QPoint(x, y));
            if (std::abs(got.red() - want.red()) > 1 || std::abs(got.green() - want.green()) > 1 ||
                std::abs(got.blue() - want.blue()) > 1) {
                ++differing;
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(LauncherWindowTest, DockSeparatorIsOneDevicePixelAtAnyScale) {
    LauncherApp& app = open_window();
    const QImage shot = app.dock->grab().toImage();
    const int x = shot.width() / 2;
    int rows = 0;
    for (int y = 0; y < 4; ++y) {
        rows += shot.pixelColor(x, y) == ui::qcolor(ui::HOVER_FILL) ? 1 : 0;
    }
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(shot.pixelColor(x, 0), ui::qcolor(ui::HOVER_FILL));
}

} // namespace
} // namespace brenmoor::testing
