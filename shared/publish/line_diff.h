#pragma once

#include <string>
#include <string_view>
#include <vector>

// Line differences between two texts, in the unified form operators know
// from `diff -u`, for previews of documents before they are replaced.
namespace brenmoor::publisher {

// The changes from `before` to `after` as unified-diff lines: hunk headers
// "@@ -a,b +c,d @@", then each line prefixed with " " (context), "-"
// (removed) or "+" (added), with `context` unchanged lines around each
// change. Empty when the texts have the same lines.
std::vector<std::string> unified_diff(const std::vector<std::string>& before,
                                      const std::vector<std::string>& after,
                                      std::size_t context = 2);

} // namespace brenmoor::publisher
