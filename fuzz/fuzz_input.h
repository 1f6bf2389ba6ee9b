#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

// What every fuzz target shares: the input as text, cut into parts, and a
// check that aborts (a finding libFuzzer keeps) when a promise is broken.
namespace brenmoor::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The text cut at every `separator`; empty parts kept.
inline std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + 1);
    }
}

// Aborts when a function broke its own contract on this input.
inline void require(bool promise_kept) {
    if (!promise_kept) {
        std::abort();
    }
}

} // namespace brenmoor::fuzz
