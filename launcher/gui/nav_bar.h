#pragma once

#include "launcher/core/reports.h"
#include "shared/ui/device_picture.h"

#include <QCoreApplication>
#include <QFrame>
#include <QImage>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace brenmoor::launcher {

// The strip across the top of the window: navigation logo, brand name,
// realm chip and version on the left; the link buttons and Register on the
// right.
class NavBar : public QFrame {
    Q_DECLARE_TR_FUNCTIONS(NavBar)

public:
    explicit NavBar(QWidget* parent);

    // Shows the image file scaled to 28 x 28 in the 36 x 36 slot. A file that
    // does not decode leaves the slot as it was and returns false.
    bool _set_nav_logo(const std::filesystem::path& path);
    // Its two halves: the 28 x 28 picture (any thread; null when the file
    // does not decode) and showing it (a null picture changes nothing).
    // `source` gives the decoded original, from which a scaled screen gets
    // the logo made at its device pixels; without one the picture is
    // stretched there.
    static QImage prepare_nav_logo(const std::filesystem::path& path);
    bool _show_nav_logo(QImage picture, std::function<QImage()> source = {});
    // The decoded picture scaled to 28 x 28 (any thread); null for a null one.
    static QImage _nav_logo_picture(const QImage& decoded);

    // Restyles and relabels the realm chip.
    void _set_realm_chip(RealmChip chip);

    // Called with the link key ("website" ... "register") of a pressed button.
    std::function<void(const std::string& key)> on_link;

    ui::PictureLabel* nav_logo = nullptr;
    QLabel* name_label = nullptr;
    QLabel* status_chip = nullptr;
    QLabel* version_label = nullptr;
    QPushButton* register_btn = nullptr;

    // The link keys in the order of their buttons.
    static constexpr std::array<const char*, 5> LINK_KEYS = {"website", "store", "donate", "vote",
                                                             "discord"};
    std::array<QPushButton*, 5> link_buttons{};
    // Stands for the five links while they are folded (nav_bar_fold.cpp).
    QPushButton* links_menu_btn = nullptr;

    // Whether the links are folded into the menu button.
    bool links_folded() const;
    // Folds the links when the bar is narrower than the room they need.
    void _fold_links_to_width(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The texts of the buttons in the language in force.
    void retranslate();
    void connect_signals();
    void build_links_menu();
    void open(const std::string& key);

    RealmChip _realm_chip = RealmChip::connecting; // worded again on a language change
};

} // namespace brenmoor::launcher
