#pragma once

#include <string_view>

// The one colour palette of every launcher window. Plain text constants, free
// of any toolkit, so the GUI-free workers can name the colours they report in.
namespace brenmoor::ui {

inline constexpr std::string_view GOLD = "#C9A227";
inline constexpr std::string_view GOLD_HOVER = "#E0B84A";
inline constexpr std::string_view BG = "#07090F";
inline constexpr std::string_view PANEL = "#12161F";
inline constexpr std::string_view PANEL2 = "#181D28";
inline constexpr std::string_view TEXT = "#EDE6D6";
inline constexpr std::string_view MUTED = "#9A9280";
inline constexpr std::string_view OK = "#6BCB8E";
inline constexpr std::string_view WARN = "#E0B84A";
inline constexpr std::string_view ERR = "#E07A5F";

// Every text of the launcher uses this family; where the system lacks it the
// toolkit's substitution (set up at start) picks a metric-stable stand-in.
inline constexpr std::string_view FONT = "Segoe UI";

// Fixed colours of the window frame beyond the palette.
inline constexpr std::string_view BAR_BG = "#0A0C12";        // navigation bar and dock
inline constexpr std::string_view HOVER_FILL = "#1C2230";    // link, Change, Repair hover; muted fill
inline constexpr std::string_view OUTLINE_HOVER = "#2A3140"; // outline and muted button hover
inline constexpr std::string_view VERSION_TEXT = "#5C564C";
inline constexpr std::string_view HERO_BG = "#05070C";

} // namespace brenmoor::ui
