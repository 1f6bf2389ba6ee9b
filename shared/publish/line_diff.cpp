#include "shared/publish/line_diff.h"

#include <algorithm>
#include <cstdint>

namespace brenmoor::publisher {
namespace {

enum class Op { keep, remove, add };

struct Edit {
    Op op;
    std::size_t before; // line index in `before` (keep, remove)
    std::size_t after;  // line index in `after` (keep, add)
};

// Beyond this many cells the middle part is shown as removed and re-added
// whole: a document that changed that much reads no better line by line,
// and the table would cost memory for nothing.
constexpr std::uint64_t MAX_TABLE_CELLS = 4'000'000;

// The edits that turn before[b0, b1) into after[a0, a1), by the longest
// common subsequence of lines.
void middle_edits(const std::vector<std::string>& before, const std::vector<std::string>& after,
                  std::size_t b0, std::size_t b1, std::size_t a0, std::size_t a1,
                  std::vector<Edit>& edits) {
    const std::size_t rows = b1 - b0;
    const std::size_t cols = a1 - a0;
    if (static_cast<std::uint64_t>(rows + 1) * (cols + 1) > MAX_TABLE_CELLS) {
        for (std::size_t i = b0; i < b1; ++i) {
            edits.push_back({Op::remove, i, a0});
        }
        for (std::size_t j = a0; j < a1; ++j) {
            edits.push_back({Op::add, b1, j});
        }
        return;
    }
    // common[i][j]: length of the longest common subsequence of the suffixes
    // starting at before[b0 + i] and after[a0 + j].
    std::vector<std::uint32_t> common((rows + 1) * (cols + 1), 0);
    const auto at = [cols](std::size_t i, std::size_t j) { return i * (cols + 1) + j; };
    for (std::size_t i = rows; i-- > 0;) {
        for (std::size_t j = cols; j-- > 0;) {
            common[at(i, j)] = before[b0 + i] == after[a0 + j]
                                   ? common[at(i + 1, j + 1)] + 1
                                   : std::max(common[at(i + 1, j)], common[at(i, j + 1)]);
        }
    }
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < rows || j < cols) {
        if (i < rows && j < cols && before[b0 + i] == after[a0 + j]) {
            edits.push_back({Op::keep, b0 + i++, a0 + j++});
        } else if (i < rows && (j == cols || common[at(i + 1, j)] >= common[at(i, j + 1)])) {
            // Removals first, as diff -u shows a replaced line.
            edits.push_back({Op::remove, b0 + i++, a0 + j});
        } else {
            edits.push_back({Op::add, b0 + i, a0 + j++});
        }
    }
}

std::vector<Edit> edits_between(const std::vector<std::string>& before,
                                const std::vector<std::string>& after) {
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    std::vector<Edit> edits;
    for (std::size_t k = 0; k < prefix; ++k) {
        edits.push_back({Op::keep, k, k});
    }
    middle_edits(before, after, prefix, before.size() - suffix, prefix, after.size() - suffix,
                 edits);
    for (std::size_t k = suffix; k-- > 0;) {
        edits.push_back({Op::keep, before.size() - 1 - k, after.size() - 1 - k});
    }
    return edits;
}

// "a,b" of a hunk header: the first line (1-based; the line before an empty
// range) and the count.
std::string range_text(std::size_t first, std::size_t count) {
    return std::to_string(count == 0 ? first : first + 1) + "," + std::to_string(count);
}

} // namespace

std::vector<std::string> unified_diff(const std::vector<std::string>& before,
                                      const std::vector<std::string>& after, std::size_t context) {
    const std::vector<Edit> edits = edits_between(before, after);
    std::vector<std::string> out;
    std::size_t next = 0;
    while (next < edits.size()) {
        const auto change =
            std::find_if(edits.begin() + static_cast<std::ptrdiff_t>(next), edits.end(),
                         [](const Edit& e) { return e.op != Op::keep; });
        if (change == edits.end()) {
            break;
        }
        // A hunk runs from `context` lines before its first change until
        // more than twice `context` unchanged lines follow a change.
        const auto first_change = static_cast<std::size_t>(change - edits.begin());
        const std::size_t start = first_change > context ? first_change - context : 0;
        std::size_t end = first_change;
        std::size_t unchanged = 0;
        for (std::size_t k = first_change; k < edits.size(); ++k) {
            if (edits[k].op != Op::keep) {
                unchanged = 0;
                end = k + 1;
            } else if (++unchanged > 2 * context) {
                break;
            }
        }
        end = std::min(edits.size(), end + context);

        std::size_t before_count = 0;
        std::size_t after_count = 0;
        std::vector<std::string> body;
        for (std::size_t k = start; k < end; ++k) {
            const Edit& edit = edits[k];
            switch (edit.op) {
            case Op::keep:
                body.push_back(" " + before[edit.before]);
                ++before_count;
                ++after_count;
                break;
            case Op::remove:
                body.push_back("-" + before[edit.before]);
                ++before_count;
                break;
            case Op::add:
                body.push_back("+" + after[edit.after]);
                ++after_count;
                break;
            }
        }
        out.push_back("@@ -" + range_text(edits[start].before, before_count) + " +" +
                      range_text(edits[start].after, after_count) + " @@");
        out.insert(out.end(), body.begin(), body.end());
        next = end;
    }
    return out;
}

} // namespace brenmoor::publisher
