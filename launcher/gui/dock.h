#pragma once

#include <QCoreApplication>
#include <QFrame>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace brenmoor::launcher {

class DownloadLimitField;
class TransferButtons;
class LanguageMenu;

// The dock's small text buttons (Change, Repair, Pause, Cancel): 64 x 24,
// transparent, in `color`, named `name`.
QPushButton* dock_text_button(QWidget* parent, const QString& text, std::string_view color,
                              const QString& name);

// One status: the text it holds and, for the four chip keys, its chip.
struct StatusVar {
    QString text;
    QLabel* chip = nullptr; // null for `game`, which is shown nowhere
};

// The strip across the bottom of the window: game title row with Change,
// Repair, the automatic-update box and, at its end, the language button; the game path; four status
// chips; the detail line; the progress bar; and PLAY.
class Dock : public QFrame {
    Q_DECLARE_TR_FUNCTIONS(Dock)

public:
    // The progress bar counts in thousandths so fractions survive as ints.
    static constexpr int PROGRESS_STEPS = 1000;

    // `download_limit_kib` is the speed limit the field beside the check box
    // starts with.
    Dock(QWidget* parent, const QString& path_text, bool auto_update,
         std::uint64_t download_limit_kib = 0);

    // Stores a status's text and shows it on its chip in `color`; unknown
    // keys do nothing.
    void _set_status(std::string_view key, const QString& text, std::string_view color);

    // Shows `text`; when given, sets the bar to the fraction clamped to 0..1.
    void _set_detail(const QString& text, std::optional<double> progress);

    // Shows the transfer rate and time left beside the detail line; "" hides
    // them.
    void _set_transfer_rate(const QString& text);

    // The progress bar's fraction.
    double progress_fraction() const;

    // Sets the check box when it shows something else, without running its
    // command.
    void show_auto_update(bool enabled);

    std::map<std::string, StatusVar, std::less<>> status_vars;

    QLabel* title_label = nullptr;
    QPushButton* change_btn = nullptr;
    QPushButton* repair_btn = nullptr;
    QCheckBox* auto_update_var = nullptr;
    DownloadLimitField* download_limit = nullptr; // beside auto_update_var
    LanguageMenu* language_btn = nullptr;
    QLabel* path_var = nullptr;
    QLabel* detail_var = nullptr;
    QLabel* transfer_rate = nullptr; // beside the detail line while a download runs
    QProgressBar* progress = nullptr;
    TransferButtons* transfer_buttons = nullptr; // after the bar while a run downloads
    QPushButton* play_btn = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The texts of the buttons and the check box in the language in force.
    void retranslate();
    QWidget* build_left_column(std::uint64_t download_limit_kib);
    QWidget* build_title_row(QWidget* parent, std::uint64_t download_limit_kib);
    QWidget* build_chip_row(QWidget* parent);
};

} // namespace brenmoor::launcher
