#pragma once

#include "shared/documents.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The news cards' rules that need no widget: which items are shown, how their
// dates and excerpts read, when a list counts as changed, and where a picture
// is cached.
namespace brenmoor::launcher {

using documents::Json;

inline constexpr std::size_t MAX_NEWS_CARDS = 3;
inline constexpr std::size_t EXCERPT_LENGTH = 150;

// The items the cards show: the first three elements of the list. Anything
// that is not a list counts as an empty list; an element that is not an
// object counts as an empty item.
std::vector<Json> news_items(const Json& news);

// The field's text, or "" when it is missing, null or not text.
std::string news_field(const Json& item, std::string_view key);

// The announcement's web page: `url`, or `link` when `url` is empty.
std::string news_page(const Json& item);

// The title a card or the reader shows: the item's title, or "Announcement".
std::string news_title(const Json& item);

struct NewsDate {
    int year;
    int month; // 1-12
    int day;
};

// The calendar day the text's first ten characters (trimmed) read as:
// year-month-day or day-month-year, with "-" or "/", a day that exists.
std::optional<NewsDate> read_news_date(std::string_view text);

// The date as shown in English: "SEP 21, 2026" when its first ten characters read as
// year-month-day or day-month-year (with "-" or "/"), else the whole trimmed
// text upper-cased; "" for an empty date.
std::string format_news_date(std::string_view text);

// The body trimmed; when longer than 150 code points, its first 147 followed
// by "...".
std::string news_excerpt(std::string_view body);

// A text equal for two lists exactly when the title, date, image, body and
// page of their first three items are equal; other keys do not count.
std::string news_signature(const Json& news);

// The picture's address trimmed, or "" when the item has none ("None", "."
// and "/" are placeholders for none).
std::string news_picture_url(const Json& item);

// The cache file name of a picture: the last segment of the address's path
// (query and fragment ignored), "banner.bin" when there is none or it is "."
// or "..", with every character but ASCII letters, digits, ".", "_" and "-"
// replaced by "_".
std::string news_cache_name(std::string_view url);

// The page "Open in browser" opens for an item: its page trimmed, else the
// configuration's `links.news` trimmed; "" when neither is set.
std::string news_reader_link(const Json& item, const Json& config);

} // namespace brenmoor::launcher
