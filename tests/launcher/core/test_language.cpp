/*
 * Tests how the launcher picks its interface language. environment_languages turns environment
 * variables into a list of preferences, read here through a lookup backed by a map.
 * choose_language then combines a stored setting with such a list to give a translation code. The
 * table covers the precedence of LANGUAGE, LC_ALL, LC_MESSAGES and LANG, the C and POSIX override,
 * the Portuguese mapping and the English fallback. The second test shows that a setting naming a
 * known translation wins over the system list.
 */
#include "launcher/core/language.h"

#include <gtest/gtest.h>
#include <map>

namespace brenmoor::launcher {
namespace {

using Environment = std::map<std::string, std::string, std::less<>>;

// Adapts a fixed map to the lookup callback that environment_languages takes, so each case
// controls every variable it reads. A name missing from the map gives nullopt, as an unset
// variable would.
std::vector<std::string> from(const Environment& environment) {
    return environment_languages(
        [&environment](std::string_view name) -> std::optional<std::string> {
            // Because the map compares with std::less<>, find takes the string_view directly and
            // builds no std::string key.
            const auto found = environment.find(name);
            return found != environment.end() ? std::optional(found->second) : std::nullopt;
        });
}

TEST(Language, FromTheEnvironmentAsGettextReadsIt) {
    struct Case {
        const char* what;
        Environment environment;
        const char* expected;
    };
    const Case cases[] = {
        {"LANG alone", {{"LANG", "de_DE.UTF-8"}}, "de"},
        {"LC_MESSAGES over LANG", {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, "ru"},
        {"LC_ALL over LC_MESSAGES",
         {{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}, {"LANG", "de_DE"}},
         "fr"},
        {"LANGUAGE over the locale", {{"LANGUAGE", "es"}, {"LANG", "de_DE.UTF-8"}}, "es"},
        {"LANGUAGE's first supported entry",
         {{"LANGUAGE", "ja:pt_BR:de"}, {"LANG", "en_US"}},
         "pt_BR"},
        {"LANGUAGE unsupported falls to the locale",
         {{"LANGUAGE", "ja:ko"}, {"LANG", "fr_CA"}},
         "fr"},
        {"any Portuguese is the Brazilian translation", {{"LANG", "pt_PT.UTF-8"}}, "pt_BR"},
        {"C locale silences LANGUAGE", {{"LANGUAGE", "de"}, {"LC_ALL", "C.UTF-8"}}, "en"},
        {"POSIX locale", {{"LANG", "POSIX"}}, "en"},
        {"unsupported language", {{"LANG", "ja_JP.UTF-8"}}, "en"},
        {"English locale", {{"LANG", "en_GB.UTF-8"}, {"LANGUAGE", "en_GB:de"}}, "en"},
        {"empty values count as unset", {{"LC_ALL", ""}, {"LANG", "es_MX.UTF-8"}}, "es"},
        {"a modifier", {{"LANG", "ru_RU.UTF-8@latin"}}, "ru"},
        {"nothing set", {}, "en"},
    };
    for (const Case& c : cases) {
        // An empty setting leaves the choice to the environment list. For example, LANGUAGE
        // "ja:pt_BR:de" skips ja and gives pt_BR.
        EXPECT_EQ(choose_language("", from(c.environment)), c.expected) << c.what;
    }
    // from returns an empty list, not "en". The English default comes only from choose_language,
    // as the "nothing set" row shows.
    EXPECT_TRUE(from({}).empty()) << "nothing set: the caller asks the system instead";
}

TEST(Language, TheSettingWinsWhenItNamesATranslation) {
    const std::vector<std::string> system = {"de-DE", "en-US"}; // Qt's and Windows' spelling
    // With no setting, the first system entry "de-DE" is cut to its language and maps to "de".
    EXPECT_EQ(choose_language("", system), "de");
    EXPECT_EQ(choose_language("fr", system), "fr");
    EXPECT_EQ(choose_language("pt_BR", system), "pt_BR");
    EXPECT_EQ(choose_language("en", system), "en") << "English chosen over a German system";
    // A setting must match a translation code exactly. Upper case, a region suffix, a bare "pt" or
    // a leading blank make choose_language ignore it and use the system list.
    for (const char* unknown : {"xx", "DE", "de_DE", "pt", " fr"}) {
        EXPECT_EQ(choose_language(unknown, system), "de") << unknown << " is no setting";
    }
    // With neither a setting nor any system language, the choice is English.
    EXPECT_EQ(choose_language("", {}), "en");
}

} // namespace
} // namespace brenmoor::launcher
