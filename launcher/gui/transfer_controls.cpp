// The player's hold on an update's downloads: Pause/Resume and Cancel in the
// progress row, and the speed limit beside the automatic-update box.
#include "launcher/gui/transfer_controls.h"

#include "launcher/gui/dock.h"
#include "shared/ui/hairline.h"
#include "shared/ui/palette.h"
#include "shared/ui/style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

namespace brenmoor::launcher {
namespace {

// The buttons share the progress row with the 8-px bar, so they stand no
// taller than the row's band around it.
constexpr int BUTTON_HEIGHT = 18;
// A step of the arrows: 128 KiB/s, about a megabit.
constexpr int LIMIT_STEP_KIB = 128;

} // namespace

TransferButtons::TransferButtons(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("transfer_buttons"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 0, 0);
    row->setSpacing(4);
    // Their texts come from retranslate(), in the language in force.
    pause_btn = dock_text_button(this, QString(), ui::GOLD, QStringLiteral("pause_btn"));
    cancel_btn = dock_text_button(this, QString(), ui::MUTED, QStringLiteral("cancel_btn"));
    for (QPushButton* button : {pause_btn, cancel_btn}) {
        button->setFixedHeight(BUTTON_HEIGHT);
        row->addWidget(button);
    }
    hide();
    retranslate();
    connect_signals();
}

void TransferButtons::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void TransferButtons::retranslate() {
    show_paused(_control && _control->paused());
    cancel_btn->setText(tr("Cancel"));
}

void TransferButtons::connect_signals() {
    connect(pause_btn, &QPushButton::clicked, this, &TransferButtons::toggle_pause);
    connect(cancel_btn, &QPushButton::clicked, this, &TransferButtons::cancel);
}

void TransferButtons::attach(std::shared_ptr<net::TransferControl> control) {
    _control = std::move(control);
}

void TransferButtons::show_for_download(bool shown) {
    // A run starts its downloads unpaused.
    show_paused(false);
    setEnabled(true);
    setVisible(shown);
}

void TransferButtons::toggle_pause() {
    if (!_control) {
        return;
    }
    if (_control->paused()) {
        _control->resume();
    } else {
        _control->pause();
    }
    show_paused(_control->paused());
}

void TransferButtons::cancel() {
    if (!_control) {
        return;
    }
    _control->cancel();
    // The run ends on its own thread and hides the buttons then.
    setEnabled(false);
}

void TransferButtons::show_paused(bool paused) {
    pause_btn->setText(paused ? tr("Resume") : tr("Pause"));
}

DownloadLimitField::DownloadLimitField(QWidget* parent, std::uint64_t kib) : QWidget(parent) {
    setObjectName(QStringLiteral("download_limit"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 0, 0);
    spin = new QSpinBox(this);
    spin->setObjectName(QStringLiteral("download_limit_spin"));
    spin->setRange(0, MAX_KIB);
    spin->setSingleStep(LIMIT_STEP_KIB);
    spin->setFont(ui::ui_font(12));
    spin->setFixedHeight(24);
    // Only a finished value: typing "512" must not save 5 and 51 on the way.
    spin->setKeyboardTracking(false);
    spin->setValue(static_cast<int>(std::min<std::uint64_t>(kib, MAX_KIB)));
    spin->setStyleSheet(QStringLiteral("QSpinBox { background-color: %1; color: %2; "
                                       "border: 1px solid %3; border-radius: 4px; }")
                            .arg(ui::qss(ui::PANEL), ui::qss(ui::MUTED), ui::qss(ui::HOVER_FILL)) +
                        ui::DeviceBorder::sheet_rule(QStringLiteral("QSpinBox")));
    ui::device_border(spin, ui::qcolor(ui::HOVER_FILL), 4);
    row->addWidget(spin);
    retranslate();
    connect_signals();
}

void DownloadLimitField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void DownloadLimitField::retranslate() {
    spin->setSuffix(tr(" KiB/s"));
    spin->setSpecialValueText(tr("No limit"));
    spin->setToolTip(tr("Download speed limit while the launcher updates the game"));
    spin->setAccessibleName(tr("Download speed limit"));
}

void DownloadLimitField::connect_signals() {
    connect(spin, &QSpinBox::valueChanged, this, [this](int kib) {
        if (_changed) {
            _changed(static_cast<std::uint64_t>(std::max(kib, 0)));
        }
    });
}

void DownloadLimitField::on_change(std::function<void(std::uint64_t kib)> changed) {
    _changed = std::move(changed);
}

} // namespace brenmoor::launcher
