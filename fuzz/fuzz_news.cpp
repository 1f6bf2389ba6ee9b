// The texts of a news item as a server sends them: the date, the body cut to
// an excerpt, the picture's address turned into a cache file name.
#include "fuzz/fuzz_input.h"
#include "launcher/core/news.h"

using namespace brenmoor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    (void)launcher::format_news_date(text);
    (void)launcher::news_excerpt(text);
    const std::string name = launcher::news_cache_name(text);
    fuzz::require(!name.empty() && name != "." && name != "..");
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        fuzz::require(allowed); // a cache file name never leaves the news folder
    }
    return 0;
}
