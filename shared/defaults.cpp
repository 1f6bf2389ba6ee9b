/*
 * Builds the launcher's built-in configuration tree and lays launcher.json documents over it. The
 * helpers in the anonymous namespace build URLs under DEFAULT_BASE_URL and the FileEntry and
 * NewsItem maps. DEFAULT_FILES and DEFAULT_NEWS are built from those helpers once, during static
 * initialisation, and default_launcher_config copies them into each new tree.
 * parse_launcher_config bounds and parses the text, then hands it to merge_over_defaults, so any
 * key a document leaves out keeps its built-in value.
 */
#include "shared/defaults.h"

#include <string>

namespace brenmoor::defaults {
namespace {

// Plain concatenation with no slash added or removed, so the suffix must bring its own leading
// slash: "/news" gives the base URL followed by "/news".
std::string under_base(std::string_view suffix) {
    return std::string(DEFAULT_BASE_URL) + std::string(suffix);
}

// Each file is offered at two URLs, tried as listed: the base URL and then the plain URL, each
// followed by "/" and the archive name. For example, "wow.zip" gives base + "/wow.zip" and plain +
// "/wow.zip". hashCheck is set for every built-in entry.
Json file_entry(const char* id, const char* archive, const char* destination, bool optional,
                bool close_wow) {
    return Json{
        {"id", id},
        {"archive", archive},
        {"destination", destination},
        {"hashCheck", true},
        {"optional", optional},
        {"closeWow", close_wow},
        {"urls", Json::array({under_base(std::string("/") + archive),
                              std::string(DEFAULT_PLAIN_URL) + "/" + archive})},
    };
}

// Every built-in item links to the base URL's /news page and carries an empty image.
Json news_item(const char* title, const char* date, const char* body) {
    return Json{
        {"title", title},
        {"date", date},
        {"body", body},
        {"image", ""},
        {"url", under_base("/news")},
    };
}

// Accepts any range whose elements convert to std::string_view, such as the std::array constants,
// and copies each element into a std::string in range order.
Json string_list(auto const& values) {
    Json list = Json::array();
    for (std::string_view value : values) {
        list.push_back(std::string(value));
    }
    return list;
}

// Only "wow" is optional and unpacks into the game root itself. The two addon archives are the
// only entries with closeWow false.
Json default_files() {
    return Json::array({
        file_entry("patch-j", "Patch-J.zip", "Data", false, true),
        file_entry("patch-w", "Patch-W.zip", "Data", false, true),
        file_entry("wow", "wow.zip", ".", true, true),
        file_entry("aio", "AIO_Client.zip", "Interface/AddOns", false, false),
        file_entry("retailui", "RetailUI.zip", "Interface/AddOns", false, false),
    });
}

Json default_news() {
    return Json::array({
        news_item("Welcome to Brenmoor-Vantor", "2026-09-21",
                  "Select your Wow.exe, let the launcher install patches and addons, then press "
                  "Play. Realmlist is applied automatically for every client locale."),
        news_item("New Features: Discord Integration & PvP Stats", "2026-08-22",
                  "Discord integration and PvP statistics are live on the website. Register an "
                  "account, then jump in and begin your adventure."),
    });
}

} // namespace

const Json DEFAULT_FILES = default_files();
const Json DEFAULT_NEWS = default_news();

// Keys are inserted in the order below, and because Json is ordered_json that order is kept in the
// result and in any file written from it.
LauncherConfig default_launcher_config() {
    // Json values are copied on assignment, so no two results share any part.
    LauncherConfig config = Json::object();
    config["serverName"] = "Brenmoor-Vantor";
    config["launcherVersion"] = LAUNCHER_VERSION;
    config["realmlist"] = DEFAULT_REALMLIST;
    config["baseUrl"] = DEFAULT_BASE_URL;
    // The base URL comes first, then the plain URL.
    config["mirrors"] = string_list(std::array{DEFAULT_BASE_URL, DEFAULT_PLAIN_URL});
    config["links"] = Json{
        {"website", under_base("/")},      {"register", under_base("/register")},
        {"donate", under_base("/donate")}, {"store", under_base("/store")},
        {"news", under_base("/news")},     {"vote", under_base("/vote")},
        {"discord", under_base("/")},
    };
    config["branding"] = Json{
        {"logo", under_base("/launcher/logo.png")}, {"banner", under_base("/launcher/banner.png")},
        {"accentColor", DEFAULT_ACCENT_COLOR},      {"backgroundColor", "#07090F"},
        {"tagline", "Begin Your Epic Adventure"},
    };
    config["status"] = Json{{"online", true}, {"message", "Realm is online"}};
    config["realmCheck"] = Json{
        {"host", DEFAULT_REALM_HOST},         {"worldPort", DEFAULT_WORLD_PORT},
        {"authPort", DEFAULT_AUTH_PORT},      {"timeout", DEFAULT_REALM_TIMEOUT},
        {"interval", DEFAULT_REALM_INTERVAL},
    };
    config["news"] = DEFAULT_NEWS;
    config["cleanDataFolder"] = true;
    // The nine names of DATA_KEEP_FILES, in their declared order.
    config["dataKeepFiles"] = string_list(DATA_KEEP_FILES);
    // The md5 starts empty.
    config["launcherUpdate"] = Json{
        {"version", LAUNCHER_VERSION},
        {"archive", DEFAULT_LAUNCHER_ARCHIVE},
        {"md5", ""},
        {"urls", Json::array({under_base("/launcher/Brenmoor-Vantor.exe")})},
    };
    config["files"] = DEFAULT_FILES;
    return config;
}

// The built-in tree is rebuilt on every call, so nothing shared is touched by the merge.
// Non-object documents other than the empty values throw MergeError from deep_merge.
LauncherConfig merge_over_defaults(const Json& document) {
    return documents::deep_merge(default_launcher_config(), document);
}

LauncherConfig parse_launcher_config(std::string_view text) {
    // parse_bounded throws before any merge, so a refused or malformed text yields no
    // configuration at all.
    return merge_over_defaults(documents::parse_bounded(text, LAUNCHER_CONFIG_LIMITS));
}

} // namespace brenmoor::defaults
