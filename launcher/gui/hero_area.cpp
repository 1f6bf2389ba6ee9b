// The hero surface: its title panel and its three images (banner, vignette,
// logo) with how they are loaded, fitted and painted.
#include "launcher/gui/hero_area.h"

#include "shared/defaults.h"
#include "shared/platform/encoding.h"
#include "shared/ui/hairline.h"
#include "shared/ui/imaging.h"
#include "shared/ui/palette.h"
#include "shared/ui/style.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace brenmoor::launcher {
namespace {

using ui::qss;

// A decoded banner whose longer side is over this is scaled down, so one 2560 pixels wide passes
// unchanged and one 2561 wide is resized.
constexpr int MAX_BANNER_SIDE = 2560;
// A fit's raster never drops below this in either side; a larger surface raises only the side that
// exceeds it, so a 3000 x 1200 surface gets a 3000 x 1440 raster.
constexpr QSize MIN_BANNER_RASTER{2560, 1440};
constexpr QSize VIGNETTE_RASTER{2560, 420};
constexpr QSize LOGO_BOX{240, 170};
// Multiplies LOGO_BOX in _logo_source, so a logo's kept original is at most 720 x 510.
constexpr int MAX_SCREEN_SCALE = 3;
constexpr QPoint LOGO_CORNER{32, 24};
// Each side a fit works with is raised to at least this, so a collapsed surface still gets a
// raster of positive size.
constexpr int MIN_FIT_SIDE = 16;

// The path goes through its UTF-8 form into QImage's file constructor; a file that does not decode
// gives a null image, which the callers turn into a false return or a null result.
QImage decode(const std::filesystem::path& path) {
    return QImage(QString::fromStdString(platform::path_to_utf8(path)));
}

// Floor division: an odd extra pixel overhangs on the left or top.
constexpr QSize COPY_SIZE(58, 24);

// std::floor on the halved double rounds toward minus infinity, unlike integer division:
// floor_div2(-5) is -3 where -5 / 2 is -2.
int floor_div2(int value) {
    return static_cast<int>(std::floor(value / 2.0));
}

} // namespace

// The title panel is built before retranslate, which writes into its labels and copy_btn, and the
// timer exists before connect_signals connects its timeout.
HeroArea::HeroArea(QWidget* parent, std::shared_ptr<const LauncherState> state)
    : QWidget(parent), _state(std::move(state)) {
    setObjectName(QStringLiteral("hero"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(0, 0);

    build_title_panel();
    news_head_label = ui::text_label(this, QString(), ui::ui_font(12, true), ui::GOLD,
                                     QStringLiteral("news_head_label"));
    news_head_label->hide(); // not placed until the chrome is ready
    retranslate();

    // The timer debounces the quality fit: size changes restart it, paintEvent starts it on scaled
    // screens, and its timeout runs _fit_hero_quality.
    _hero_fit_job = new QTimer(this);
    _hero_fit_job->setSingleShot(true);
    connect_signals();
}

void HeroArea::build_title_panel() {
    hero_titles = new QFrame(this);
    hero_titles->setObjectName(QStringLiteral("hero_titles"));
    hero_titles->setStyleSheet(QStringLiteral("QFrame#hero_titles { background-color: #141821; "
                                              "border: 1px solid #2A3140; border-radius: 0px; }") +
                               ui::DeviceBorder::sheet_rule(QStringLiteral("QFrame#hero_titles")));
    ui::device_border(hero_titles, ui::qcolor("#2A3140"));
    auto* column = new QVBoxLayout(hero_titles);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(0);

    welcome_label = ui::text_label(hero_titles, QString(), ui::ui_font(11, true), ui::GOLD,
                                   QStringLiteral("welcome_label"));
    column->addWidget(welcome_label, 0, Qt::AlignLeft);
    column->addSpacing(4);
    tagline_label =
        ui::text_label(hero_titles, QStringLiteral("Begin Your Epic Adventure"),
                       ui::ui_font(22, true), ui::TEXT, QStringLiteral("tagline_label"));
    column->addWidget(tagline_label, 0, Qt::AlignLeft);
    column->addSpacing(8);
    auto* rule = new QFrame(hero_titles);
    rule->setObjectName(QStringLiteral("title_rule"));
    // A short gold rule between the tagline and the realm row.
    rule->setFixedSize(72, 2);
    rule->setStyleSheet(QStringLiteral("background-color: %1; border: none; border-radius: 1px;")
                            .arg(qss(ui::GOLD)));
    column->addWidget(rule, 0, Qt::AlignLeft);
    column->addSpacing(10);

    auto* realm_row = new QHBoxLayout();
    realm_row->setContentsMargins(0, 0, 0, 0);
    realm_row->setSpacing(0);
    // The realm starts as the default realmlist; _copy_realmlist reads this label's text back, and
    // PlainText shows a realm with markup characters literally.
    realm_label = new QLabel(QString::fromUtf8(defaults::DEFAULT_REALMLIST.data()), hero_titles);
    realm_label->setObjectName(QStringLiteral("realm_label"));
    realm_label->setFont(ui::mono_font(13));
    realm_label->setTextFormat(Qt::PlainText);
    realm_label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(qss(ui::MUTED)));
    realm_row->addWidget(realm_label);
    realm_row->addSpacing(12);
    copy_btn = new QPushButton(hero_titles);
    copy_btn->setObjectName(QStringLiteral("copy_btn"));
    // show_copy_text passes this same size to ui::fit_fixed_size each time the text changes
    // between "Copy" and "Copied".
    copy_btn->setFixedSize(COPY_SIZE);
    copy_btn->setFont(ui::ui_font(12, true));
    copy_btn->setCursor(Qt::PointingHandCursor);
    copy_btn->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; "
                                           "border: 1px solid %1; border-radius: 6px; }"
                                           "QPushButton:hover { background-color: %2; }")
                                .arg(qss(ui::GOLD), qss(ui::HOVER_FILL)) +
                            ui::DeviceBorder::sheet_rule(QStringLiteral("QPushButton")));
    ui::device_border(copy_btn, ui::qcolor(ui::GOLD), 6);
    realm_row->addWidget(copy_btn);
    realm_row->addStretch(1);
    column->addLayout(realm_row);

    // The panel takes its natural size now; _layout_hero_chrome sizes it again on every pass.
    hero_titles->adjustSize();
    hero_titles->hide(); // not placed until the chrome is ready
}

void HeroArea::changeEvent(QEvent* event) {
    // A language change re-sets the texts before the base handler runs.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void HeroArea::retranslate() {
    welcome_label->setText(tr("WELCOME"));
    news_head_label->setText(tr("NEWS"));
    news_head_label->adjustSize();
    // Puts "Copy" back even while "Copied" is shown; a pending restore later only sets the same
    // text.
    show_copy_text(false);
    if (_hero_chrome_ready) {
        _layout_hero_chrome(); // the panel's natural size follows its texts
    }
}

void HeroArea::show_copy_text(bool copied) {
    copy_btn->setText(copied ? tr("Copied") : tr("Copy"));
    ui::fit_fixed_size(copy_btn, COPY_SIZE);
}

// --- banner -----------------------------------------------------------------

QImage HeroArea::prepare_banner(const std::filesystem::path& path) {
    return _banner_source(decode(path));
}

QImage HeroArea::_banner_source(const QImage& decoded) {
    if (decoded.isNull()) {
        return {};
    }
    // RGB32 drops any alpha channel, so the banner is kept opaque.
    QImage image = decoded.convertToFormat(QImage::Format_RGB32);
    if (std::max(image.width(), image.height()) > MAX_BANNER_SIDE) {
        image = imaging::resize(
            image, imaging::fit_within(image.size(), QSize(MAX_BANNER_SIDE, MAX_BANNER_SIDE)),
            imaging::Filter::bilinear);
    }
    return image;
}

QImage HeroArea::_min_banner_raster(const QImage& source) {
    return imaging::cover_crop(source, MIN_BANNER_RASTER.width(), MIN_BANNER_RASTER.height());
}

bool HeroArea::_set_banner(const std::filesystem::path& path) {
    return _show_banner(prepare_banner(path));
}

// `raster` is kept only as a candidate: _fit_banner takes it when its size equals the raster that
// fit needs and otherwise crops anew from `source`.
bool HeroArea::_show_banner(QImage source, QImage raster) {
    if (source.isNull()) {
        return false;
    }
    _banner_src = std::move(source);
    _banner_prepared = std::move(raster);
    // The raster on screen stays until the next fit replaces it.
    _banner_raster_size = QSize(0, 0);
    // While a quality fit is pending, the new banner waits for it rather than being cropped at a
    // size about to change.
    if (!_hero_fit_job->isActive()) {
        _fit_banner();
        if (_hero_chrome_ready) {
            _layout_hero_chrome();
        }
    }
    return true;
}

void HeroArea::_fit_banner(std::optional<QSize> size) {
    if (!_banner_src) {
        return;
    }
    const QSize wanted = size.value_or(this->size());
    const int w = std::max(MIN_FIT_SIDE, wanted.width());
    const int h = std::max(MIN_FIT_SIDE, wanted.height());
    // The current raster covers the wanted size, so it is only recentred: shrinking from 3000 x
    // 1600 to 2000 x 1000 keeps the 3000 x 1600 raster.
    if (_banner_id && _banner_raster_size.width() >= w && _banner_raster_size.height() >= h) {
        _position_banner(w, h);
        _fit_banner_device(w, h);
        return;
    }
    const QSize raster(std::max(MIN_BANNER_RASTER.width(), w),
                       std::max(MIN_BANNER_RASTER.height(), h));
    // The prepared raster is used only on an exact size match and is cleared either way, so it
    // never serves a later, different size.
    QImage photo = _banner_prepared.size() == raster
                       ? std::move(_banner_prepared)
                       : imaging::cover_crop(*_banner_src, raster.width(), raster.height());
    _banner_prepared = QImage();
    if (photo.isNull()) {
        return; // no memory for the raster: the one on screen stays
    }
    banner_photo = std::move(photo);
    _banner_raster_size = raster;
    _banner_id = true;
    // Each new raster makes sure the vignette exists, since it is painted over the banner.
    _ensure_vignette_photo();
    _position_banner(w, h);
    _fit_banner_device(w, h);
}

void HeroArea::_fit_banner_device(int w, int h) {
    const double scale = devicePixelRatioF();
    // _banner_pos is zero or negative, so its negation is the raster offset: a 2560 x 1440 raster
    // on a 2000 x 1000 surface sits at (-280, -220), giving the part (280, 220, 2000, 1000).
    const QRect part(-_banner_pos, QSize(w, h));
    // At ratio 1 the raster is drawn as it is, so any device image is dropped.
    if (scale == 1.0 || !_banner_src) {
        _banner_device = QImage(); // the raster itself is one to one
        return;
    }
    // The device image is reused while both the visible part and the screen ratio are unchanged.
    if (!_banner_device.isNull() && _banner_device_part == part &&
        _banner_device.devicePixelRatio() == scale) {
        return;
    }
    QImage device = imaging::cover_crop_part(*_banner_src, _banner_raster_size, part, scale);
    if (device.isNull()) {
        return; // no memory: the stretched raster is drawn instead
    }
    _banner_device = std::move(device);
    _banner_device_part = part;
}

bool HeroArea::banner_device_ready() const {
    // Comparing with the current size means that after a resize, until the next fit, paintEvent
    // falls back to the raster.
    return !_banner_device.isNull() && _banner_device.devicePixelRatio() == devicePixelRatioF() &&
           _banner_device_part == QRect(-_banner_pos, size());
}

void HeroArea::_position_banner(int w, int h) {
    if (!_banner_id || _banner_raster_size.width() <= 0 || _banner_raster_size.height() <= 0) {
        return;
    }
    // Centres the raster with the odd pixel off the left: 2001 - 2560 = -559, halved and floored
    // to -280, leaving 280 columns hidden left and 279 right.
    _banner_pos = QPoint(floor_div2(w - _banner_raster_size.width()),
                         floor_div2(h - _banner_raster_size.height()));
    // Stacking is fixed by the paint order (banner, vignette, logo), which is
    // what lowering the banner and raising the vignette and logo amount to.
    _position_vignette(h);
    update();
}

// --- vignette ---------------------------------------------------------------

QImage HeroArea::vignette_strip() {
    // Row 255 gets alpha 150 * (255 / 511)^1.45, about 54; row 511 gets the full 150.
    QImage strip(8, 512, QImage::Format_ARGB32);
    for (int y = 0; y < 512; ++y) {
        // Alpha rises from 0 at the top to 150 at the bottom along y^1.45.
        const int alpha = static_cast<int>(150.0 * std::pow(y / 511.0, 1.45));
        const QRgb colour = qRgba(5, 7, 12, alpha);
        for (int x = 0; x < 8; ++x) {
            strip.setPixel(x, y, colour);
        }
    }
    return strip;
}

QImage HeroArea::vignette_raster(const QImage& strip) {
    // Every row of the strip is one colour, so stretching it across 2560
    // columns only repeats that colour: the bilinear scale is done on the
    // height alone and each row is then filled, which gives the same pixels
    // without resampling a million of them at start-up.
    const QImage column = imaging::resize(strip, QSize(strip.width(), VIGNETTE_RASTER.height()),
                                          imaging::Filter::bilinear);
    // A null image from picture_to_fill makes the whole result null.
    QImage raster = imaging::picture_to_fill(VIGNETTE_RASTER.width(), VIGNETTE_RASTER.height(),
                                             column.format());
    if (raster.isNull()) {
        return {};
    }
    for (int y = 0; y < VIGNETTE_RASTER.height(); ++y) {
        // Column 0's pixel of each resized row is repeated across all 2560 columns of that row.
        const QRgb colour = reinterpret_cast<const QRgb*>(column.constScanLine(y))[0];
        auto* line = reinterpret_cast<QRgb*>(raster.scanLine(y));
        std::fill(line, line + VIGNETTE_RASTER.width(), colour);
    }
    return raster;
}

const QImage& HeroArea::vignette_device_column() {
    const double scale = devicePixelRatioF();
    // Rebuilt only when missing or when the screen ratio has changed, as on a move between
    // screens.
    if (_vignette_column.isNull() || _vignette_column.devicePixelRatio() != scale) {
        _ensure_vignette_src();
        // At ratio 1.5 this is 630 device rows for the 420 logical ones.
        const int rows = static_cast<int>(std::lround(VIGNETTE_RASTER.height() * scale));
        _vignette_column = imaging::resize(*_vignette_src, QSize(_vignette_src->width(), rows),
                                           imaging::Filter::bilinear);
        // The ratio makes QPainter treat those 630 rows as 420 logical rows.
        _vignette_column.setDevicePixelRatio(scale);
    }
    return _vignette_column;
}

void HeroArea::_use_vignette_raster(QImage raster) {
    // A raster of any other size is dropped, so _ensure_vignette_photo never takes a wrong-sized
    // one.
    if (raster.size() == VIGNETTE_RASTER) {
        _vignette_made = std::move(raster);
    }
}

void HeroArea::_ensure_vignette_src() {
    if (!_vignette_src) {
        _vignette_src = vignette_strip();
    }
}

void HeroArea::_ensure_vignette_photo() {
    // The vignette is made once; later calls only return.
    if (_vignette_id) {
        return;
    }
    _ensure_vignette_src();
    // std::exchange empties _vignette_made, so a raster made ahead is taken at most once.
    _vignette_photo = _vignette_made.isNull() ? vignette_raster(*_vignette_src)
                                              : std::exchange(_vignette_made, QImage());
    _vignette_size = VIGNETTE_RASTER;
    _vignette_id = true;
    _vignette_pos = QPoint(0, 0);
}

void HeroArea::_position_vignette(int h) {
    if (!_vignette_id) {
        return;
    }
    // Bottom-aligned: on a 1000-row surface its top is at row 580; a surface shorter than 420
    // gives a negative y and hides its upper rows.
    _vignette_pos = QPoint(0, h - VIGNETTE_RASTER.height());
}

// --- logo -------------------------------------------------------------------

QImage HeroArea::prepare_logo(const std::filesystem::path& path) {
    return _fitted_logo(decode(path));
}

QImage HeroArea::_fitted_logo(const QImage& decoded) {
    if (decoded.isNull()) {
        return {};
    }
    // ARGB32 keeps the logo's transparency for drawing over the banner and vignette.
    const QImage image = decoded.convertToFormat(QImage::Format_ARGB32);
    return imaging::resize(image, imaging::fit_within(image.size(), LOGO_BOX),
                           imaging::Filter::lanczos);
}

QImage HeroArea::_logo_source(const QImage& decoded) {
    if (decoded.isNull()) {
        return {};
    }
    const QImage image = decoded.convertToFormat(QImage::Format_ARGB32);
    const QSize most = LOGO_BOX * MAX_SCREEN_SCALE;
    // A logo already within 720 x 510 is kept at full resolution without resampling.
    if (image.width() <= most.width() && image.height() <= most.height()) {
        return image;
    }
    return imaging::resize(image, imaging::fit_within(image.size(), most),
                           imaging::Filter::lanczos);
}

bool HeroArea::_set_logo(const std::filesystem::path& path) {
    // The path is copied into the function, so it stays valid after this call; it decodes the file
    // again and caps it through _logo_source.
    return _show_logo(prepare_logo(path), [path] { return _logo_source(decode(path)); });
}

bool HeroArea::_show_logo(QImage fitted, std::function<QImage()> source) {
    if (fitted.isNull()) {
        return false;
    }
    // The layout pass places the title panel right of this size and measures the chrome's bottom
    // from its height.
    _logo_place = fitted.size();
    logo_photo = std::move(fitted);
    _logo_device = ui::DevicePicture(logo_photo, std::move(source), ui::resized_at_scale);
    // Only the first logo gets the corner; a later one keeps the position it has.
    if (!_logo_id) {
        _logo_pos = LOGO_CORNER;
        _logo_id = true;
    }
    update();
    if (_hero_chrome_ready) {
        _layout_hero_chrome();
    }
    return true;
}

// --- painting ---------------------------------------------------------------

void HeroArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The fill shows wherever no banner covers the surface, such as before one loads.
    painter.fillRect(rect(), ui::qcolor(ui::HERO_BG));
    if (_banner_id) {
        if (banner_device_ready()) {
            painter.drawImage(QPoint(0, 0), _banner_device);
        } else {
            painter.drawImage(_banner_pos, banner_photo);
            // On a scaled screen (or after a move to one) the stretched
            // raster stands in only until the quality fit has made the
            // device-pixel one.
            if (devicePixelRatioF() != 1.0 && _banner_src && !_hero_fit_job->isActive()) {
                // Starting only an inactive timer keeps repeated paints from pushing a pending fit
                // further back.
                _hero_fit_job->start(_quality_fit_delay_ms);
            }
        }
    }
    if (_vignette_id) {
        if (devicePixelRatioF() == 1.0) {
            painter.drawImage(_vignette_pos, _vignette_photo);
        } else {
            // Every column of the vignette is the same, so one column made at
            // the screen's device rows, repeated across, is the whole of it.
            painter.drawImage(QRect(_vignette_pos, QSize(width(), VIGNETTE_RASTER.height())),
                              vignette_device_column());
        }
    }
    if (_logo_id) {
        painter.drawImage(_logo_pos, _logo_device.at_scale(devicePixelRatioF()));
    }
}

void HeroArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The base handler runs first; the new size then drives repositioning and the debounced fit.
    _on_hero_configure(event->size());
}

} // namespace brenmoor::launcher
