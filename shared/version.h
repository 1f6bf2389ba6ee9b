#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Version numbers as the launcher compares them: the launcher's self-update
// against the announced one, the operator's release checks against what is
// published now. One rule for both, so the checks never disagree with players.
namespace brenmoor::version {

// The first three runs of decimal digits in `text`, padded with zeros:
// "v1.1.1-beta3" -> (1, 1, 1), "1.2" -> (1, 2, 0), "" -> (0, 0, 0). A run too
// long for an integer saturates rather than wrapping, so a huge announced
// number still compares as huge.
using VersionTriple = std::array<std::uint64_t, 3>;
VersionTriple version_tuple(std::string_view text);

// How a build without trusted keys marks itself where people look: the
// launcher's window title and the programs' --version.
inline constexpr std::string_view UNSIGNED_BUILD_MARK = "(unsigned build)";

// The line `PROGRAM --version` prints, without its line end: "brenmoor-publish
// 1.1.0", or "brenmoor-publish 1.1.0~unsigned.test (unsigned build)".
std::string version_line(std::string_view program);

} // namespace brenmoor::version
