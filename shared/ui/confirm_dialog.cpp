#include "shared/ui/confirm_dialog.h"

#include "shared/ui/buttons.h"
#include "shared/ui/palette.h"
#include "shared/ui/style.h"
#include "shared/ui/window_icon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace brenmoor::ui {
namespace {

// Review lines wrap at this many pixels of text, however wide the dialog is
// made; the label's own side margins come on top.
constexpr int ITEM_WRAP_LENGTH = 620;
constexpr int ITEM_SIDE_MARGIN = 18;

// A button that only a click, or Space once the player has tabbed to it,
// presses: in a dialog Qt otherwise makes push buttons answer Enter.
void press_only_deliberately(QPushButton* button) {
    button->setAutoDefault(false);
    button->setDefault(false);
}

} // namespace

ConfirmDialog::ConfirmDialog(QWidget* master, const QString& title, const QString& subtitle,
                             const std::vector<ReviewSection>& sections,
                             const QString& confirm_text, const QString& cancel_text,
                             const QString& checkbox_text, bool checkbox_value,
                             const QString& summary)
    : QDialog(master), _checked(checkbox_value) {
    setObjectName(QStringLiteral("review_dialog"));
    setWindowTitle(title);
    resize(720, 560);
    setMinimumSize(620, 460);
    setStyleSheet(QStringLiteral("QDialog#review_dialog { background-color: %1; }").arg(qss(BG)));
    apply_window_icon(this);
    // Modal for the whole application: no other launcher window takes input
    // while the review is open.
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 18, 0, 16);
    layout->setSpacing(0);
    _build_header(layout, title, subtitle);
    _build_body(layout, sections);
    _build_summary(layout, summary);
    _build_footer(layout, confirm_text, cancel_text, checkbox_text);
    if (auto_var != nullptr) {
        auto_var->setChecked(checkbox_value);
    }
    connect_signals();
    _initial_focus->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(50, this, &ConfirmDialog::_center);
}

void ConfirmDialog::_build_header(QVBoxLayout* layout, const QString& title,
                                  const QString& subtitle) {
    auto* heading =
        text_label(this, title, ui_font(20, true), GOLD, QStringLiteral("review_heading"));
    auto* explanation =
        text_label(this, subtitle, ui_font(13), MUTED, QStringLiteral("review_subtitle"));
    explanation->setWordWrap(true);
    explanation->setMaximumWidth(660); // the wrap length
    auto* header = new QVBoxLayout();
    header->setContentsMargins(22, 0, 22, 0);
    header->setSpacing(4);
    header->addWidget(heading);
    header->addWidget(explanation);
    layout->addLayout(header);
    layout->addSpacing(10);
}

void ConfirmDialog::_build_body(QVBoxLayout* layout, const std::vector<ReviewSection>& sections) {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("review_body"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea#review_body { background-color: %1; border-radius: 10px; }"
                       "QWidget#review_list { background: transparent; }")
            .arg(qss(PANEL)));
    // The rounded panel is the scroll area's own background; the viewport
    // must not paint a square one over it.
    scroll->viewport()->setAutoFillBackground(false);

    auto* list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("review_list"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 10);
    rows->setSpacing(0);

    bool shown_any = false;
    for (const auto& section : sections) {
        const auto items = visible_items(section);
        if (items.empty()) {
            continue;
        }
        shown_any = true;
        // An untitled section gets the dialog's own heading, in the player's
        // language; a title given is shown as it came.
        const QString title =
            section.title.empty() ? tr("Changes") : QString::fromStdString(section.title);
        auto* heading = text_label(list, title, ui_font(13, true), section_color(section),
                                   QStringLiteral("review_section_title"));
        heading->setContentsMargins(10, 10, 10, 2);
        rows->addWidget(heading);
        for (const auto& item : items) {
            auto* line = text_label(list, QString::fromStdString(bullet_line(item)), ui_font(13),
                                    TEXT, QStringLiteral("review_item"));
            line->setWordWrap(true);
            line->setContentsMargins(ITEM_SIDE_MARGIN, 1, ITEM_SIDE_MARGIN, 1);
            line->setMaximumWidth(ITEM_WRAP_LENGTH + 2 * ITEM_SIDE_MARGIN);
            rows->addWidget(line);
        }
    }
    if (!shown_any) {
        auto* empty = text_label(list, tr("No file changes detected."), QFont(), MUTED,
                                 QStringLiteral("review_empty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(10, 16, 10, 16);
        rows->addWidget(empty);
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    scroll->setFocusPolicy(Qt::StrongFocus);
    _initial_focus = scroll;

    auto* body_row = new QHBoxLayout();
    body_row->setContentsMargins(18, 0, 18, 0);
    body_row->addWidget(scroll);
    layout->addLayout(body_row, 1);
    layout->addSpacing(12);
}

// Outside the scrolling list, so it stays in view however long the list is.
void ConfirmDialog::_build_summary(QVBoxLayout* layout, const QString& summary) {
    if (summary.isEmpty()) {
        return;
    }
    auto* line =
        text_label(this, summary, ui_font(13, true), TEXT, QStringLiteral("review_summary"));
    line->setWordWrap(true);
    line->setContentsMargins(22, 0, 22, 0);
    layout->addWidget(line);
    layout->addSpacing(12);
}

void ConfirmDialog::_build_footer(QVBoxLayout* layout, const QString& confirm_text,
                                  const QString& cancel_text, const QString& checkbox_text) {
    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(18, 0, 18, 0);
    footer->setSpacing(0);
    if (!checkbox_text.isEmpty()) {
        auto_var = new QCheckBox(checkbox_text, this);
        auto_var->setObjectName(QStringLiteral("review_checkbox"));
        auto_var->setFont(ui_font(13));
        auto_var->setStyleSheet(checkbox_style_sheet(TEXT));
        footer->addWidget(auto_var);
    }
    footer->addStretch(1);

    ButtonOptions cancel_options;
    cancel_options.width = 120;
    cancel_options.font = QFont(); // the theme's default font
    _cancel_button = _btn(this, cancel_text, ButtonKind::muted, cancel_options);
    _cancel_button->setObjectName(QStringLiteral("review_cancel"));
    footer->addWidget(_cancel_button);
    footer->addSpacing(8);
    ButtonOptions confirm_options;
    confirm_options.width = 150;
    confirm_options.font = ui_font(14, true);
    _confirm_button = _btn(this, confirm_text, ButtonKind::solid, confirm_options);
    _confirm_button->setObjectName(QStringLiteral("review_confirm"));
    footer->addWidget(_confirm_button);
    layout->addLayout(footer);

    // The review pops up while the player may be typing in the game's chat:
    // no key they were already pressing may confirm it. Enter reaches no
    // button, and the focus starts on the list (where the arrow keys scroll),
    // not on a button that Space would press.
    press_only_deliberately(_confirm_button);
    press_only_deliberately(_cancel_button);
}

void ConfirmDialog::connect_signals() {
    connect(_confirm_button, &QPushButton::clicked, this, &ConfirmDialog::_accept);
    connect(_cancel_button, &QPushButton::clicked, this, &ConfirmDialog::_cancel);
}

bool ConfirmDialog::box_state() const {
    return auto_var != nullptr ? auto_var->isChecked() : _checked;
}

void ConfirmDialog::_center() {
    QWidget* parent = parentWidget();
    if (parent == nullptr) {
        return;
    }
    if (layout() != nullptr) {
        layout()->activate(); // the real size, with pending layout work done
    }
    const QRect frame = parent->geometry();
    const int x = frame.x() + std::max(0, (frame.width() - width()) / 2);
    const int y = frame.y() + std::max(0, (frame.height() - height()) / 2);
    move(x, y);
}

void ConfirmDialog::_accept() {
    _ok = true;
    _checked = box_state();
    done(QDialog::Accepted);
}

void ConfirmDialog::_cancel() {
    _ok = false;
    _checked = box_state();
    done(QDialog::Rejected);
}

void ConfirmDialog::reject() {
    _cancel();
}

} // namespace brenmoor::ui
