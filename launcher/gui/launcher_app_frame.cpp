// LauncherApp's frame: building the window, the status display (chips,
// detail line, progress, realm chip), the path line and the branding of the
// configuration in force.
#include "launcher/core/display.h"
#include "launcher/gui/dock.h"
#include "launcher/gui/hero_area.h"
#include "launcher/gui/launcher_app.h"
#include "launcher/gui/nav_bar.h"
#include "launcher/gui/report_text.h"
#include "launcher/gui/transfer_controls.h"
#include "launcher/gui/window_access.h"
#include "shared/ui/artwork.h"
#include "shared/ui/buttons.h"
#include "shared/ui/keyboard.h"
#include "shared/ui/palette.h"
#include "shared/ui/style.h"
#include "shared/ui/window_icon.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace brenmoor::launcher {
namespace {

using ui::qss;

constexpr int STORE_PICTURES_DELAY_MS = 2000;

// A configuration value as text; "" when absent or not text.
std::string config_text(const documents::Json& object, const char* key) {
    if (!object.is_object()) {
        return "";
    }
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

} // namespace

void LauncherApp::_build(PendingArtwork& artwork) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    nav = new NavBar(this);
    column->addWidget(nav);

    auto* gold_rule = new QFrame(this);
    gold_rule->setObjectName(QStringLiteral("gold_rule"));
    gold_rule->setFixedHeight(2);
    gold_rule->setStyleSheet(
        QStringLiteral("background-color: %1; border: none;").arg(qss(ui::GOLD)));
    column->addWidget(gold_rule);

    dock = new Dock(this, path_line_text(_state->settings.wow_exe()), _state->_auto_enabled(),
                    _state->settings.download_limit_kib());
    dock->transfer_buttons->attach(_state->transfers);
    // The hero is made after the dock but lies between the rule and the dock,
    // taking all the height they leave.
    hero = new HeroArea(this, _state);
    column->addWidget(hero, 1);
    column->addWidget(dock);

    // The packaged pictures have been decoding on other threads while the
    // widgets above were built; the first frame needs them all.
    StartupArtwork pictures = artwork.take();
    ui::apply_window_icon(this, pictures.window_icon);
    hero->_use_vignette_raster(pictures.vignette);
    // The originals are decoded again only on a scaled screen, the first time
    // it paints them; an unscaled one shows the prepared pictures as they are.
    hero->_show_logo(pictures.logo,
                     [] { return HeroArea::_logo_source(ui::artwork_image("logo.png")); });
    hero->_show_banner(pictures.banner);
    nav->_show_nav_logo(pictures.nav_logo, [] { return ui::artwork_image("icon.png"); });
    nav->on_link = [this](const std::string& key) { _open_link(key); };
    // The pictures the cache lacked are kept for the next start once this
    // one's first frame is up, so that writing them never delays it.
    QTimer::singleShot(STORE_PICTURES_DELAY_MS, this,
                       [uncached = std::move(pictures.uncached)]() mutable {
                           store_uncached_pictures(std::move(uncached));
                       });
    _build_news();
    focus_ring = new ui::FocusRing(this);
    make_window_accessible(*this);
}

void LauncherApp::_set_status(const StatusReport& status) {
    _shown_statuses[status.line] = status;
    dock->_set_status(status_key(status.line), status_text(status), status_color(status.state));
}

void LauncherApp::_set_detail(const QString& text, std::optional<double> progress) {
    _shown_detail.reset();
    dock->_set_detail(text, progress);
}

void LauncherApp::_show_detail(const DetailReport& detail, std::optional<double> progress) {
    dock->_set_detail(detail_text(detail), progress);
    _shown_detail = detail;
}

void LauncherApp::_set_transfer_rate(const QString& text) {
    dock->_set_transfer_rate(text);
}

void LauncherApp::_show_transfer_controls(bool shown) {
    dock->transfer_buttons->show_for_download(shown);
}

void LauncherApp::_set_realm_chip(RealmChip chip) {
    nav->_set_realm_chip(chip);
}

bool LauncherApp::_set_nav_logo(const std::filesystem::path& path) {
    return nav->_set_nav_logo(path);
}

void LauncherApp::_set_path_line(const std::string& wow_exe) {
    dock->path_var->setText(path_line_text(wow_exe));
}

void LauncherApp::retranslate() {
    // What the workers reported, worded again; the chips nobody reported on
    // yet still say they are checking.
    for (const StatusLine line : STATUS_LINES) {
        const auto shown = _shown_statuses.find(line);
        if (shown != _shown_statuses.end()) {
            _set_status(shown->second);
        } else if (const auto var = dock->status_vars.find(status_key(line));
                   var != dock->status_vars.end() && var->second.chip != nullptr) {
            var->second.text = initial_status_text(line);
            var->second.chip->setText(var->second.text);
        }
    }
    if (_shown_detail) {
        _show_detail(*_shown_detail);
    }
    if (_state->settings.wow_exe().empty()) {
        _set_path_line("");
    }
    if (_news_empty != nullptr) {
        _news_empty->setText(tr("No announcements yet."));
    }
    if (_news_open_item) {
        _translate_news_reader(*_news_open_item);
    }
}

void LauncherApp::_apply_remote_branding() {
    const ConfigSnapshot config = _state->remote();
    const auto branding_it = config->find("branding");
    const documents::Json branding = branding_it != config->end() && branding_it->is_object()
                                         ? *branding_it
                                         : documents::Json::object();

    std::string name = config_text(*config, "serverName");
    if (name.empty()) {
        name = "Brenmoor-Vantor";
    }
    nav->name_label->setText(QString::fromStdString(name).toUpper());
    nav->_fold_links_to_width(nav->width()); // a longer name may need the links' room
    hero->tagline_label->setText(QString::fromStdString(config_text(branding, "tagline")));
    hero->realm_label->setText(QString::fromStdString(config_text(*config, "realmlist")));
    if (hero->_hero_chrome_ready) {
        hero->_layout_hero_chrome(); // the panel's natural size follows its texts
    }
    if (!_state->_realm_seen) {
        _set_realm_chip(RealmChip::checking);
    }

    std::string accent = config_text(branding, "accentColor");
    if (accent.empty()) {
        accent = ui::GOLD;
    }
    // A colour the toolkit rejects leaves every accent as it was.
    if (QColor::isValidColorName(QString::fromStdString(accent))) {
        _apply_accent(accent);
    }
    const auto news = config->find("news");
    _render_news(news != config->end() ? *news : documents::Json());
}

void LauncherApp::_apply_accent(const std::string& accent) {
    for (QPushButton* button : {dock->play_btn, nav->register_btn}) {
        ui::ButtonLook look = ui::button_look(ui::ButtonKind::solid);
        look.fill = accent;
        look.hover = ui::GOLD_HOVER;
        look.radius = button == dock->play_btn ? 6 : 8;
        ui::set_button_look(button, look);
    }
    dock->progress->setStyleSheet(
        QStringLiteral("QProgressBar { background-color: %1; border: none; border-radius: 4px; }"
                       "QProgressBar::chunk { background-color: %2; border-radius: 4px; }")
            .arg(qss(ui::default_theme().progress.track), QString::fromStdString(accent)));
    nav->name_label->setStyleSheet(ui::label_style_sheet(accent));
    if (focus_ring != nullptr) {
        focus_ring->set_color(ui::qcolor(accent));
    }
}

} // namespace brenmoor::launcher
