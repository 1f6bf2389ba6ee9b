// Loading translations and writing dates and sizes in the language in force.
#include "launcher/gui/translation.h"

#include "launcher/core/language.h"
#include "launcher/core/news.h"
#include "shared/platform/environment.h"
#include "shared/text.h"

#include <QDate>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <utility>

namespace brenmoor::launcher {
namespace {

// Where the build embeds the compiled translations: the launcher's own
// (brenmoor_de.qm ...) and, when the build machine had them, Qt's
// (qtbase_de.qm ...), so a one-file Windows launcher needs nothing beside it.
const QString EMBEDDED = QStringLiteral(":/i18n");

struct LoadedLanguage {
    std::string code = "en";
    std::unique_ptr<QTranslator> launcher;
    std::unique_ptr<QTranslator> toolkit;
};

LoadedLanguage& loaded() {
    static LoadedLanguage language;
    return language;
}

void remove(std::unique_ptr<QTranslator>& translator) {
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
}

// Qt's own texts: the embedded copy, else the system's Qt translations.
std::unique_ptr<QTranslator> load_toolkit(const QString& code) {
    auto translator = std::make_unique<QTranslator>();
    const QString name = QStringLiteral("qtbase_") + code;
    if (translator->load(name, EMBEDDED) ||
        translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return translator;
    }
    return nullptr;
}

// The language's own way with numbers and dates, whatever the system's
// locale says: the words and the figures on screen agree.
QLocale locale_of(const std::string& code) {
    // English keeps the figures the launcher has always shown ("1.5 MB").
    return code == "en" ? QLocale(QLocale::English, QLocale::UnitedStates)
                        : QLocale(QString::fromStdString(code));
}

} // namespace

std::vector<std::string> system_languages() {
    std::vector<std::string> wanted =
        environment_languages([](std::string_view name) { return platform::get_env(name); });
    if (wanted.empty()) {
        for (const QString& name : QLocale::system().uiLanguages()) {
            wanted.push_back(name.toStdString());
        }
    }
    return wanted;
}

std::string startup_language(std::string_view setting) {
    return choose_language(setting, system_languages());
}

bool apply_language(const std::string& code) {
    LoadedLanguage& language = loaded();
    remove(language.launcher);
    remove(language.toolkit);
    language.code = "en";
    bool loaded_launcher = true;
    if (code != "en") {
        const QString name = QString::fromStdString(code);
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QStringLiteral("brenmoor_") + name, EMBEDDED)) {
            language.launcher = std::move(translator);
            language.toolkit = load_toolkit(name);
            language.code = code;
        } else {
            loaded_launcher = false;
        }
    }
    QLocale::setDefault(locale_of(language.code));
    if (language.toolkit) {
        QCoreApplication::installTranslator(language.toolkit.get());
    }
    if (language.launcher) {
        QCoreApplication::installTranslator(language.launcher.get());
    } else {
        // Nothing installed: still tell every widget, as dates and sizes
        // follow the locale just set.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    }
    return loaded_launcher;
}

std::string translate_early(const std::string& code, const char* context, const char* text) {
    QTranslator translator;
    if (code != "en" &&
        translator.load(QStringLiteral("brenmoor_") + QString::fromStdString(code), EMBEDDED)) {
        if (const QString translated = translator.translate(context, text); !translated.isEmpty()) {
            return translated.toStdString();
        }
    }
    return text;
}

std::string current_language() {
    return loaded().code;
}

QString language_name(std::string_view code) {
    // Qt's own names add the country where the menu needs none ("American
    // English", "español de España").
    static const std::pair<std::string_view, const char*> NAMES[] = {
        {"en", "English"}, {"de", "Deutsch"},  {"ru", "Русский"},
        {"es", "Español"}, {"fr", "Français"}, {"pt_BR", "Português (Brasil)"},
    };
    for (const auto& [known, name] : NAMES) {
        if (known == code) {
            return QString::fromUtf8(name);
        }
    }
    const QLocale locale(QString::fromUtf8(code.data(), static_cast<int>(code.size())));
    const QString name = locale.nativeLanguageName();
    // Qt gives "русский", "español", "français": a menu capitalises them.
    return name.left(1).toUpper() + name.mid(1);
}

QString news_title_text(const documents::Json& item) {
    const std::string title = news_field(item, "title");
    return title.empty() ? WindowTexts::tr("Announcement") : QString::fromStdString(title);
}

QString format_size(std::uint64_t bytes) {
    const text::ScaledBytes scaled = text::scale_bytes(bytes);
    const QLocale locale = locale_of(current_language());
    switch (scaled.unit) {
    case 0:
        return WindowTexts::tr("%1 B", "bytes").arg(bytes);
    case 1:
        return WindowTexts::tr("%1 KB", "kibibytes").arg(locale.toString(scaled.value, 'f', 1));
    case 2:
        return WindowTexts::tr("%1 MB", "mebibytes").arg(locale.toString(scaled.value, 'f', 1));
    default:
        return WindowTexts::tr("%1 GB", "gibibytes").arg(locale.toString(scaled.value, 'f', 1));
    }
}

QString format_news_day(std::string_view text) {
    const std::string_view trimmed = text::trim(text);
    const auto day = read_news_date(trimmed);
    if (!day) {
        return QString::fromStdString(format_news_date(trimmed));
    }
    //: The news date; a QDate format (d, dd, MMM, MMMM, yyyy). Shown in capitals.
    const QString pattern = WindowTexts::tr("MMM dd, yyyy");
    return locale_of(current_language())
        .toString(QDate(day->year, day->month, day->day), pattern)
        .toUpper();
}

} // namespace brenmoor::launcher
