/*
 * ASCII-only helpers for trimming, case folding and comparing names, plus UTF-8 walking,
 * byte-count display, line splitting and local time. The UTF-8 functions share one stepper,
 * utf8_sequence_at, which yields either a whole valid sequence or the run of bytes a tolerant
 * decoder skips. drop_invalid_utf8 keeps only the valid steps. to_upper_utf8 decodes each valid
 * step, maps it through platform::upper_code_point and re-encodes it, copying invalid steps
 * unchanged.
 */
#include "shared/text.h"

#include "shared/platform/text_case.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>

namespace brenmoor::text {
namespace {

// The six bytes std::isspace accepts in the C locale, tested directly so the result never depends
// on the current locale.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Only A-Z change; bytes from 0x80 up pass through, so lowering never alters a UTF-8 multi-byte
// sequence.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// One step through UTF-8 text: a whole valid sequence, or the maximal invalid
// part that a decoder ignoring errors skips at once.
struct Utf8Sequence {
    std::size_t length;
    bool valid;
};

// Needs i < bytes.size(). Example: E2 82 41 gives length 3 and a second-byte range of 80-BF; 82 is
// accepted (valid becomes 2), 41 breaks the loop, so the result is {2, false} and the caller
// resumes at 41.
Utf8Sequence utf8_sequence_at(std::string_view bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
        return {1, true};
    }
    // Length and the allowed range of the second byte (Unicode table 3-7),
    // which rules out overlong forms, surrogates and code points past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads 80-C1 and F5-FF match no branch and keep length 0, so they are always a one-byte
    // invalid step.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    std::size_t valid = length == 0 ? 0 : 1;
    // Reaching the end of the text also stops the loop, so a sequence cut short there comes back
    // invalid with the bytes it had.
    while (valid > 0 && valid < length && i + valid < bytes.size()) {
        const auto next = static_cast<unsigned char>(bytes[i + valid]);
        const bool in_range =
            valid == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
        if (!in_range) {
            break;
        }
        ++valid;
    }
    if (length != 0 && valid == length) {
        return {length, true};
    }
    return {std::max<std::size_t>(valid, 1), false};
}

// The code point of one valid sequence.
char32_t decode_utf8(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) {
        return lead;
    }
    // 0x7F >> size keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. Example: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t code_point = lead & (0x7F >> sequence.size());
    for (std::size_t k = 1; k < sequence.size(); ++k) {
        code_point = (code_point << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3F);
    }
    return code_point;
}

void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

} // namespace

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool is_control_character(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

bool has_control_character(std::string_view text) {
    return std::any_of(text.begin(), text.end(), is_control_character);
}

ScaledBytes scale_bytes(std::uint64_t num) {
    // Doubles hold every byte count a player meets exactly enough for one
    // decimal; the division chain mirrors the display rule.
    double value = static_cast<double>(num);
    std::size_t unit = 0;
    // unit + 1 < 4 stops at GB, so larger counts stay in GB: 2^41 bytes gives 2048.0. Example:
    // 1536 gives 1.5 in unit 1 (KB).
    while (value >= 1024.0 && unit + 1 < 4) {
        value /= 1024.0;
        ++unit;
    }
    return {value, unit};
}

std::string format_bytes(std::uint64_t num) {
    static constexpr std::array<const char*, 4> UNITS = {"B", "KB", "MB", "GB"};
    if (num < 1024) {
        return std::to_string(num) + " B";
    }
    const ScaledBytes scaled = scale_bytes(num);
    char buffer[64];
    // %.1f rounds, so 1048575 bytes (1023.999 KB, still below the next division) prints as "1024.0
    // KB".
    std::snprintf(buffer, sizeof buffer, "%.1f %s", scaled.value, UNITS[scaled.unit]);
    return buffer;
}

std::string to_lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

// Bytes are compared lowered and unsigned, so "a" sorts before "B" and bytes above 0x7F sort after
// all ASCII; strings equal under iequals are never less than each other.
bool iless(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
    });
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           iequals(text.substr(text.size() - suffix.size()), suffix);
}

std::string drop_invalid_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const Utf8Sequence sequence = utf8_sequence_at(bytes, i);
        if (sequence.valid) {
            out.append(bytes.substr(i, sequence.length));
        }
        i += sequence.length;
    }
    return out;
}

std::string to_upper_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Sequence sequence = utf8_sequence_at(text, i);
        if (sequence.valid) {
            append_utf8(out,
                        platform::upper_code_point(decode_utf8(text.substr(i, sequence.length))));
        } else {
            out.append(text.substr(i, sequence.length));
        }
        i += sequence.length;
    }
    return out;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            // CR LF is one line end: skipping the LF here keeps it from ending a second, empty
            // line. Example: "a\r\nb\n" gives "a", "b"; "a\n\nb" gives "a", "", "b".
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    // After a final line end start equals the size, so no empty last line is added; an empty text
    // gives no lines.
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

std::string with_platform_line_ends(std::string text) {
#ifdef _WIN32
    std::string out;
    // Every LF gains a CR before it, so a CR LF already in the text becomes CR CR LF; the reserve
    // allows one extra byte per 16.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
#else
    return text;
#endif
}

std::string format_timestamp(const std::tm& local_time) {
    char buffer[32];
    // strftime returns 0 when the result does not fit, which yields an empty string; 32 bytes hold
    // the 19 characters of a four-digit year.
    const std::size_t length =
        std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local_time);
    return std::string(buffer, length);
}

std::tm local_now() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
#ifdef _WIN32
    // localtime_s and localtime_r fill the caller's struct rather than a shared static one; their
    // argument orders differ.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return local;
}

bool is_hex_color(std::string_view text) {
    // The lambda takes unsigned char so std::isxdigit never sees a negative value. Example:
    // "#1A2b3C" is accepted, "#fff" is not.
    return text.size() == 7 && text[0] == '#' &&
           std::all_of(text.begin() + 1, text.end(),
                       [](unsigned char c) { return std::isxdigit(c) != 0; });
}

} // namespace brenmoor::text
