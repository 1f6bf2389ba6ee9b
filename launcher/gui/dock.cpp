// The dock: game title row, path line, status chips, detail line, progress
// bar and PLAY.
#include "launcher/gui/dock.h"

#include "launcher/core/display.h"
#include "launcher/gui/language_menu.h"
#include "launcher/gui/report_text.h"
#include "launcher/gui/transfer_controls.h"
#include "shared/ui/buttons.h"
#include "shared/ui/hairline.h"
#include "shared/ui/palette.h"
#include "shared/ui/style.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

namespace brenmoor::launcher {
namespace {

using ui::qss;

// Each button is fixed to its size here, and ui::fit_fixed_size is given the same size again
// whenever retranslate() sets new text.
constexpr QSize SMALL_BUTTON_SIZE(64, 24);
constexpr QSize PLAY_SIZE(220, 64);

// A row layout without margins or spacing; the callers space its items.
QHBoxLayout* tight_row(QWidget* owner) {
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    return row;
}

} // namespace

// A flat text button, used for Change and Repair. It stays transparent until hovered, uses `color`
// for its text and takes the theme's disabled text colour when disabled. `name` becomes the object
// name.
QPushButton* dock_text_button(QWidget* parent, const QString& text, std::string_view color,
                              const QString& name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(SMALL_BUTTON_SIZE);
    button->setFont(ui::ui_font(12));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; "
                       "border: none; border-radius: 8px; }"
                       "QPushButton:hover { background-color: %2; }"
                       "QPushButton:disabled { color: %3; }")
            .arg(qss(color), qss(ui::HOVER_FILL), qss(ui::default_theme().button.disabled_text)));
    return button;
}

Dock::Dock(QWidget* parent, const QString& path_text, bool auto_update,
           std::uint64_t download_limit_kib)
    : QFrame(parent) {
    setObjectName(QStringLiteral("dock"));
    // The height is fixed, so the dock never grows or shrinks with the window.
    setFixedHeight(148);
    setStyleSheet(
        QStringLiteral("QFrame#dock { background-color: %1; border: none; }").arg(qss(ui::BAR_BG)));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    auto* separator = new ui::Hairline(this, ui::qcolor(ui::HOVER_FILL));
    separator->setObjectName(QStringLiteral("dock_separator"));
    grid->addWidget(separator, 0, 0, 1, 2);

    // build_left_column() creates path_var, detail_var, the Change and Repair buttons and the
    // checkbox. It must run before the constructor's last lines use them.
    QWidget* left = build_left_column(download_limit_kib);
    grid->addWidget(left, 1, 0, Qt::AlignTop);

    ui::ButtonOptions play_options;
    play_options.height = PLAY_SIZE.height();
    play_options.width = PLAY_SIZE.width();
    play_options.font = ui::ui_font(24, true);
    play_options.radius = 6;
    play_options.hand_cursor = true;
    // PLAY starts with empty text and disabled. retranslate() gives it its text, and the update
    // run decides when it is enabled.
    play_btn = ui::_btn(this, QString(), ui::ButtonKind::solid, play_options);
    play_btn->setObjectName(QStringLiteral("play_btn"));
    play_btn->setEnabled(false);
    auto* play_box = new QVBoxLayout();
    play_box->setContentsMargins(24, 16, 24, 8);
    play_box->addWidget(play_btn);
    play_box->addStretch(1);
    grid->addLayout(play_box, 1, 1);

    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progress"));
    // The bar counts whole steps from 0 to PROGRESS_STEPS, and _set_detail() maps a fraction onto
    // them.
    progress->setRange(0, PROGRESS_STEPS);
    progress->setValue(0);
    progress->setTextVisible(false);
    progress->setFixedHeight(8);
    const auto& theme = ui::default_theme();
    progress->setStyleSheet(
        QStringLiteral("QProgressBar { background-color: %1; border: none; border-radius: 4px; }"
                       "QProgressBar::chunk { background-color: %2; border-radius: 4px; }")
            .arg(qss(theme.progress.track), qss(theme.progress.fill)));
    auto* progress_row = new QHBoxLayout();
    // The 8-px bar centred in an 18-px row that stands 12 px above the
    // dock's bottom edge: 5 + 8 + 5, then the 12. The transfer buttons are
    // as tall as that row.
    progress_row->setContentsMargins(24, 0, 24, 12);
    progress_row->setSpacing(0);
    progress_row->addStrut(18);
    progress_row->addWidget(progress, 1, Qt::AlignVCenter);
    transfer_buttons = new TransferButtons(this);
    progress_row->addWidget(transfer_buttons);
    grid->addLayout(progress_row, 2, 0, 1, 2);
    // Row 1 and column 0 take all spare space, so PLAY keeps its size while the left column
    // widens.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);

    // These setters come last because the widgets exist only once the builders above have run.
    path_var->setText(path_text);
    auto_update_var->setChecked(auto_update);
    retranslate();
}

void Dock::changeEvent(QEvent* event) {
    // A language change re-runs retranslate() so the buttons get new texts and sizes. The base
    // handler still receives every event.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QFrame::changeEvent(event);
}

void Dock::retranslate() {
    // Each button is fitted again right after its text changes, since a translation can be longer
    // than the English.
    change_btn->setText(tr("Change"));
    ui::fit_fixed_size(change_btn, SMALL_BUTTON_SIZE);
    repair_btn->setText(tr("Repair"));
    ui::fit_fixed_size(repair_btn, SMALL_BUTTON_SIZE);
    auto_update_var->setText(tr("Automatically Update"));
    play_btn->setText(tr("PLAY"));
    ui::fit_fixed_size(play_btn, PLAY_SIZE);
}

QWidget* Dock::build_left_column(std::uint64_t download_limit_kib) {
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("dock_left"));
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(24, 12, 24, 4);
    rows->setSpacing(0);
    rows->addWidget(build_title_row(column, download_limit_kib));

    path_var =
        ui::text_label(column, QString(), ui::ui_font(11), ui::MUTED, QStringLiteral("path_var"));
    rows->addWidget(path_var);
    rows->addSpacing(2);
    rows->addWidget(build_chip_row(column));
    rows->addSpacing(4 + 2);

    auto* detail_row = new QWidget(column);
    QHBoxLayout* detail_layout = tight_row(detail_row);
    detail_var = ui::text_label(detail_row, tr("Checking for updates..."), ui::ui_font(13),
                                ui::default_theme().text, QStringLiteral("detail_var"));
    // The detail and rate labels share the 22-px height, so showing or hiding the rate does not
    // change the row's height.
    detail_var->setFixedHeight(22);
    detail_layout->addWidget(detail_var, 1);
    transfer_rate = ui::text_label(detail_row, QString(), ui::ui_font(12), ui::MUTED,
                                   QStringLiteral("transfer_rate"));
    transfer_rate->setFixedHeight(22);
    transfer_rate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The rate stays hidden until _set_transfer_rate() gets a non-empty text.
    transfer_rate->hide();
    detail_layout->addWidget(transfer_rate);
    rows->addWidget(detail_row);
    return column;
}

QWidget* Dock::build_title_row(QWidget* parent, std::uint64_t download_limit_kib) {
    auto* row_widget = new QWidget(parent);
    QHBoxLayout* row = tight_row(row_widget);
    title_label = ui::text_label(row_widget, QStringLiteral("World of Warcraft"),
                                 ui::ui_font(18, true), ui::TEXT, QStringLiteral("game_title"));
    row->addWidget(title_label);
    row->addSpacing(14);
    // Their texts come from retranslate(), in the language in force.
    change_btn = dock_text_button(row_widget, QString(), ui::GOLD, QStringLiteral("change_btn"));
    row->addWidget(change_btn);
    repair_btn = dock_text_button(row_widget, QString(), ui::MUTED, QStringLiteral("repair_btn"));
    row->addWidget(repair_btn);
    row->addSpacing(16);

    auto_update_var = new QCheckBox(row_widget);
    auto_update_var->setObjectName(QStringLiteral("auto_update_var"));
    auto_update_var->setFont(ui::ui_font(12));
    auto_update_var->setCursor(Qt::PointingHandCursor);
    auto_update_var->setStyleSheet(ui::checkbox_style_sheet(ui::MUTED));
    row->addWidget(auto_update_var);
    download_limit = new DownloadLimitField(row_widget, download_limit_kib);
    row->addWidget(download_limit);
    row->addStretch(1);
    // In the room the row leaves beside PLAY: the navigation bar has none
    // to spare at the window's smallest width.
    language_btn = new LanguageMenu(row_widget);
    row->addWidget(language_btn);
    return row_widget;
}

QWidget* Dock::build_chip_row(QWidget* parent) {
    auto* row_widget = new QWidget(parent);
    QHBoxLayout* row = tight_row(row_widget);
    // Every status line gets an entry in status_vars, even one without a chip, so _set_status()
    // finds its key and can store its text. Only lines with a chip get a label in the row.
    for (const StatusLine line : STATUS_LINES) {
        const std::string key(status_key(line));
        if (!status_has_chip(line)) {
            status_vars[key] = StatusVar{};
            continue;
        }
        const QString text = initial_status_text(line);
        auto* chip = ui::text_label(row_widget, text, ui::ui_font(11), ui::MUTED,
                                    QStringLiteral("status_%1").arg(QString::fromStdString(key)));
        row->addWidget(chip);
        row->addSpacing(18);
        status_vars[key] = StatusVar{text, chip};
    }
    row->addStretch(1);
    return row_widget;
}

void Dock::_set_status(std::string_view key, const QString& text, std::string_view color) {
    // An unknown key is ignored. For a line without a chip, only the stored text changes and the
    // colour is unused.
    const auto found = status_vars.find(key);
    if (found == status_vars.end()) {
        return;
    }
    found->second.text = text;
    if (QLabel* chip = found->second.chip) {
        chip->setText(found->second.text);
        chip->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(qss(color)));
    }
}

void Dock::_set_detail(const QString& text, std::optional<double> fraction) {
    detail_var->setText(text);
    progress->setAccessibleDescription(text); // what the bar is counting, for a screen reader
    // Without a fraction only the text changes and the bar keeps its value. A given fraction is
    // clamped by clamp_progress(), scaled to PROGRESS_STEPS and rounded to the nearest step.
    if (fraction) {
        progress->setValue(
            static_cast<int>(std::lround(clamp_progress(*fraction) * PROGRESS_STEPS)));
    }
}

void Dock::_set_transfer_rate(const QString& text) {
    transfer_rate->setText(text);
    // An empty text hides the label, which gives its room in the row back to the detail line.
    transfer_rate->setVisible(!text.isEmpty());
}

double Dock::progress_fraction() const {
    // Reads back the rounded step, so it can differ slightly from the fraction last passed to
    // _set_detail().
    return static_cast<double>(progress->value()) / PROGRESS_STEPS;
}

void Dock::show_auto_update(bool enabled) {
    // The box changes only when its state differs. Its signals are blocked meanwhile, so this
    // change from code is not taken as the player toggling it.
    if (auto_update_var->isChecked() != enabled) {
        const QSignalBlocker quiet(auto_update_var);
        auto_update_var->setChecked(enabled);
    }
}

} // namespace brenmoor::launcher
