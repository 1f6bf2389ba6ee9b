// The navigation bar on a narrow window: the five link buttons fold into a
// menu button so the brand, the realm chip and Register keep their room.
#include "launcher/gui/nav_bar.h"
#include "shared/ui/hairline.h"
#include "shared/ui/palette.h"
#include "shared/ui/style.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>

namespace brenmoor::launcher {

void NavBar::build_links_menu() {
    auto* menu = new QMenu(links_menu_btn);
    menu->setObjectName(QStringLiteral("links_menu"));
    menu->setFont(ui::ui_font(13));
    menu->setStyleSheet(QStringLiteral("QMenu { background-color: %1; color: %2; "
                                       "border: 1px solid %3; }"
                                       "QMenu::item { padding: 6px 18px; }"
                                       "QMenu::item:selected { background-color: %3; color: %4; }")
                            .arg(ui::qss(ui::BAR_BG), ui::qss(ui::TEXT), ui::qss(ui::HOVER_FILL),
                                 ui::qss(ui::GOLD)) +
                        ui::DeviceBorder::sheet_rule(QStringLiteral("QMenu")));
    ui::device_border(menu, ui::qcolor(ui::HOVER_FILL));
    for (std::size_t i = 0; i < LINK_KEYS.size(); ++i) {
        const std::string key = LINK_KEYS[i];
        // Worded with the buttons, in retranslate().
        QAction* action = menu->addAction(QString());
        action->setObjectName(QStringLiteral("menu_%1").arg(QString::fromLatin1(LINK_KEYS[i])));
        connect(action, &QAction::triggered, this, [this, key] { open(key); });
    }
    links_menu_btn->setMenu(menu);
    links_menu_btn->hide();
}

bool NavBar::links_folded() const {
    return link_buttons.front()->isHidden();
}

void NavBar::_fold_links_to_width(int width) {
    // The row's minimum counts what is shown: with the links folded it holds
    // the menu button instead, so add back the difference.
    const int links_width = static_cast<int>(link_buttons.size()) * link_buttons.front()->width();
    int unfolded = layout()->minimumSize().width();
    if (links_folded()) {
        unfolded += links_width - links_menu_btn->width();
    }
    const bool fold = width < unfolded;
    if (fold == links_folded()) {
        return;
    }
    for (QPushButton* button : link_buttons) {
        button->setVisible(!fold);
    }
    links_menu_btn->setVisible(fold);
}

void NavBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    _fold_links_to_width(event->size().width());
}

} // namespace brenmoor::launcher
