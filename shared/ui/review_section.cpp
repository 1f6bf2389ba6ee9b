/*
 * Fills in the review dialog's fallbacks: an empty title or colour becomes a default, and items
 * that are blank are dropped.
 */
#include "shared/ui/review_section.h"

#include "shared/text.h"
#include "shared/ui/palette.h"

namespace brenmoor::ui {

std::string section_title(const ReviewSection& section) {
    return section.title.empty() ? std::string("Changes") : section.title;
}

std::string section_color(const ReviewSection& section) {
    return section.color.empty() ? std::string(TEXT) : section.color;
}

std::vector<std::string> visible_items(const ReviewSection& section) {
    std::vector<std::string> kept;
    for (const auto& item : section.items) {
        // Only the test uses the trimmed text; the untrimmed item is kept, so "  x" keeps its
        // blanks.
        if (!text::trim(item).empty()) {
            kept.push_back(item);
        }
    }
    return kept;
}

std::string bullet_line(const std::string& item) {
    return "\xE2\x80\xA2  " + item;
}

} // namespace brenmoor::ui
