#pragma once

#include <string>
#include <vector>

// The content model of the review dialog, free of any toolkit so the workers
// that build a review can be tested without a display.
namespace brenmoor::ui {

// One titled, coloured group of lines in the review dialog.
struct ReviewSection {
    std::string title;              // "Changes" when empty
    std::string color;              // "#RRGGBB"; TEXT when empty
    std::vector<std::string> items; // one bullet line each
};

// The section's heading: its title, or "Changes" when that is empty.
std::string section_title(const ReviewSection& section);

// The heading colour: the section's colour, or TEXT when that is empty.
std::string section_color(const ReviewSection& section);

// The items worth a line: those whose text is not empty or only blanks, kept
// exactly as given (surrounding blanks included), in order.
std::vector<std::string> visible_items(const ReviewSection& section);

// The text of one bullet line: the bullet, two blanks, then the item.
std::string bullet_line(const std::string& item);

} // namespace brenmoor::ui
