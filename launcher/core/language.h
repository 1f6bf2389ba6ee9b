#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which language the launcher speaks: the player's setting, else the
// system's, else English. Only the choosing lives here; the window loads the
// translation it names.
namespace brenmoor::launcher {

// The languages the launcher is translated into, English (the source
// texts) first. These codes are what settings.json's "language" holds.
inline constexpr std::array<std::string_view, 6> LANGUAGES = {"en", "de", "ru",
                                                              "es", "fr", "pt_BR"};

// The language code a locale name stands for: "de_DE.UTF-8", "de-AT" and "de"
// give "de"; any Portuguese gives "pt_BR", the one Portuguese translation;
// nothing for other languages and for "C" and "POSIX".
std::optional<std::string> supported_language(std::string_view locale_name);

// The locale names the environment asks for, most wanted first, read as
// gettext reads them: LANGUAGE's colon-separated list, then the first set of
// LC_ALL, LC_MESSAGES and LANG. A "C" or "POSIX" locale asks for untranslated
// texts and silences LANGUAGE. Empty when none of them is set.
std::vector<std::string>
environment_languages(const std::function<std::optional<std::string>(std::string_view)>& get_env);

// The language to show: `setting` when it is a supported code (exactly as in
// LANGUAGES), else the first supported of `system_languages`, else "en".
std::string choose_language(std::string_view setting,
                            const std::vector<std::string>& system_languages);

} // namespace brenmoor::launcher
