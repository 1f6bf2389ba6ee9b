#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Small text helpers shared by every module. Case rules are ASCII: names of
// archives and files are compared the way the published lists spell them.
namespace brenmoor::text {

// The text without leading and trailing whitespace (space, tab, CR, LF, VT, FF).
std::string_view trim(std::string_view text);

// Whether the byte is an ASCII control character: below 0x20, or DEL.
bool is_control_character(char c);

// Whether the text holds any control character (tab, CR and LF included).
bool has_control_character(std::string_view text);

// The text with A-Z turned into a-z; other bytes unchanged.
std::string to_lower(std::string_view text);

// Whether both texts are equal apart from the case of A-Z.
bool iequals(std::string_view a, std::string_view b);

// Whether `a` sorts before `b` when the case of A-Z is ignored.
bool iless(std::string_view a, std::string_view b);

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);
bool ends_with_ignoring_case(std::string_view text, std::string_view suffix);

// The UTF-8 text with every invalid byte sequence left out, as a decoder that
// ignores errors reads it (each maximal invalid part is dropped).
std::string drop_invalid_utf8(std::string_view bytes);

// "0 B", "1023 B", "1.5 KB", "1024.0 MB", "2048.0 GB": divided by 1024 until
// below 1024 or at GB; one decimal beyond bytes. How every byte count is
// shown to the player, in progress lines and in messages alike.
std::string format_bytes(std::uint64_t num);

// A byte count as format_bytes scales it: `value` in `unit` (0 B, 1 KB, 2 MB,
// 3 GB), so that a window can write the number in the player's language.
struct ScaledBytes {
    double value;
    std::size_t unit;
};
ScaledBytes scale_bytes(std::uint64_t num);

// Whether the text is "#" followed by exactly six hexadecimal digits: the
// colours the launcher's theme and the server's branding accept.
bool is_hex_color(std::string_view text);

// The UTF-8 text with every letter in capitals, in every script (Unicode's
// simple case mapping); invalid byte sequences are kept as they are. For
// display only: names keep the ASCII rules above.
std::string to_upper_utf8(std::string_view text);

// The text split into lines at LF, CR LF or CR, line ends left out; a final
// line end adds no empty line. The views point into `text`.
std::vector<std::string_view> split_lines(std::string_view text);

// The text with every LF turned into the platform's line end (CR LF on Windows).
std::string with_platform_line_ends(std::string text);

// The local time formatted as "%Y-%m-%d %H:%M:%S".
std::string format_timestamp(const std::tm& local_time);

// The current local date and time.
std::tm local_now();

} // namespace brenmoor::text
