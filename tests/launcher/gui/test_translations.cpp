// The window in each language: the translation files, the choice applied
// live, no text cut off at the smallest window, dates and sizes.
#include "launcher/core/language.h"
#include "launcher/gui/language_menu.h"
#include "launcher/gui/news_reader.h"
#include "launcher/gui/transfer_controls.h"
#include "launcher/gui/translation.h"
#include "shared/platform/environment.h"
#include "shared/ui/confirm_dialog.h"
#include "tests/launcher/gui/launcher_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QXmlStreamReader>
#include <fstream>
#include <gtest/gtest.h>

namespace brenmoor::launcher {
namespace {

using testing::LauncherWindowTest;

// Every language code after the first. The first is English, whose texts are the sources
// themselves, so it has no translation file to check.
const std::vector<std::string> TRANSLATED(LANGUAGES.begin() + 1, LANGUAGES.end());

// One message element of a Qt Linguist .ts file, tagged with the name of the context it appeared
// in.
struct TsMessage {
    QString context;
    QString source;
    QString type;             // the translation's type attribute
    QStringList translations; // one, or one per plural form
};

// Every message of a .ts file; `language` gets the file's language attribute.
std::vector<TsMessage> read_ts(const QString& path, QString& language) {
    // If the file fails to open, the failure is reported, and parsing continues over an unreadable
    // device, which returns no messages.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    std::vector<TsMessage> messages;
    QString context;
    bool plural = false;
    // A streaming walk over start elements only. It relies on .ts structure: source and
    // translation appear only inside a message, after that message has been pushed, so
    // messages.back() refers to it.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == QLatin1String("TS")) {
            language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (xml.name() == QLatin1String("name")) {
            // The latest name element is taken as the context of every message that follows until
            // the next one.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            messages.push_back({context, {}, {}, {}});
            // The numerus flag is remembered for the translation element that comes later in the
            // same message.
            plural = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (xml.name() == QLatin1String("source")) {
            messages.back().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            messages.back().type = xml.attributes().value(QLatin1String("type")).toString();
            // A plural's forms follow as numerusform elements.
            if (!plural) {
                messages.back().translations.push_back(xml.readElementText());
            }
        } else if (xml.name() == QLatin1String("numerusform")) {
            messages.back().translations.push_back(xml.readElementText());
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

// The placeholders of a text, sorted: %1 ... %99, %L1 ..., %n.
QStringList placeholders(const QString& text) {
    // Matches % followed by an optional L and a number from 1 to 99 with no leading zero, or %n.
    // Sorting makes order irrelevant, while duplicates are kept, so "%2 of %2" differs from "%1 of
    // %2".
    static const QRegularExpression pattern(QStringLiteral("%(L?[1-9][0-9]?|n)"));
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        found << it.next().captured(0);
    }
    found.sort();
    return found;
}

// For each translated language, the file path is built from a compile-time folder. The file must
// declare a matching language and hold more than 20 messages. Each message must carry no type
// attribute and give a non-blank translation per form, each with the same placeholders as its
// source.
TEST(TranslationFiles, EveryMessageIsTranslatedAndKeepsItsPlaceholders) {
    for (const std::string& code : TRANSLATED) {
        const QString path = QStringLiteral(BRENMOOR_TRANSLATIONS_DIR "/brenmoor_%1.ts")
                                 .arg(QString::fromStdString(code));
        QString language;
        const std::vector<TsMessage> messages = read_ts(path, language);
        // lupdate writes the country it assumes ("de_DE").
        EXPECT_TRUE(language.startsWith(QString::fromStdString(code))) << path.toStdString();
        EXPECT_GT(messages.size(), 20U) << path.toStdString();
        for (const TsMessage& message : messages) {
            const std::string where = code + " " + message.context.toStdString() + " \"" +
                                      message.source.toStdString() + "\"";
            // "unfinished" shows English; "vanished" and "obsolete" are texts
            // the sources no longer have: an update that was not tidied.
            EXPECT_TRUE(message.type.isEmpty()) << where << " is " << message.type.toStdString();
            ASSERT_FALSE(message.translations.isEmpty()) << where;
            for (const QString& translation : message.translations) {
                EXPECT_FALSE(translation.trimmed().isEmpty()) << where;
                EXPECT_EQ(placeholders(translation), placeholders(message.source))
                    << where << " -> \"" << translation.toStdString() << "\"";
            }
        }
    }
}

TEST(TranslationFiles, PlaceholderCheckCatchesALostOne) {
    // The check above compares these lists; a translation that drops or
    // renumbers a placeholder must differ from its source's.
    EXPECT_NE(placeholders(QStringLiteral("Saved: %1")), placeholders(QStringLiteral("Saved")));
    EXPECT_NE(placeholders(QStringLiteral("%1 of %2")), placeholders(QStringLiteral("%2 of %2")));
    EXPECT_NE(placeholders(QStringLiteral("%n files")), placeholders(QStringLiteral("%1 files")));
    // A reordering is accepted because both lists are sorted before comparison.
    EXPECT_EQ(placeholders(QStringLiteral("%2 von %1")), placeholders(QStringLiteral("%1 of %2")));
}

class TranslationTest : public LauncherWindowTest {
protected:
    // Restores English after every test, even a failed one, so the next test starts in English.
    void TearDown() override { apply_language("en"); }
};

// Each language must load both the launcher's texts and Qt's own, checked through one known
// message of each. An unknown code returns false and leaves the language in force unchanged.
TEST_F(TranslationTest, EveryLanguageIsEmbeddedWithQtsOwnTexts) {
    for (const std::string& code : TRANSLATED) {
        ASSERT_TRUE(apply_language(code)) << code;
        EXPECT_EQ(current_language(), code);
        EXPECT_NE(QCoreApplication::translate("Dock", "Repair"), QStringLiteral("Repair")) << code;
        // The standard buttons of the message boxes come from Qt's own
        // translations, embedded or the system's.
        EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"))
            << code;
    }
    EXPECT_TRUE(apply_language("en"));
    EXPECT_EQ(QCoreApplication::translate("Dock", "Repair"), QStringLiteral("Repair"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    EXPECT_FALSE(apply_language("xx")) << "no such translation";
    EXPECT_EQ(current_language(), "en");
}

// A switch rewords the visible window once settle() has processed events. It also stores the code
// under "language" in the settings file.
TEST_F(TranslationTest, TheMenuSwitchesTheWindowLiveAndKeepsTheChoice) {
    LauncherApp& app = open_window();
    ASSERT_EQ(app.dock->repair_btn->text(), QStringLiteral("Repair"));
    ASSERT_EQ(app.dock->language_btn->text(), QStringLiteral("EN"));

    app._set_language("de");
    settle();
    EXPECT_EQ(app.dock->repair_btn->text(), QStringLiteral("Reparieren"));
    EXPECT_EQ(app.dock->play_btn->text(), QStringLiteral("SPIELEN"));
    EXPECT_EQ(app.nav->register_btn->text(), QStringLiteral("Registrieren"));
    EXPECT_EQ(app.dock->transfer_buttons->cancel_btn->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(app.dock->download_limit->spin->specialValueText(), QStringLiteral("Kein Limit"));
    EXPECT_EQ(app.dock->path_var->text(), QStringLiteral("Wähle Wow.exe aus, um fortzufahren"));
    EXPECT_EQ(app.dock->language_btn->text(), QStringLiteral("DE"));
    EXPECT_EQ(documents::load_json(settings_path(), documents::Json::object())["language"], "de");

    // The menu lists each language in its own name, the one in force ticked.
    QStringList names;
    QString ticked;
    // The menu's actions follow the order of LANGUAGES; exactly one, the language in force, should
    // be checked.
    for (QAction* action : app.dock->language_btn->menu()->actions()) {
        names << action->text();
        if (action->isChecked()) {
            ticked = action->text();
        }
    }
    EXPECT_EQ(names, QStringList({"English", "Deutsch", "Русский", "Español", "Français",
                                  "Português (Brasil)"}));
    EXPECT_EQ(ticked, QStringLiteral("Deutsch"));

    app._set_language("en");
    settle();
    EXPECT_EQ(app.dock->repair_btn->text(), QStringLiteral("Repair"));
    EXPECT_EQ(app.dock->path_var->text(), QStringLiteral("Select Wow.exe to continue"));
    EXPECT_EQ(documents::load_json(settings_path(), documents::Json::object())["language"], "en");
}

// The window keeps the last report of each kind and words it again on a switch. The addons chip,
// which nobody reported on, shows its translated initial text.
TEST_F(TranslationTest, WhatTheWorkersReportedIsWordedAgainInTheNewLanguage) {
    LauncherApp& app = open_window();
    app._set_status({.line = StatusLine::patches, .state = StatusState::pending, .count = 2});
    app._set_realm_chip(RealmChip::online);
    app._show_detail(
        {.kind = DetailKind::downloading, .name = "Patch-J.zip", .index = 1, .count = 2});

    app._set_language("de");
    settle();
    EXPECT_EQ(app.dock->status_vars.at("patches").chip->text(),
              QStringLiteral("Patches: 2 ausstehend"));
    EXPECT_EQ(app.dock->status_vars.at("addons").chip->text(), QStringLiteral("Addons: Prüfung"))
        << "a chip nobody reported on yet";
    EXPECT_TRUE(app.nav->status_chip->text().endsWith(QStringLiteral("Realm ist online")))
        << app.nav->status_chip->text().toStdString();
    EXPECT_EQ(app.dock->detail_var->text(),
              QStringLiteral("Patch-J.zip wird heruntergeladen (1/2)..."));

    // A text set afterwards is not overwritten by an older report.
    app._set_detail(QStringLiteral("Something else"));
    app._set_language("fr");
    settle();
    EXPECT_EQ(app.dock->detail_var->text(), QStringLiteral("Something else"));
    EXPECT_EQ(app.dock->status_vars.at("patches").chip->text(),
              QStringLiteral("Patchs : 2 en attente"));
}

// What a screen reader hears, read back through Qt's accessibility
// interface as the reader itself would.
QString spoken(QObject* object, QAccessible::Text which) {
    // queryAccessibleInterface can return null; the marker string then fails any comparison, with
    // a readable reason.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face != nullptr ? face->text(which) : QStringLiteral("<no interface>");
}

// Both the accessible name and the description of each widget must follow the language, and return
// to English on the way back.
TEST_F(TranslationTest, AScreenReaderHearsTheNewLanguageAfterASwitch) {
    LauncherApp& app = open_window();
    app._set_realm_chip(RealmChip::online);
    ASSERT_EQ(spoken(app.dock->play_btn, QAccessible::Description), "Start World of Warcraft");

    app._set_language("de");
    settle();
    EXPECT_EQ(spoken(app.dock->play_btn, QAccessible::Name), QStringLiteral("Spielen"));
    EXPECT_EQ(spoken(app.dock->play_btn, QAccessible::Description),
              QStringLiteral("World of Warcraft starten"));
    EXPECT_EQ(spoken(app.dock->repair_btn, QAccessible::Description),
              QStringLiteral("Alle Spieldateien erneut prüfen und Beschädigtes herunterladen"));
    EXPECT_EQ(spoken(app.nav->status_chip, QAccessible::Description),
              QStringLiteral("Realm-Status"));
    // A name read from a text that the chip's own widget words anew: taken
    // after that widget has followed the switch, not before.
    EXPECT_EQ(spoken(app.nav->status_chip, QAccessible::Name), QStringLiteral("Realm ist online"));

    app._set_language("en");
    settle();
    EXPECT_EQ(spoken(app.dock->play_btn, QAccessible::Description), "Start World of Warcraft");
    EXPECT_EQ(spoken(app.nav->status_chip, QAccessible::Name), "Realm is online");
}

// The three variables are saved and cleared so that only LC_MESSAGES can decide the system
// language. A stored setting wins over the system. A system language with no translation, such as
// ja, falls back to en. Only EXPECTs run before the restore loop, so the original environment is
// always put back.
TEST_F(TranslationTest, TheStartLanguageComesFromTheSettingElseTheSystem) {
    const char* variables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES"};
    std::vector<std::optional<std::string>> saved;
    for (const char* name : variables) {
        saved.push_back(platform::get_env(name));
        platform::unset_env(name);
    }
    platform::set_env("LC_MESSAGES", "ru_RU.UTF-8");
    EXPECT_EQ(startup_language(""), "ru");
    EXPECT_EQ(startup_language("es"), "es");
    platform::set_env("LC_MESSAGES", "ja_JP.UTF-8");
    EXPECT_EQ(startup_language(""), "en");
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) {
            platform::set_env(variables[i], *saved[i]);
        } else {
            platform::unset_env(variables[i]);
        }
    }
}

// Texts that are wider than the widget showing them are cut off: their
// size hint says how wide they want to be.
void expect_no_text_cut_off(QWidget* root, const std::string& where) {
    // Hidden widgets are skipped. Word-wrapping labels are left out because their width hint does
    // not show a cut-off line, so only buttons and non-wrapping labels are measured.
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible()) {
            continue;
        }
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            text = button->text();
        } else if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap()) {
            text = label->text();
        }
        if (text.isEmpty()) {
            continue;
        }
        EXPECT_LE(widget->sizeHint().width(), widget->width())
            << where << ": " << widget->objectName().toStdString() << " \"" << text.toStdString()
            << "\" is cut off";
    }
}

// The second item has an empty title and body, which gives the emptiest card a layout too.
documents::Json two_news_items() {
    return documents::Json::array(
        {{{"title", "Winter Veil"}, {"date", "2026-12-14"}, {"body", "Gifts for everyone."}},
         {{"title", ""}, {"date", "2026-11-30"}, {"body", ""}}});
}

// English is included here, since the loop runs over LANGUAGES. The window is shrunk to its
// minimum and given time to lay out. The news reader, opened on the first card, is checked in
// turn. So is a review dialog with one item, sized to its own minimum.
TEST_F(TranslationTest, NoTextIsCutOffAtTheSmallestWindowInAnyLanguage) {
    LauncherApp& app = open_window();
    app._render_news(two_news_items());
    for (const std::string_view code : LANGUAGES) {
        const std::string language(code);
        app._set_language(language);
        app.resize(app.minimumSize());
        settle(100);
        expect_no_text_cut_off(&app, language + " window");

        app._open_news(app._news_cards.front().second);
        settle(50);
        expect_no_text_cut_off(app.news_reader, language + " news reader");
        app._close_news();

        ui::ConfirmDialog dialog(&app, QStringLiteral("Review changes"),
                                 QStringLiteral("Nothing is applied until you confirm."),
                                 {{"", "", {"Data/Patch-J.MPQ"}}});
        dialog.show();
        dialog.resize(dialog.minimumSize());
        settle(50);
        expect_no_text_cut_off(&dialog, language + " review dialog");
    }
}

TEST_F(TranslationTest, DatesAndSizesFollowTheLanguage) {
    struct Case {
        const char* code;
        QString size;
        QString date;
    };
    // December's short name is taken from QLocale and upper-cased, so the expected dates follow
    // the installed locale data rather than fixed spellings.
    auto month = [](const char* locale) {
        return QLocale(QString::fromLatin1(locale)).monthName(12, QLocale::ShortFormat).toUpper();
    };
    const Case cases[] = {
        {"en", QStringLiteral("1.5 MB"), QStringLiteral("DEC 04, 2026")},
        {"de", QStringLiteral("1,5 MB"), QStringLiteral("4. ") + month("de") + " 2026"},
        {"ru", QStringLiteral("1,5 МБ"), QStringLiteral("4 ") + month("ru") + " 2026"},
        {"es", QStringLiteral("1,5 MB"), QStringLiteral("4 ") + month("es") + " 2026"},
        {"fr", QStringLiteral("1,5 Mo"), QStringLiteral("4 ") + month("fr") + " 2026"},
        {"pt_BR", QStringLiteral("1,5 MB"), QStringLiteral("4 ") + month("pt_BR") + " 2026"},
    };
    for (const Case& c : cases) {
        apply_language(c.code);
        // 1572864 bytes is 1.5 × 1048576, so every language shows 1.5 MB with its own decimal mark
        // and unit.
        EXPECT_EQ(format_size(1572864), c.size) << c.code;
        // The surrounding spaces are trimmed and the date is read as day/month/year, so 04/12/2026
        // is the 4th of December. Text that is not a date is upper-cased, and an empty input gives
        // a null QString.
        EXPECT_EQ(format_news_day(" 04/12/2026 "), c.date) << c.code;
        EXPECT_EQ(format_news_day("soon"), QStringLiteral("SOON")) << "no date: the text as it is";
        EXPECT_EQ(format_news_day(""), QString());
    }
    apply_language("en");
    // In English, byte counts under 1024 print whole and without grouping, and 1024 switches to
    // "1.0 KB".
    EXPECT_EQ(format_size(1000), QStringLiteral("1000 B")) << "no group separator in bytes";
    EXPECT_EQ(format_size(1024), QStringLiteral("1.0 KB"));
}

} // namespace
} // namespace brenmoor::launcher
