/*
 * Holds the news cards' rules that need no widget. news_items caps the list and replaces
 * non-objects. The field helpers read text fields. Dates are parsed by trying four patterns over
 * the first ten code points. Excerpts and cache names count UTF-8 code points by skipping
 * continuation bytes. news_signature serialises the shown fields, so a changed list is detected by
 * comparing two strings.
 */
#include "launcher/core/news.h"

#include "shared/text.h"

#include <array>
#include <cstdio>
#include <optional>

namespace brenmoor::launcher {
namespace {

constexpr std::array<const char*, 12> MONTHS = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

using Date = NewsDate;

// A UTF-8 continuation byte has top bits 10; every other byte starts a code point.
bool is_utf8_continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Byte length of the first `count` code points of UTF-8 text.
std::size_t prefix_bytes(std::string_view text, std::size_t count) {
    // Each step passes one lead byte and its continuations; a count beyond the text returns its
    // full size. Example: "éa" with count 1 gives 2, since "é" takes two bytes.
    std::size_t pos = 0;
    for (std::size_t seen = 0; pos < text.size() && seen < count; ++seen) {
        ++pos;
        while (pos < text.size() && is_utf8_continuation(static_cast<unsigned char>(text[pos]))) {
            ++pos;
        }
    }
    return pos;
}

std::size_t code_points(std::string_view text) {
    // Counts only non-continuation bytes, so stray continuation bytes add nothing.
    std::size_t count = 0;
    for (unsigned char c : text) {
        count += is_utf8_continuation(c) ? 0 : 1;
    }
    return count;
}

// Reads 1 to `max_digits` decimal digits (exactly `max_digits` when `exact`).
std::optional<int> read_number(std::string_view& text, std::size_t max_digits, bool exact) {
    // At most max_digits (4) digits are read, so the value cannot overflow. Extra digits stay in
    // the text: "12345" reads 1234 and leaves "5", which then fails the separator or end check.
    std::size_t length = 0;
    int value = 0;
    while (length < text.size() && length < max_digits && text[length] >= '0' &&
           text[length] <= '9') {
        value = value * 10 + (text[length] - '0');
        ++length;
    }
    // `exact` makes the year take exactly four digits; day and month accept one or two.
    if (length == 0 || (exact && length != max_digits)) {
        return std::nullopt;
    }
    text.remove_prefix(length);
    return value;
}

bool read_separator(std::string_view& text, char separator) {
    if (text.empty() || text.front() != separator) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool is_leap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool exists(const Date& date) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (date.month < 1 || date.month > 12 || date.day < 1) {
        return false;
    }
    // February gains a day in leap years: "2024-02-29" passes, "2023-02-29" fails.
    const int last = DAYS[date.month - 1] + (date.month == 2 && is_leap(date.year) ? 1 : 0);
    return date.day <= last;
}

// The whole text as a date in one pattern, or nothing.
std::optional<Date> read_date(std::string_view text, char separator, bool year_first) {
    // Year-first needs four digits before the separator, day-first at most two. So for a given
    // separator at most one of the two orders can match.
    std::optional<int> first = read_number(text, year_first ? 4 : 2, year_first);
    if (!first || !read_separator(text, separator)) {
        return std::nullopt;
    }
    std::optional<int> month = read_number(text, 2, false);
    if (!month || !read_separator(text, separator)) {
        return std::nullopt;
    }
    std::optional<int> last = read_number(text, year_first ? 2 : 4, !year_first);
    // Nothing may follow the last number. A longer stamp such as "2024-05-01T10:00" still reads,
    // because the caller keeps only its first ten code points.
    if (!last || !text.empty()) {
        return std::nullopt;
    }
    // Example: "21/09/2026" with '/' day-first gives first 21, month 9 and last 2026, hence {2026,
    // 9, 21}.
    const Date date = year_first ? Date{*first, *month, *last} : Date{*last, *month, *first};
    return exists(date) ? std::optional<Date>(date) : std::nullopt;
}

Json field_or_null(const Json& item, const char* key) {
    if (!item.is_object()) {
        return nullptr;
    }
    auto found = item.find(key);
    return found == item.end() ? Json(nullptr) : *found;
}

// A url that is null or "" counts as blank, so the signature then takes `link`.
bool is_blank(const Json& value) {
    return value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty());
}

} // namespace

std::vector<Json> news_items(const Json& news) {
    std::vector<Json> items;
    if (!news.is_array()) {
        return items;
    }
    for (const Json& element : news) {
        // Non-objects still take one of the three slots as empty cards, so ["x", {...}] shows an
        // empty first card.
        if (items.size() == MAX_NEWS_CARDS) {
            break;
        }
        items.push_back(element.is_object() ? element : Json::object());
    }
    return items;
}

std::string news_field(const Json& item, std::string_view key) {
    if (!item.is_object()) {
        return {};
    }
    auto found = item.find(std::string(key));
    if (found == item.end() || !found->is_string()) {
        return {};
    }
    return found->get<std::string>();
}

std::string news_page(const Json& item) {
    std::string url = news_field(item, "url");
    // An empty or non-text `url` falls back to `link`.
    return url.empty() ? news_field(item, "link") : url;
}

std::string news_title(const Json& item) {
    std::string title = news_field(item, "title");
    return title.empty() ? "Announcement" : title;
}

std::optional<NewsDate> read_news_date(std::string_view text) {
    const std::string_view trimmed = text::trim(text);
    // Ten code points are cut before matching, never ten bytes, so multibyte text cannot be split
    // mid-character.
    const std::string_view head = trimmed.substr(0, prefix_bytes(trimmed, 10));
    struct Pattern {
        char separator;
        bool year_first;
    };
    for (const Pattern pattern :
         {Pattern{'-', true}, Pattern{'/', true}, Pattern{'-', false}, Pattern{'/', false}}) {
        if (auto date = read_date(head, pattern.separator, pattern.year_first)) {
            return date;
        }
    }
    return std::nullopt;
}

std::string format_news_date(std::string_view text) {
    const std::string_view trimmed = text::trim(text);
    if (trimmed.empty()) {
        return {};
    }
    if (const auto date = read_news_date(trimmed)) {
        // Twenty-four bytes suffice: the year has at most four digits and the day at most two, so
        // "SEP 21, 2026" fills twelve.
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "%s %02d, %04d", MONTHS[date->month - 1], date->day,
                      date->year);
        return buffer;
    }
    // An unparsed date is shown whole and upper-cased, not cut to ten characters.
    return text::to_upper_utf8(trimmed);
}

std::string news_excerpt(std::string_view body) {
    const std::string_view trimmed = text::trim(body);
    // Example: a body of exactly 150 code points is kept whole; 151 gives the first 147 plus
    // "...", which is 150 again.
    if (code_points(trimmed) <= EXCERPT_LENGTH) {
        return std::string(trimmed);
    }
    return std::string(trimmed.substr(0, prefix_bytes(trimmed, EXCERPT_LENGTH - 3))) + "...";
}

std::string news_signature(const Json& news) {
    Json signature = Json::array();
    for (const Json& item : news_items(news)) {
        const Json url = field_or_null(item, "url");
        // Five fields per item in a fixed order. A non-text but non-blank `url`, such as a number,
        // stays in the signature even though news_page would use `link`.
        signature.push_back(Json::array({
            field_or_null(item, "title"),
            field_or_null(item, "date"),
            field_or_null(item, "image"),
            field_or_null(item, "body"),
            is_blank(url) ? field_or_null(item, "link") : url,
        }));
    }
    // Invalid UTF-8 must not make two different lists look equal, nor throw.
    return signature.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string news_picture_url(const Json& item) {
    const std::string raw = news_field(item, "image");
    const std::string image(text::trim(raw));
    // These placeholders and blank text all mean no picture.
    if (image == "None" || image == "." || image == "/") {
        return {};
    }
    return image;
}

std::string news_cache_name(std::string_view url) {
    // Path of the address: after "scheme://authority" when present, up to the
    // query or fragment.
    std::string_view rest = url;
    if (const auto scheme_end = rest.find("://"); scheme_end != std::string_view::npos) {
        rest.remove_prefix(scheme_end + 3);
        const auto path_start = rest.find_first_of("/?#");
        rest = path_start == std::string_view::npos ? std::string_view() : rest.substr(path_start);
    }
    // Without "://" the whole text is taken as a path; query and fragment are cut either way, so
    // the example becomes "/a/b.png" and then "b.png".
    rest = rest.substr(0, rest.find_first_of("?#"));
    const auto slash = rest.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
    std::string safe;
    for (char c : name) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (keep) {
            safe += c;
        } else if (!is_utf8_continuation(static_cast<unsigned char>(c))) {
            safe += '_'; // one per character, however many bytes it takes
        }
    }
    // Nothing left, or "." and "..", which name the news folder and its
    // parent rather than a file in it: stray UTF-8 continuation bytes are
    // dropped, so ".\xA8." comes out as "..".
    if (safe.empty() || safe == "." || safe == "..") {
        return "banner.bin";
    }
    return safe;
}

std::string news_reader_link(const Json& item, const Json& config) {
    // The item's own page wins; `links.news` is read only when the trimmed page is empty, and a
    // non-object `links` yields "".
    std::string link(text::trim(news_page(item)));
    if (link.empty() && config.is_object()) {
        const auto links = config.find("links");
        if (links != config.end()) {
            link = std::string(text::trim(news_field(*links, "news")));
        }
    }
    return link;
}

} // namespace brenmoor::launcher
