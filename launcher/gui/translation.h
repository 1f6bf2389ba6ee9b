#pragma once

#include "shared/documents.h"

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The window in the player's language: loading the translations, and the
// dates and sizes written the way that language writes them.
namespace brenmoor::launcher {

// The system's preferred languages, most wanted first: the environment's
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) where any is set, else the user's
// interface languages as the system reports them (Windows' display language).
std::vector<std::string> system_languages();

// The language settings.json's "language" and the system ask for.
std::string startup_language(std::string_view setting);

// Loads the launcher's translation and Qt's own (standard buttons) for the
// code, replacing those loaded before ("en" just removes them), and makes the
// default QLocale follow, so every widget is told of the change. False, and
// English in force, when the launcher's translation is missing.
bool apply_language(const std::string& code);

// The text in the language, from the embedded translation, for the moment
// before the toolkit runs (the native "already running" box); the text
// itself when it has no translation.
std::string translate_early(const std::string& code, const char* context, const char* text);

// The code last applied; "en" before any.
std::string current_language();

// The language's own name for the language menu ("Deutsch", "Русский").
QString language_name(std::string_view code);

// A byte count as text in the language in force ("1.5 MB", "1,5 MB").
QString format_size(std::uint64_t bytes);

// A news item's date as shown in the language in force ("DEC 14, 2026",
// "14. DEZ. 2026"); text that is no date upper-cased; "" for none.
QString format_news_day(std::string_view text);

// The title a news card or the reader shows: the item's, or "Announcement"
// in the language in force.
QString news_title_text(const documents::Json& item);

// The texts of the window that belong to no widget class.
class WindowTexts {
    Q_DECLARE_TR_FUNCTIONS(WindowTexts)
};

} // namespace brenmoor::launcher
