/*
 * Tests ConfirmDialog, the review window that lists planned changes in titled, coloured sections.
 * It reports whether the player confirmed and how the check box was left. A fixture makes sure a
 * Qt application exists and gives each dialog a 1280×800 parent at (100, 80). Helpers collect
 * labels and buttons by object name, and the tests depend on those names. The checks cover
 * plain-text display of server strings, dropping of blank items, the summary's position, each way
 * of closing, keys that must not confirm, wrapping width, sizes, centring, and confirming from
 * exec's nested loop; a last test decodes the packaged icons and banner.
 */
#include "shared/paths.h"
#include "shared/ui/confirm_dialog.h"
#include "shared/ui/palette.h"
#include "tests/support/qt_app.h"

#include <QCheckBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace brenmoor::ui {
namespace {

class ConfirmDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A Qt application has to exist before any widget is made.
        testing::ensure_qt_app();
        _parent = std::make_unique<QWidget>();
        // The centring test computes its expected positions from this geometry.
        _parent->setGeometry(100, 80, 1280, 800);
    }

    std::unique_ptr<ConfirmDialog> open(const std::vector<ReviewSection>& sections,
                                        const QString& checkbox_text = "Automatically Update",
                                        bool checkbox_value = false) {
        // Every test dialog gets the same title, intro and button texts; only the sections and the
        // check box vary.
        auto dialog = std::make_unique<ConfirmDialog>(
            _parent.get(), "Review changes", "Nothing is applied until you confirm.", sections,
            "Apply updates", "Not now", checkbox_text, checkbox_value);
        // Shown so that visibility, layout sizes and focus can be checked.
        dialog->show();
        return dialog;
    }

    static QStringList texts(QWidget* dialog, const char* name) {
        QStringList found;
        // Labels are matched by object name, so renaming a label in the dialog makes these lists
        // come back empty.
        for (auto* label : dialog->findChildren<QLabel*>(QString::fromLatin1(name))) {
            found << label->text();
        }
        return found;
    }

    static QPushButton* button(QWidget* dialog, const char* name) {
        return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    std::unique_ptr<QWidget> _parent;
};

// Four sections, one for each palette colour; the first item starts with two spaces to show that
// leading blanks are kept.
const std::vector<ReviewSection> FOUR_SECTIONS = {
    {"INSTALL", std::string(OK), {"  Data/Patch-J.MPQ", "Interface/AddOns/AIO_Client"}},
    {"MODIFY", std::string(WARN), {"Data/Patch-W.MPQ"}},
    {"DELETE / MOVE", std::string(ERR), {"Data/patch-x.mpq  \xE2\x86\x92  _brenmoor_backup/"}},
    {"REALMLIST", std::string(GOLD), {"set realmlist 127.0.0.1"}},
};

// An archive name, a path or a version comes from the server; markup in it
// is shown as the characters it is, never as a link.
TEST_F(ConfirmDialogTest, ServerTextIsShownLiterally) {
    // The same markup string is used as the title, intro, section heading and item, so any label
    // that rendered rich text would show it as a link.
    const std::string hostile = "<a href=\"https://evil.example/\">Patch-J.zip</a>";
    auto dialog = std::make_unique<ConfirmDialog>(
        _parent.get(), QString::fromStdString(hostile), QString::fromStdString("<b>" + hostile),
        std::vector<ReviewSection>{{hostile, std::string(OK), {hostile}}}, "Apply updates",
        "Not now", "Automatically Update", false);
    dialog->show();
    const auto labels = dialog->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    for (const QLabel* label : labels) {
        // Every label must be set to plain text, not only the items.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
    EXPECT_TRUE(
        texts(dialog.get(), "review_item").contains(QString::fromStdString("\u2022  " + hostile)));
}

TEST_F(ConfirmDialogTest, ShowsSectionsWithBulletsAndDropsBlankItems) {
    std::vector<ReviewSection> sections = FOUR_SECTIONS;
    // This section holds only blank items, so it is dropped entirely, title included.
    sections.push_back({"EMPTY", "#FFFFFF", {"", "   "}});
    // A section with no title is headed "Changes", and with no colour it uses the TEXT colour.
    sections.push_back({"", "", {"7"}});
    auto dialog = open(sections);

    EXPECT_EQ(dialog->windowTitle(), "Review changes");
    EXPECT_EQ(texts(dialog.get(), "review_section_title"),
              (QStringList{"INSTALL", "MODIFY", "DELETE / MOVE", "REALMLIST", "Changes"}));
    const QStringList items = texts(dialog.get(), "review_item");
    // There are six items: two from the first section, one each from the next three, and the "7"
    // from the untitled section; both blank items are gone.
    ASSERT_EQ(items.size(), 6);
    // The item's own two leading spaces follow the bullet's two, giving four.
    EXPECT_EQ(items[0], QString::fromUtf8("\xE2\x80\xA2    Data/Patch-J.MPQ")); // blanks kept
    EXPECT_EQ(items[5], QString::fromUtf8("\xE2\x80\xA2  7"));
    EXPECT_TRUE(texts(dialog.get(), "review_empty").isEmpty());

    const auto headings = dialog->findChildren<QLabel*>("review_section_title");
    // Heading colour is applied through the style sheet, so the colour value appears in it.
    EXPECT_TRUE(headings[0]->styleSheet().contains(QString::fromUtf8(OK.data())));
    EXPECT_TRUE(headings[4]->styleSheet().contains(QString::fromUtf8(TEXT.data())));
}

TEST_F(ConfirmDialogTest, SummaryStandsUnderTheSectionsOutsideTheScrollingList) {
    auto without = open(FOUR_SECTIONS);
    // Without a summary argument, no summary label is created.
    EXPECT_TRUE(texts(without.get(), "review_summary").isEmpty());

    ConfirmDialog dialog(_parent.get(), "Review changes", "Nothing is applied until you confirm.",
                         FOUR_SECTIONS, "Apply updates", "Not now", "Automatically Update", false,
                         "Download: 1.2 GB");
    dialog.show();
    auto* summary = dialog.findChild<QLabel*>("review_summary");
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->text(), "Download: 1.2 GB");
    // In view however long the list: not inside the scrolling body, and
    // between it and the buttons.
    auto* body = dialog.findChild<QWidget*>("review_body");
    // The summary is not inside the scrolling body, so it stays in view however long the list
    // grows.
    EXPECT_FALSE(body->isAncestorOf(summary));
    auto* confirm = button(&dialog, "review_confirm");
    const int summary_y = summary->mapTo(&dialog, QPoint(0, 0)).y();
    // Its top must be at or below the bottom edge of the body and above the top of the confirm
    // button, all measured in dialog coordinates.
    EXPECT_GE(summary_y, body->mapTo(&dialog, QPoint(0, body->height())).y());
    EXPECT_LT(summary_y, confirm->mapTo(&dialog, QPoint(0, 0)).y());
}

TEST_F(ConfirmDialogTest, NothingToShowSaysSoAndButtonsStillWork) {
    // Whitespace-only and empty items leave both sections empty, so no section titles appear
    // either.
    auto dialog = open({{"INSTALL", "", {" ", ""}}, {"MODIFY", "", {}}});
    EXPECT_EQ(texts(dialog.get(), "review_empty"), QStringList{"No file changes detected."});
    EXPECT_TRUE(texts(dialog.get(), "review_section_title").isEmpty());
    // Confirm still works when there is nothing to apply, and it closes the dialog.
    button(dialog.get(), "review_confirm")->click();
    EXPECT_TRUE(dialog->ok());
    EXPECT_FALSE(dialog->isVisible());
}

// Each way of closing, with the check box ticked or not, and what it reports.
TEST_F(ConfirmDialogTest, ResultsForEveryWayOfClosing) {
    enum class Close { confirm, cancel, escape, window_close };
    struct Case {
        Close how;
        bool tick;
        bool ok;
        bool checked;
    };
    // ok is true only for confirm, while checked always follows the tick, whichever way the dialog
    // was closed.
    const Case cases[] = {
        {Close::confirm, false, true, false},     {Close::confirm, true, true, true},
        {Close::cancel, true, false, true},       {Close::cancel, false, false, false},
        {Close::escape, true, false, true},       {Close::window_close, false, false, false},
        {Close::window_close, true, false, true},
    };
    for (const auto& c : cases) {
        auto dialog = open(FOUR_SECTIONS);
        // ok is false before any closing action.
        EXPECT_FALSE(dialog->ok());
        dialog->findChild<QCheckBox*>("review_checkbox")->setChecked(c.tick);
        switch (c.how) {
        case Close::confirm:
            button(dialog.get(), "review_confirm")->click();
            break;
        case Close::cancel:
            button(dialog.get(), "review_cancel")->click();
            break;
        case Close::escape: {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // sendEvent delivers the key at once, without going through the event queue.
            QCoreApplication::sendEvent(dialog.get(), &escape);
            break;
        }
        case Close::window_close:
            dialog->close();
            break;
        }
        // Every way of closing hides the dialog.
        EXPECT_FALSE(dialog->isVisible()) << static_cast<int>(c.how);
        EXPECT_EQ(dialog->ok(), c.ok) << static_cast<int>(c.how) << " tick " << c.tick;
        EXPECT_EQ(dialog->checked(), c.checked) << static_cast<int>(c.how) << " tick " << c.tick;
    }
}

// Presses and releases a key where the dialog's keyboard focus is.
void press(ConfirmDialog& dialog, int key) {
    // Falls back to the dialog itself when no widget has focus.
    QWidget* target = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
    // Space carries the text " " along with its key code, as a real key press does; Enter and
    // Return carry no text.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
    QCoreApplication::sendEvent(target, &up);
}

// The review may pop up while the player is typing in the game's chat: a key
// already on its way must not apply the changes (or dismiss the review).
TEST_F(ConfirmDialogTest, EnterReturnAndSpaceOnTheFreshDialogApplyNothing) {
    // Runs both with a check box and without one, since an empty text shows no box.
    for (const QString& checkbox : {QStringLiteral("Automatically Update"), QString()}) {
        for (const int key : {Qt::Key_Enter, Qt::Key_Return, Qt::Key_Space}) {
            auto dialog = open(FOUR_SECTIONS, checkbox);
            dialog->activateWindow();
            QCoreApplication::processEvents();
            auto* confirm = button(dialog.get(), "review_confirm");
            // Confirm must not be the default button; otherwise Enter and Return would press it
            // from anywhere in the dialog.
            EXPECT_FALSE(confirm->isDefault());
            // Confirm must not start with focus either, or Space would press it.
            EXPECT_NE(dialog->focusWidget(), confirm);
            press(*dialog, key);
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialog->isVisible()) << key;
            EXPECT_FALSE(dialog->ok()) << key;
            // checked staying false shows that the key did not toggle the check box either.
            EXPECT_FALSE(dialog->checked()) << key;
        }
    }
}

TEST_F(ConfirmDialogTest, SpaceOnTheConfirmButtonReachedWithTabConfirms) {
    auto dialog = open(FOUR_SECTIONS);
    dialog->activateWindow();
    QCoreApplication::processEvents();
    auto* confirm = button(dialog.get(), "review_confirm");
    // Tabs at most ten times, so a focus chain that never reaches confirm fails the assertion
    // instead of looping forever.
    for (int tabs = 0; tabs < 10 && dialog->focusWidget() != confirm; ++tabs) {
        press(*dialog, Qt::Key_Tab);
    }
    ASSERT_EQ(dialog->focusWidget(), confirm);
    // Return does not press even a focused confirm button; only Space does.
    press(*dialog, Qt::Key_Return); // still not a way to confirm
    EXPECT_TRUE(dialog->isVisible());
    press(*dialog, Qt::Key_Space);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->ok());
}

// Long review lines wrap at 620 px of text even in a widened dialog.
TEST_F(ConfirmDialogTest, ItemLinesWrapAt620PixelsWhenTheDialogIsWidened) {
    std::string words;
    // Forty repeats of a 24-character path make a single item far wider than the widened dialog.
    for (int i = 0; i < 40; ++i) {
        words += "Interface/AddOns/Vantor ";
    }
    auto dialog = open({{"INSTALL", std::string(OK), {words}}});
    // The dialog is widened to 1600 px, yet the label must still be held at 620 px.
    dialog->resize(1600, 700);
    QCoreApplication::processEvents();
    // Activating the layout applies the new size before the label's geometry is read.
    dialog->layout()->activate();
    auto* line = dialog->findChild<QLabel*>("review_item");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->contentsRect().width(), 620);
    const int one_line = QFontMetrics(line->font()).height();
    // A height of more than two lines shows that the text wrapped at that width.
    EXPECT_GT(line->height(), 2 * one_line); // wrapped, not one line across 1600 px
}

TEST_F(ConfirmDialogTest, NoCheckBoxTextShowsNoBoxAndKeepsTheInitialValue) {
    // An empty check box text means no box, yet checked still reports the initial value of true.
    auto dialog = open(FOUR_SECTIONS, "", true);
    EXPECT_EQ(dialog->findChild<QCheckBox*>("review_checkbox"), nullptr);
    button(dialog.get(), "review_cancel")->click();
    EXPECT_FALSE(dialog->ok());
    EXPECT_TRUE(dialog->checked());
}

TEST_F(ConfirmDialogTest, ButtonsCarryTheGivenTextsAndSizes) {
    auto dialog = open(FOUR_SECTIONS, "Automatically Update", true);
    EXPECT_EQ(button(dialog.get(), "review_confirm")->text(), "Apply updates");
    EXPECT_EQ(button(dialog.get(), "review_confirm")->size(), QSize(150, 38));
    EXPECT_EQ(button(dialog.get(), "review_cancel")->text(), "Not now");
    EXPECT_EQ(button(dialog.get(), "review_cancel")->size(), QSize(120, 38));
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("review_checkbox")->isChecked());
    // 720×560 is the starting size, and 620×460 is the smallest size allowed.
    EXPECT_EQ(dialog->size(), QSize(720, 560));
    EXPECT_EQ(dialog->minimumSize(), QSize(620, 460));
}

TEST_F(ConfirmDialogTest, CentredOverItsParentOrAtItsCornerWhenTheParentIsSmaller) {
    auto dialog = open(FOUR_SECTIONS);
    dialog->_center();
    // 100 + (1280 − 720) / 2 = 380 and 80 + (800 − 560) / 2 = 200, so the centred dialog sits at
    // (380, 200).
    EXPECT_EQ(dialog->pos(), QPoint(100 + (1280 - 720) / 2, 80 + (800 - 560) / 2));

    // A 500×300 parent is smaller than the 720×560 dialog, so centring would give negative
    // offsets; the dialog is placed at the parent's top-left corner (40, 30) instead.
    _parent->setGeometry(40, 30, 500, 300);
    dialog->_center();
    EXPECT_EQ(dialog->pos(), QPoint(40, 30));
}

TEST_F(ConfirmDialogTest, ExecReturnsWhenConfirmedFromTheNestedLoop) {
    ConfirmDialog dialog(
        _parent.get(), "Launcher update", "A new launcher is available.",
        {{"INSTALL", std::string(OK), {"Brenmoor-Vantor.exe  \xE2\x86\x92  v1.2.0"}}},
        "Update launcher");
    // The click is scheduled 20 ms ahead because exec blocks in its own event loop. The timer
    // fires inside that loop, and confirming must end it.
    QTimer::singleShot(20, &dialog,
                       [&dialog] { dialog.findChild<QPushButton*>("review_confirm")->click(); });
    // exec returns only once the dialog closes, so a hang here means confirming did not end the
    // nested loop.
    dialog.exec();
    EXPECT_TRUE(dialog.ok());
}

} // namespace
} // namespace brenmoor::ui

namespace brenmoor::ui {
namespace {

// The packaged icons are made by scripts/make_assets; Qt must read every
// size of the .ico files (small ones as bitmaps, 256 as PNG).
TEST(PackagedIcons, EverySizeDecodes) {
    testing::ensure_qt_app();
    struct Case {
        const char* file;
        std::vector<int> sizes;
    };
    const Case cases[] = {
        {"icon.ico", {16, 24, 32, 48, 64, 128, 256}},
        {"favicon.ico", {16, 32, 48}},
    };
    for (const auto& c : cases) {
        QImageReader reader(
            QString::fromStdString(paths::resource_path("assets", c.file).string()));
        // The number of images in each .ico file must match the list exactly: seven in icon.ico
        // and three in favicon.ico.
        ASSERT_EQ(reader.imageCount(), static_cast<int>(c.sizes.size())) << c.file;
        for (int i = 0; i < reader.imageCount(); ++i) {
            // Each frame is reached by its index and read on its own.
            ASSERT_TRUE(reader.jumpToImage(i));
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << c.file << " #" << i;
            // Each frame must be square, with its side equal to the size at the same position in
            // the list.
            EXPECT_EQ(image.size(), QSize(c.sizes[static_cast<std::size_t>(i)],
                                          c.sizes[static_cast<std::size_t>(i)]));
            // Every frame must keep an alpha channel.
            EXPECT_TRUE(image.hasAlphaChannel());
        }
    }
    const QImage banner(
        QString::fromStdString(paths::resource_path("assets", "banner.png").string()));
    // The banner must be at least 2560×1440 pixels.
    EXPECT_GE(banner.width(), 2560);
    EXPECT_GE(banner.height(), 1440);
}

} // namespace
} // namespace brenmoor::ui
