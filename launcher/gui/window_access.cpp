// The launcher window from the keyboard and through a screen reader: the
// focus order, what each control is called, Enter and the focus ring.
#include "launcher/gui/window_access.h"

#include "launcher/gui/dock.h"
#include "launcher/gui/hero_area.h"
#include "launcher/gui/language_menu.h"
#include "launcher/gui/launcher_app.h"
#include "launcher/gui/nav_bar.h"
#include "launcher/gui/news_card.h"
#include "launcher/gui/news_reader.h"
#include "launcher/gui/transfer_controls.h"
#include "shared/ui/keyboard.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <vector>

namespace brenmoor::launcher {
namespace {

// An empty name leaves the widget's accessible name as it was, so a button keeps the name its own
// text gives it. The description is always set, and an empty one clears any earlier description.
void describe(QWidget* widget, const QString& name, const QString& description) {
    if (!name.isEmpty()) {
        widget->setAccessibleName(name);
    }
    widget->setAccessibleDescription(description);
}

// Each link button keeps its visible text as its name and only gains a description.
void describe_nav(NavBar& nav) {
    for (QPushButton* link : nav.link_buttons) {
        describe(link, {},
                 QCoreApplication::translate("NavBar", "Opens the page in your web browser"));
    }
    describe(nav.links_menu_btn, QCoreApplication::translate("NavBar", "Links"),
             QCoreApplication::translate("NavBar", "Website, Store, Donate, Vote and Discord"));
    describe(nav.register_btn, {},
             QCoreApplication::translate("NavBar", "Create a game account on the website"));
    // The chip's name is its shown text without the leading circle, so a screen reader reads the
    // state and not the glyph.
    describe(nav.status_chip, spoken_status(nav.status_chip->text()),
             QCoreApplication::translate("NavBar", "Realm status"));
    describe(nav.version_label, {}, QCoreApplication::translate("NavBar", "Launcher version"));
}

void describe_dock(Dock& dock) {
    describe(dock.change_btn, {}, QCoreApplication::translate("Dock", "Choose the game's Wow.exe"));
    describe(dock.repair_btn, {},
             QCoreApplication::translate(
                 "Dock", "Check every game file again and download what is damaged"));
    describe(dock.auto_update_var, {},
             QCoreApplication::translate("Dock", "Apply updates without asking first"));
    describe(dock.play_btn, QCoreApplication::translate("Dock", "Play"),
             QCoreApplication::translate("Dock", "Start World of Warcraft"));
    // The progress bar's description copies the detail line's text as it reads at this call. A
    // later change to the detail line does not reach it unless this runs again.
    describe(dock.progress, QCoreApplication::translate("Dock", "Update progress"),
             dock.detail_var->text());
    describe(dock.path_var, {}, QCoreApplication::translate("Dock", "Game folder"));
    describe(dock.detail_var, {}, QCoreApplication::translate("Dock", "Update status"));
}

void describe_hero(HeroArea& hero) {
    describe(hero.copy_btn, QCoreApplication::translate("HeroArea", "Copy realmlist"),
             QCoreApplication::translate("HeroArea", "Copies the realmlist line to the clipboard"));
    describe(hero.realm_label, {}, QCoreApplication::translate("HeroArea", "Realmlist"));
}

void describe_reader(NewsReader& reader) {
    describe(reader.news_back_btn, QCoreApplication::translate("NewsReader", "Back to news"),
             QCoreApplication::translate("NewsReader", "Closes the story (Esc)"));
    describe(reader.news_web_btn, {},
             QCoreApplication::translate("NewsReader", "Opens the story in your web browser"));
    describe(reader.news_article_body, QCoreApplication::translate("NewsReader", "Story"), {});
}

} // namespace

// Strips only leading U+25CF circles and whitespace, in any mix. For example, "●  Online" becomes
// "Online". A string made only of circles and blanks becomes empty, and characters after the first
// other one are kept unchanged.
QString spoken_status(const QString& shown) {
    QString spoken = shown;
    while (!spoken.isEmpty() && (spoken.front() == QChar(0x25CF) || spoken.front().isSpace())) {
        spoken.remove(0, 1);
    }
    return spoken;
}

// The name is built from the card's title label at this moment, so a card whose title changes
// needs this call again.
void describe_news_card(NewsCard& card) {
    describe(card.read_more,
             QCoreApplication::translate("NewsCard", "Read more: %1").arg(card._title_lbl->text()),
             {});
}

// Builds one list in reading order: nav links, links menu, register, copy, each news card's "Read
// more" in the order of _news_cards, the reader's controls when there is a reader, then the dock
// from the path button to PLAY.
void apply_tab_order(LauncherApp& app) {
    std::vector<QWidget*> order(app.nav->link_buttons.begin(), app.nav->link_buttons.end());
    order.push_back(app.nav->links_menu_btn);
    order.push_back(app.nav->register_btn);
    order.push_back(app.hero->copy_btn);
    for (const auto& [card, item] : app._news_cards) {
        order.push_back(card->read_more);
    }
    // Without a news reader its three controls are left out, and the cards link straight to the
    // dock.
    if (app.news_reader != nullptr) {
        order.push_back(app.news_reader->news_back_btn);
        order.push_back(app.news_reader->news_web_btn);
        order.push_back(app.news_reader->news_article_body);
    }
    order.insert(order.end(),
                 std::initializer_list<QWidget*>{
                     app.dock->change_btn, app.dock->repair_btn, app.dock->auto_update_var,
                     app.dock->download_limit->spin, app.dock->language_btn, app.dock->play_btn});
    // Each widget is chained to the one before it, so the pairs give one continuous order. A list
    // of fewer than two widgets sets nothing.
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

// The window's own accessible name follows its title as it reads now.
void describe_window(LauncherApp& app) {
    app.setAccessibleName(app.windowTitle());
    describe_nav(*app.nav);
    describe_dock(*app.dock);
    describe_hero(*app.hero);
    if (app.news_reader != nullptr) {
        describe_reader(*app.news_reader);
    }
    for (const auto& [card, item] : app._news_cards) {
        describe_news_card(*card);
    }
}

// Names and descriptions come first, then the reader's focus policy, so that news_article_body can
// take the focus when the tab order is applied.
void make_window_accessible(LauncherApp& app) {
    describe_window(app);
    if (app.news_reader != nullptr) {
        // Read-only, yet it takes the focus, so the arrow keys and Page Up
        // and Page Down scroll a long story.
        app.news_reader->news_article_body->setFocusPolicy(Qt::StrongFocus);
        app.news_reader->news_article_body->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                                                    Qt::TextSelectableByKeyboard);
    }
    apply_tab_order(app);
    // The window itself holds the focus at start, so a stray Enter before
    // the player has tabbed anywhere presses nothing, PLAY least of all.
    app.setFocusPolicy(Qt::ClickFocus);
    // With ClickFocus the window can hold the focus without being reached by Tab.
    app.setFocus(Qt::OtherFocusReason);
    ui::press_focused_on_enter(&app);
}

} // namespace brenmoor::launcher
