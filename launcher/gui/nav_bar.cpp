// The navigation bar: brand, realm chip, version, link buttons, Register.
#include "launcher/gui/nav_bar.h"

#include "launcher/gui/report_text.h"
#include "launcher/gui/window_access.h"
#include "shared/defaults.h"
#include "shared/platform/encoding.h"
#include "shared/ui/buttons.h"
#include "shared/ui/hairline.h"
#include "shared/ui/imaging.h"
#include "shared/ui/palette.h"
#include "shared/ui/style.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>

namespace brenmoor::launcher {
namespace {

// The logo file as the navigation bar scales it; null when it does not decode.
QImage decoded_nav_logo(const std::filesystem::path& path) {
    return QImage(QString::fromStdString(platform::path_to_utf8(path)))
        .convertToFormat(QImage::Format_ARGB32);
}

using ui::qss;

// QT_TRANSLATE_NOOP only marks these for extraction; tr() translates them in retranslate(). The
// order must match LINK_KEYS, since both are read at the same index.
constexpr const char* LINK_TITLES[] = {
    QT_TRANSLATE_NOOP("NavBar", "Website"), QT_TRANSLATE_NOOP("NavBar", "Store"),
    QT_TRANSLATE_NOOP("NavBar", "Donate"),  QT_TRANSLATE_NOOP("NavBar", "Vote"),
    QT_TRANSLATE_NOOP("NavBar", "Discord"),
};
// The starting sizes handed to ui::fit_fixed_size after each relabel, so a longer translation is
// measured against them.
constexpr QSize LINK_SIZE(86, 32);
constexpr QSize REGISTER_SIZE(118, 34);

// The object name carries the key, for example "link_discord", or "link_menu" for the fold button;
// the key must be Latin-1 text.
QPushButton* link_button(QWidget* parent, const QString& title, const char* key) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(QStringLiteral("link_%1").arg(QString::fromLatin1(key)));
    button->setFixedSize(LINK_SIZE);
    button->setFont(ui::ui_font(13));
    button->setCursor(Qt::PointingHandCursor);
    // The text turns GOLD while the pointer is over the button.
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; "
                                         "border: none; border-radius: 8px; }"
                                         "QPushButton:hover { background-color: %2; color: %3; }")
                              .arg(qss(ui::TEXT), qss(ui::HOVER_FILL), qss(ui::GOLD)));
    return button;
}

} // namespace

// The construction order matters: the menu button exists before build_links_menu() gives it its
// menu, and retranslate() runs only after every button it relabels, that menu included, has been
// made.
NavBar::NavBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("nav_bar"));
    setFixedHeight(58);
    setStyleSheet(QStringLiteral("QFrame#nav_bar { background-color: %1; border: none; }")
                      .arg(qss(ui::BAR_BG)));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 18, 0);
    row->setSpacing(0);

    nav_logo = new ui::PictureLabel(this);
    nav_logo->setObjectName(QStringLiteral("nav_logo"));
    nav_logo->setFixedSize(36, 36);
    nav_logo->setAlignment(Qt::AlignCenter);
    nav_logo->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(nav_logo);
    row->addSpacing(10);

    name_label = ui::text_label(this, QStringLiteral("BRENMOOR VANTOR"), ui::ui_font(15, true),
                                ui::GOLD, QStringLiteral("name_label"));
    row->addWidget(name_label);
    row->addSpacing(14);

    status_chip = new QLabel(this);
    status_chip->setObjectName(QStringLiteral("status_chip"));
    status_chip->setFixedSize(186, 28);
    status_chip->setAlignment(Qt::AlignCenter);
    status_chip->setFont(ui::ui_font(12));
    status_chip->setCursor(Qt::ArrowCursor);
    status_chip->setTextFormat(Qt::PlainText);
    // Gives the chip its first style and text before it is laid out; retranslate() later rewords
    // it from the stored `_realm_chip`.
    _set_realm_chip(RealmChip::connecting);
    row->addWidget(status_chip);
    row->addSpacing(12);

    version_label = ui::text_label(
        this, QStringLiteral("v%1").arg(QString::fromUtf8(defaults::LAUNCHER_VERSION.data())),
        ui::ui_font(11), ui::VERSION_TEXT, QStringLiteral("version_label"));
    row->addWidget(version_label);
    row->addStretch(1);

    // One pixel either side of each link button puts two pixels between neighbours and one at each
    // end of the group.
    for (std::size_t i = 0; i < LINK_KEYS.size(); ++i) {
        link_buttons[i] = link_button(this, QString(), LINK_KEYS[i]);
        row->addSpacing(1);
        row->addWidget(link_buttons[i]);
        row->addSpacing(1);
    }
    // Where the window is too narrow for the five links, they fold into one
    // menu button in their place.
    links_menu_btn = link_button(this, QString(), "menu");
    // build_links_menu() also hides this button, so the bar starts with the links unfolded until a
    // resize folds them.
    build_links_menu();
    row->addWidget(links_menu_btn);
    row->addSpacing(12);
    ui::ButtonOptions register_options;
    register_options.height = REGISTER_SIZE.height();
    register_options.width = REGISTER_SIZE.width();
    register_options.hand_cursor = true;
    register_btn = ui::_btn(this, QString(), ui::ButtonKind::solid, register_options);
    register_btn->setObjectName(QStringLiteral("register_btn"));
    row->addWidget(register_btn);

    retranslate();
    connect_signals();
}

// Qt sends LanguageChange to each widget when a translator is installed or removed; passing the
// event on keeps QFrame's own handling.
void NavBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QFrame::changeEvent(event);
}

void NavBar::retranslate() {
    for (std::size_t i = 0; i < LINK_KEYS.size(); ++i) {
        link_buttons[i]->setText(tr(LINK_TITLES[i]));
        ui::fit_fixed_size(link_buttons[i], LINK_SIZE);
    }
    // The folded menu reads as the bar does.
    links_menu_btn->setText(tr("Links"));
    ui::fit_fixed_size(links_menu_btn, LINK_SIZE);
    // The menu's actions were added in LINK_KEYS order, so action i takes the text of button i;
    // the loop stops at the shorter of the two lists.
    const QList<QAction*> actions = links_menu_btn->menu()->actions();
    for (std::size_t i = 0; i < LINK_KEYS.size() && i < static_cast<std::size_t>(actions.size());
         ++i) {
        actions[static_cast<qsizetype>(i)]->setText(link_buttons[i]->text());
    }
    register_btn->setText(tr("Register"));
    ui::fit_fixed_size(register_btn, REGISTER_SIZE);
    // Only the text depends on the language; the chip's colours come from the chip alone and are
    // left as they are.
    status_chip->setText(realm_chip_text(_realm_chip));
}

void NavBar::connect_signals() {
    for (std::size_t i = 0; i < LINK_KEYS.size(); ++i) {
        // The key is copied into a std::string and captured by value, so each lambda keeps its own
        // key after the loop.
        const std::string key = LINK_KEYS[i];
        connect(link_buttons[i], &QPushButton::clicked, this, [this, key] { open(key); });
    }
    // "register" is not among LINK_KEYS; it is the key on_link receives for this button.
    connect(register_btn, &QPushButton::clicked, this, [this] { open("register"); });
}

// With no handler set, a press does nothing.
void NavBar::open(const std::string& key) {
    if (on_link) {
        on_link(key);
    }
}

// Touches no widget, so it can run off the UI thread; the result goes to _show_nav_logo() there.
QImage NavBar::prepare_nav_logo(const std::filesystem::path& path) {
    return _nav_logo_picture(decoded_nav_logo(path));
}

QImage NavBar::_nav_logo_picture(const QImage& decoded) {
    if (decoded.isNull()) {
        return {};
    }
    return imaging::resize(decoded.convertToFormat(QImage::Format_ARGB32), QSize(28, 28),
                           imaging::Filter::lanczos);
}

bool NavBar::_set_nav_logo(const std::filesystem::path& path) {
    // The lambda captures the path by value and decodes the file again whenever a scaled screen
    // needs the original; the first decode is not kept.
    return _show_nav_logo(prepare_nav_logo(path), [path] { return decoded_nav_logo(path); });
}

bool NavBar::_show_nav_logo(QImage picture, std::function<QImage()> source) {
    // A null picture leaves whatever logo was shown before.
    if (picture.isNull()) {
        return false;
    }
    nav_logo->show_picture(
        ui::DevicePicture(std::move(picture), std::move(source), ui::resized_at_scale));
    return true;
}

// The chip is remembered so that retranslate() can reword it later.
void NavBar::_set_realm_chip(RealmChip chip) {
    _realm_chip = chip;
    const RealmChipStyle style = realm_chip_style(chip);
    status_chip->setStyleSheet(
        QStringLiteral("QLabel#status_chip { background-color: %1; color: %2; "
                       "border: 1px solid %3; border-radius: 14px; }")
            .arg(qss(style.fill), qss(style.text), qss(style.border)) +
        ui::DeviceBorder::sheet_rule(QStringLiteral("QLabel#status_chip")));
    // A radius of 14 is half the chip's 28-pixel height, which gives rounded ends; the device
    // border takes the same colour as the style sheet border.
    ui::device_border(status_chip, ui::qcolor(style.border), 14);
    status_chip->setText(realm_chip_text(chip));
    // The accessible name is made from the text just set, so it matches what is shown.
    status_chip->setAccessibleName(spoken_status(status_chip->text()));
}

} // namespace brenmoor::launcher
