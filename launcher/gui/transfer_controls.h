#pragma once

#include "shared/net/net.h"

#include <QCoreApplication>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class QPushButton;
class QSpinBox;

namespace brenmoor::launcher {

// Pause/Resume and Cancel for the update run's downloads, at the end of the
// dock's progress row. Hidden until a run downloads; the buttons act on the
// TransferControl the run's downloads obey.
class TransferButtons : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(TransferButtons)

public:
    explicit TransferButtons(QWidget* parent);

    // The control the buttons act on; none: they do nothing.
    void attach(std::shared_ptr<net::TransferControl> control);

    // Shows the buttons, reading "Pause", while a run downloads; hides them
    // once it stops.
    void show_for_download(bool shown);

    QPushButton* pause_btn = nullptr;
    QPushButton* cancel_btn = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The buttons' texts in the language in force.
    void retranslate();
    void connect_signals();
    void toggle_pause();
    void cancel();
    void show_paused(bool paused);

    std::shared_ptr<net::TransferControl> _control;
};

// The player's download speed limit beside the automatic-update box: KiB a
// second, 0 shown as "No limit". A change is handed on once the player has
// finished typing it (or at once from the arrows).
class DownloadLimitField : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(DownloadLimitField)

public:
    // The field's largest value: 1 GiB a second, past any player's line.
    static constexpr int MAX_KIB = 1 << 20;

    DownloadLimitField(QWidget* parent, std::uint64_t kib);

    // Called with each value the player sets.
    void on_change(std::function<void(std::uint64_t kib)> changed);

    QSpinBox* spin = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The field's texts in the language in force.
    void retranslate();
    void connect_signals();

    std::function<void(std::uint64_t)> _changed;
};

} // namespace brenmoor::launcher
