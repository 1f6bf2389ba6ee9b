// The window from the keyboard and through a screen reader: the Tab order,
// Enter on the focused control only, the focus ring, the reader's keys, and
// the names and descriptions Qt's accessibility interface hands out.
#include "launcher/gui/news_card.h"
#include "launcher/gui/news_reader.h"
#include "shared/ui/keyboard.h"
#include "shared/ui/palette.h"
#include "shared/ui/style.h"
#include "tests/launcher/gui/launcher_fixture.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

namespace brenmoor::testing {
namespace {

using launcher::LauncherApp;

documents::Json three_stories() {
    documents::Json news = documents::Json::array();
    for (const char* title : {"First", "Second", "Third"}) {
        news.push_back({{"title", title}, {"date", "2026-12-14"}, {"body", "Body text."}});
    }
    return news;
}

// The order Tab walks: the window's focus chain, keeping what Tab stops at.
// A control's own editor (a spin box's line edit) is part of the control's
// stop and of its accessible interface, not a stop of its own.
bool inner_editor(const QWidget* w) {
    // A widget with no parent is never an inner editor. Otherwise it counts as one either way
    // round: the parent forwards its focus to it, or it forwards its own focus to the parent.
    const QWidget* parent = w->parentWidget();
    return parent != nullptr && (parent->focusProxy() == w || w->focusProxy() == parent);
}

std::vector<QString> tab_walk(QWidget& window) {
    std::vector<QString> names;
    // The focus chain is a ring, so the walk starts after the window and ends when it comes back
    // to the window; the window itself is never listed.
    for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
        // The mask test keeps any policy with the Tab bit set (TabFocus, StrongFocus, WheelFocus)
        // and drops ClickFocus and NoFocus. Hidden or disabled widgets are dropped because Tab
        // passes over them.
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            !inner_editor(w)) {
            // Names are pushed as found, duplicates included, so the three cards' buttons appear
            // as three "news_read_more" entries in a row.
            names.push_back(w->objectName());
        }
    }
    return names;
}

QString accessible_text(QObject* object, QAccessible::Text which) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    // With no interface the sentinel string comes back, so a comparison fails showing that text
    // instead of calling through a null pointer.
    return face != nullptr ? face->text(which) : QStringLiteral("<no interface>");
}

class WindowAccessTest : public LauncherWindowTest {
protected:
    // A ready window with a game and three cards: every control enabled.
    LauncherApp& open_ready_window() {
        // A game is selected before the window opens, and the window is then made ready and given
        // cards. The tests read the widgets only after settle().
        select_game();
        LauncherApp& app = open_window();
        app._set_ready(true);
        app._render_news(three_stories());
        settle();
        return app;
    }

    // The window active, as after the player clicked into it.
    void activate(LauncherApp& app) {
        app.activateWindow();
        // An ASSERT in a void helper returns only from the helper; the calling test carries on
        // after a failed activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app));
    }
};

TEST_F(WindowAccessTest, TabWalksTheWindowInReadingOrder) {
    LauncherApp& app = open_ready_window();
    const std::vector<QString> expected = {
        "link_website",    "link_store",          "link_donate",  "link_vote",
        "link_discord",    "register_btn",        "copy_btn",     "news_read_more",
        "news_read_more",  "news_read_more",      "change_btn",   "repair_btn",
        "auto_update_var", "download_limit_spin", "language_btn", "play_btn"};
    // Sixteen stops in reading order: five links, the hero's two buttons, one button per card,
    // then the dock from left to right.
    EXPECT_EQ(tab_walk(app), expected);

    // Folded links are one stop; the open reader's controls come after the
    // cards, before the dock.
    // A smaller screen: the window may be made as small as it is.
    work_area = QRect(0, 0, 900, 600);
    // The minimum is lowered before the resize, because Qt keeps a widget no smaller than its
    // minimum size and the 900 x 600 request would otherwise be clamped.
    app.setMinimumSize(900, 600);
    app.resize(900, 600);
    app._open_news(three_stories()[0]);
    settle();
    const std::vector<QString> folded = tab_walk(app);
    // At least four entries are required before folded[0], folded[1] and back() are read.
    ASSERT_GE(folded.size(), 4u);
    EXPECT_EQ(folded[0], "link_menu");
    EXPECT_EQ(folded[1], "register_btn");
    // QString compares equal to a C string, so find can search for the literal directly.
    const auto back = std::find(folded.begin(), folded.end(), "news_back_btn");
    ASSERT_NE(back, folded.end());
    EXPECT_EQ(*(back + 1), "news_web_btn");
    EXPECT_EQ(*(back + 2), "news_article_body");
    EXPECT_EQ(*(back + 3), "change_btn");
    EXPECT_EQ(folded.back(), "play_btn");
}

TEST_F(WindowAccessTest, EnterPressesOnlyTheFocusedControl) {
    LauncherApp& app = open_ready_window();
    activate(app);
    // At start the window itself holds the focus: Enter starts nothing.
    EXPECT_EQ(QApplication::focusWidget(), &app);
    // The key goes to the window itself, so a control only responds while it holds focus; launched
    // stays empty.
    QTest::keyClick(&app, Qt::Key_Return);
    EXPECT_TRUE(launched.empty());

    app.nav->register_btn->setFocus(Qt::TabFocusReason);
    QTest::keyClick(app.nav->register_btn, Qt::Key_Return);
    EXPECT_EQ(opened_urls.size(), 1u);

    const bool before = app.dock->auto_update_var->isChecked();
    app.dock->auto_update_var->setFocus(Qt::TabFocusReason);
    // Key_Enter with KeypadModifier is the keypad's Enter, a different key from Return, so both
    // Enter keys are exercised across the controls.
    QTest::keyClick(app.dock->auto_update_var, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_NE(app.dock->auto_update_var->isChecked(), before);
    // Beyond the check mark flipping, the state object must report the new auto-update setting.
    EXPECT_EQ(_state->_auto_enabled(), !before); // the box's command ran

    app.dock->play_btn->setFocus(Qt::TabFocusReason);
    // Each key press starts one launch: Space brings the count to 1, then Return brings it to 2.
    QTest::keyClick(app.dock->play_btn, Qt::Key_Space);
    EXPECT_EQ(launched.size(), 1u);
    QTest::keyClick(app.dock->play_btn, Qt::Key_Return);
    EXPECT_EQ(launched.size(), 2u);

    // A card's "Read more" opens its story; Escape closes it again.
    QPushButton* read_more = app._news_cards[1].first->read_more;
    read_more->setFocus(Qt::TabFocusReason);
    QTest::keyClick(read_more, Qt::Key_Return);
    ASSERT_TRUE(app._news_open);
    EXPECT_EQ(app.news_reader->news_article_title->text(), "Second");
    // Escape goes to whatever widget has focus once the reader is open, not to the button that
    // opened it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(app._news_open);
}

TEST_F(WindowAccessTest, FocusRingFollowsKeyboardFocusInTheAccentColour) {
    LauncherApp& app = open_ready_window();
    activate(app);
    ui::FocusRing* ring = app.focus_ring;
    ASSERT_NE(ring, nullptr);
    // Before any keyboard focus change the ring has no target.
    EXPECT_EQ(ring->target(), nullptr);

    app.dock->change_btn->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ring->target(), app.dock->change_btn);
    EXPECT_EQ(ring->color(), ui::qcolor(ui::GOLD));
    // The ring runs just above the button, through the middle of its top
    // edge: some device row there is the accent colour itself.
    const QImage shot = app.grab().toImage();
    const double scale = shot.devicePixelRatio();
    const QPoint corner = app.dock->change_btn->mapTo(&app, QPoint(0, 0));
    // Example at a device ratio of 1.5 with the button's top edge at logical y 600: rows int(596 *
    // 1.5) = 894 up to 899 are scanned. The column is taken the same way from the button's
    // horizontal middle.
    const int x = static_cast<int>((corner.x() + app.dock->change_btn->width() / 2) * scale);
    bool ring_seen = false;
    for (int y = static_cast<int>((corner.y() - 4) * scale); y < corner.y() * scale; ++y) {
        // Only an exact colour match counts, so blended edge pixels are ignored; one matching row
        // is enough.
        ring_seen = ring_seen || shot.pixelColor(x, y) == ui::qcolor(ui::GOLD);
    }
    EXPECT_TRUE(ring_seen);

    app.dock->play_btn->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(ring->target(), app.dock->play_btn);
    // A mouse focus change clears the ring, while Tab and Backtab both move it, so the ring tracks
    // keyboard focus only.
    app.dock->repair_btn->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(ring->target(), nullptr);
}

TEST_F(WindowAccessTest, ReaderTextScrollsWithArrowsAndPageKeys) {
    LauncherApp& app = open_ready_window();
    activate(app);
    std::string body;
    // Two hundred lines give the body more text than fits, so the scroll bar has a range above
    // zero.
    for (int i = 0; i < 200; ++i) {
        body += "Line " + std::to_string(i) + " of a long story.\n";
    }
    app._open_news({{"title", "Long"}, {"body", body}});
    settle();
    QPlainTextEdit* text = app.news_reader->news_article_body;
    // Opening the reader must put focus on the article body, so keys sent to it act without a
    // click.
    ASSERT_EQ(QApplication::focusWidget(), text);
    QScrollBar* bar = text->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QTest::keyClick(text, Qt::Key_PageDown);
    const int after_page = bar->value();
    EXPECT_GT(after_page, 0);
    QTest::keyClick(text, Qt::Key_Down);
    EXPECT_GT(bar->value(), after_page);
    QTest::keyClick(text, Qt::Key_PageUp);
    QTest::keyClick(text, Qt::Key_Up);
    // After PageUp and Up the view must be back exactly at the top.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(text->isReadOnly());
}

TEST_F(WindowAccessTest, EveryControlHasANameAndTheKeyOnesADescription) {
    LauncherApp& app = open_ready_window();
    // Unlike tab_walk, this loop does not skip hidden or disabled widgets, so controls not shown
    // at this size must also carry a name.
    for (QWidget* w = app.nextInFocusChain(); w != &app; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !inner_editor(w)) {
            EXPECT_FALSE(accessible_text(w, QAccessible::Name).trimmed().isEmpty())
                << w->objectName().toStdString();
        }
    }
    struct Named {
        QWidget* widget;
        const char* name;
        const char* description;
    };
    // An empty description means the test expects none at all for that control.
    const Named named[] = {
        {app.dock->play_btn, "Play", "Start World of Warcraft"},
        {app.hero->copy_btn, "Copy realmlist", "Copies the realmlist line to the clipboard"},
        {app.nav->links_menu_btn, "Links", "Website, Store, Donate, Vote and Discord"},
        {app.nav->link_buttons[0], "Website", "Opens the page in your web browser"},
        {app.dock->auto_update_var, "Automatically Update", "Apply updates without asking first"},
        {app._news_cards[2].first->read_more, "Read more: Third", ""},
    };
    for (const Named& n : named) {
        EXPECT_EQ(accessible_text(n.widget, QAccessible::Name), QString::fromUtf8(n.name));
        EXPECT_EQ(accessible_text(n.widget, QAccessible::Description),
                  QString::fromUtf8(n.description));
    }
}

TEST_F(WindowAccessTest, RealmAndUpdateStatusAreReadable) {
    LauncherApp& app = open_ready_window();
    // Before any realm state is set, the chip reads "Connecting...".
    EXPECT_EQ(accessible_text(app.nav->status_chip, QAccessible::Name), "Connecting...");
    EXPECT_EQ(accessible_text(app.nav->status_chip, QAccessible::Description), "Realm status");
    app._set_realm_chip(launcher::RealmChip::online);
    EXPECT_EQ(accessible_text(app.nav->status_chip, QAccessible::Name), "Realm is online");

    app._set_status({.line = launcher::StatusLine::patches,
                     .state = launcher::StatusState::pending,
                     .count = 2});
    // at() throws if there is no "patches" line, and gtest reports the throw as a failure.
    EXPECT_EQ(accessible_text(app.dock->status_vars.at("patches").chip, QAccessible::Name),
              "Patches: 2 pending");
    app._set_detail("Downloading Patch-J.MPQ", 0.25);
    EXPECT_EQ(accessible_text(app.dock->detail_var, QAccessible::Name), "Downloading Patch-J.MPQ");
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(app.dock->progress);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(QAccessible::Name), "Update progress");
    EXPECT_EQ(bar->text(QAccessible::Description), "Downloading Patch-J.MPQ");
    ASSERT_NE(bar->valueInterface(), nullptr);
    // A fraction of 0.25 must read back as 250, so the bar's accessible value is the fraction
    // times 1000.
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 250);
}

} // namespace
} // namespace brenmoor::testing
