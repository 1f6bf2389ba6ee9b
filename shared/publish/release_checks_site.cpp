// The release checks of everything in launcher.json that is not an archive:
// the site's addresses, the link buttons, the accent colour, the news and the
// realm probe's numbers.
#include "shared/publish/release_checks_parts.h"
#include "shared/text.h"

#include <algorithm>
#include <cmath>

namespace brenmoor::publisher::checks {
namespace {

namespace kind = finding_kind;

bool is_plain_http(std::string_view url) {
    return text::starts_with_ignoring_case(url, "http://");
}

// An http or https address with a host: anything else the launcher cannot
// fetch, and a link button cannot open in a browser.
bool is_web_address(std::string_view url) {
    // The part after the scheme; the host is whatever comes before the first '/', '?' or '#' in
    // it.
    std::string_view rest;
    if (is_plain_http(url)) {
        rest = url.substr(7);
    } else if (text::starts_with_ignoring_case(url, "https://")) {
        rest = url.substr(8);
    } else {
        return false;
    }
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    // A space, a control character or DEL anywhere in the whole address rejects it, not only one
    // in the host.
    return !host.empty() && std::none_of(url.begin(), url.end(),
                                         [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

// A web address where one is expected; empty counts as not given.
void check_address(const Json& value, const std::string& what, std::string_view consequence,
                   Findings& found) {
    // An empty value per documents::is_empty_value ends the check silently; a non-empty value that
    // is not text, such as a number, is warned about.
    if (documents::is_empty_value(value)) {
        return;
    }
    // get_ref is reached only once is_string holds, thanks to the short-circuit.
    if (!value.is_string() || !is_web_address(value.get_ref<const std::string&>())) {
        found.warning(kind::NOT_WEB_ADDRESS, what + " \"" + shown_value(value) +
                                                 "\" is not a web address (http:// or "
                                                 "https:// and a host); " +
                                                 std::string(consequence));
    }
}

// Unlike the other addresses, baseUrl is required: a missing, empty or non-text value is an error,
// not a warning, and a valid one still draws a warning when it is plain HTTP.
void check_base_url(const LauncherConfig& payload, Findings& found) {
    const Json& base = member(payload, "baseUrl");
    // Non-text becomes "", which is_web_address rejects, so a missing baseUrl lands in the error
    // branch.
    const std::string url = base.is_string() ? base.get<std::string>() : "";
    if (!is_web_address(url)) {
        found.error(kind::NOT_WEB_ADDRESS,
                    "baseUrl \"" + shown_value(base) +
                        "\" is not a web address (http:// or https:// and a host); the "
                        "published launcher, logo and banner addresses are built from it");
    } else if (is_plain_http(url)) {
        found.warning(kind::PLAIN_HTTP,
                      "baseUrl " + url +
                          " is plain HTTP: what players fetch can be altered on the way, and "
                          "the published launcher, logo and banner addresses inherit it. Serve "
                          "the site over HTTPS");
    }
}

void check_mirrors(const LauncherConfig& payload, Findings& found) {
    const Json& mirrors = member(payload, "mirrors");
    if (!mirrors.is_array()) {
        return;
    }
    // Whether at least one text mirror is not plain HTTP.
    bool any_secure = false;
    for (const Json& mirror : mirrors) {
        check_address(mirror, "The mirror", "players' launchers cannot fetch from it", found);
        // Each mirror is checked on its own and then counted; a mirror that is not text never
        // counts as secure.
        any_secure =
            any_secure || (mirror.is_string() && !is_plain_http(mirror.get<std::string>()));
    }
    // An empty list, or one holding a counted secure mirror, draws no summary warning; any other
    // list draws exactly one.
    if (!mirrors.empty() && !any_secure) {
        found.warning(kind::PLAIN_HTTP,
                      "Every mirror is plain HTTP: when one address fails, players fall back to "
                      "addresses whose content can be altered on the way. Add an HTTPS mirror");
    }
}

void check_links(const LauncherConfig& payload, Findings& found) {
    const Json& links = member(payload, "links");
    if (links.is_object()) {
        // Each key of the links map names its button in the message, as in links.forum.
        for (const auto& [name, link] : links.items()) {
            check_address(link, "links." + name, "its button opens nothing useful", found);
        }
    }
    const Json& files = member(payload, "files");
    if (files.is_array()) {
        for (std::size_t index = 0; index < files.size(); ++index) {
            // Archive entries without a urls list are skipped, and so are non-text entries inside
            // one; every entry of launcherUpdate.urls below is checked, whatever its type.
            const Json& urls = member(files[index], "urls");
            if (!urls.is_array()) {
                continue;
            }
            for (const Json& url : urls) {
                if (url.is_string()) {
                    // entry_label builds the prefix from the entry and its index, so the warning
                    // points at one archive entry.
                    check_address(url, entry_label(files[index], index) + ": the address",
                                  "players' launchers cannot download from it", found);
                }
            }
        }
    }
    const Json& update_urls = member(member(payload, "launcherUpdate"), "urls");
    if (update_urls.is_array()) {
        for (const Json& url : update_urls) {
            check_address(url, "launcherUpdate.urls: the address",
                          "players' launchers cannot download the update from it", found);
        }
    }
}

void check_accent(const LauncherConfig& payload, Findings& found) {
    const Json& accent = member(member(payload, "branding"), "accentColor");
    if (documents::is_empty_value(accent)) {
        return; // the launcher's gold
    }
    // The form is judged by text::is_hex_color; a non-text value such as a number also warns,
    // showing that value.
    if (!accent.is_string() || !text::is_hex_color(accent.get_ref<const std::string&>())) {
        found.warning(kind::ACCENT_COLOUR,
                      "branding.accentColor \"" + shown_value(accent) +
                          "\" is not a colour of the form #RRGGBB; players' launchers may keep "
                          "their own gold");
    }
}

void check_news(const LauncherConfig& payload, Findings& found) {
    const Json& news = member(payload, "news");
    if (!news.is_array()) {
        return;
    }
    // Items are numbered from 1 in messages, so the first is "News item 1".
    for (std::size_t index = 0; index < news.size(); ++index) {
        const Json& item = news[index];
        const std::string place = "News item " + std::to_string(index + 1);
        if (!item.is_object()) {
            found.warning(kind::NEWS_ITEM, place + " is not a map with title, date and body");
            continue;
        }
        const Json& title = member(item, "title");
        // A title made only of white space counts as none.
        const bool titled = title.is_string() && !text::trim(title.get<std::string>()).empty();
        // Once an item is titled, later messages name it by its title as well, e.g. News item 2
        // "Patch notes"; otherwise they name it by number only.
        const std::string label = titled ? place + " \"" + title.get<std::string>() + "\"" : place;
        if (!titled) {
            found.warning(kind::NEWS_ITEM, place + " has no title; players see \"Announcement\"");
        }
        const Json& date = member(item, "date");
        // Only presence and non-blank text are checked for the date, not its format.
        if (!date.is_string() || text::trim(date.get<std::string>()).empty()) {
            found.warning(kind::NEWS_ITEM, label + " has no date");
        }
        // An empty url passes silently through check_address.
        check_address(member(item, "url"), label + ": url", "its \"Open in browser\" fails", found);
    }
}

// One realmCheck number: absent or empty takes the launcher's default;
// anything else must be a number within [low, high], whole where `whole`.
void check_realm_number(const Json& realm, const char* key, double low, double high, bool whole,
                        std::string_view range, Findings& found) {
    const Json& value = member(realm, key);
    if (documents::is_empty_value(value)) {
        return;
    }
    const std::string name = std::string("realmCheck.") + key;
    // A number given as text, such as "8080", is not converted and draws a warning.
    if (!value.is_number()) {
        found.warning(kind::REALM_CHECK, name + " should be a number, not " + value.dump());
        return;
    }
    // Read as a double, so one comparison covers both whole and fractional fields; both bounds are
    // inclusive.
    const double number = value.get<double>();
    // Example: worldPort 8080.5 fails the whole test because trunc gives 8080; timeout 0.05 and 60
    // both pass, while 0.04 fails.
    if (number < low || number > high || (whole && std::trunc(number) != number)) {
        found.warning(kind::REALM_CHECK,
                      name + " " + value.dump() + " is out of range: " + std::string(range));
    }
}

void check_realm(const LauncherConfig& payload, Findings& found) {
    const Json& realm = member(payload, "realmCheck");
    // Without a realmCheck map, none of its numbers are checked.
    if (!realm.is_object()) {
        return;
    }
    check_realm_number(realm, "worldPort", 1, 65535, true, "a TCP port from 1 to 65535", found);
    check_realm_number(realm, "authPort", 1, 65535, true, "a TCP port from 1 to 65535", found);
    check_realm_number(realm, "timeout", 0.05, 60, false, "seconds, more than 0 and at most 60",
                       found);
    // Any interval from 8 to 86400 seconds passes, both ends included.
    check_realm_number(realm, "interval", 8, 86400, false,
                       "seconds, at least 8 (the launcher never probes more often)", found);
}

} // namespace

// Each check only adds findings and none stops another, so every problem shows in one run; this
// order sets the order of the findings.
void check_site(const LauncherConfig& payload, Findings& found) {
    check_base_url(payload, found);
    check_mirrors(payload, found);
    check_links(payload, found);
    check_accent(payload, found);
    check_news(payload, found);
    check_realm(payload, found);
}

} // namespace brenmoor::publisher::checks
