/*
 * Chooses the launcher's language from the saved setting, then the environment's locale names,
 * then English. environment_languages reads the variables through an injected getter.
 * supported_language maps one locale name to a code in LANGUAGES, and choose_language tries the
 * names in order.
 */
#include "launcher/core/language.h"

#include "shared/text.h"

#include <algorithm>

namespace brenmoor::launcher {
namespace {

constexpr std::string_view LOCALE_VARIABLES[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

bool is_untranslated_locale(std::string_view name) {
    return name == "C" || name == "POSIX" || name.starts_with("C.");
}

std::vector<std::string> split_list(std::string_view list) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Using <= lets the piece after the last colon be read, and the end > start test skips empty
    // pieces. Example: "de::fr:" gives "de" and "fr".
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start) {
            parts.emplace_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

} // namespace

std::optional<std::string> supported_language(std::string_view locale_name) {
    // "pt_BR.UTF-8@euro" -> language "pt", region "BR"; Windows and Qt write
    // "pt-BR".
    const std::string name = text::to_lower(locale_name.substr(0, locale_name.find_first_of(".@")));
    const std::string language = name.substr(0, name.find_first_of("_-"));
    if (language == "pt") {
        return "pt_BR";
    }
    for (const std::string_view code : LANGUAGES) {
        if (language == code) {
            return std::string(code);
        }
    }
    return std::nullopt;
}

std::vector<std::string>
environment_languages(const std::function<std::optional<std::string>(std::string_view)>& get_env) {
    std::optional<std::string> locale;
    for (const std::string_view variable : LOCALE_VARIABLES) {
        // An empty variable counts as unset, so the search moves on to the next one.
        if (auto value = get_env(variable); value && !value->empty()) {
            locale = std::move(value);
            break;
        }
    }
    if (locale && is_untranslated_locale(*locale)) {
        return {*locale};
    }
    std::vector<std::string> wanted;
    if (auto list = get_env("LANGUAGE"); list && !list->empty()) {
        wanted = split_list(*list);
    }
    if (locale) {
        wanted.push_back(*locale);
    }
    return wanted;
}

std::string choose_language(std::string_view setting,
                            const std::vector<std::string>& system_languages) {
    if (std::find(LANGUAGES.begin(), LANGUAGES.end(), setting) != LANGUAGES.end()) {
        return std::string(setting);
    }
    for (const std::string& name : system_languages) {
        // A "C" or "POSIX" name ends the search at once, so no name after it is tried and English
        // is used.
        if (is_untranslated_locale(name)) {
            break;
        }
        if (auto code = supported_language(name)) {
            return *code;
        }
    }
    return std::string(LANGUAGES.front());
}

} // namespace brenmoor::launcher
