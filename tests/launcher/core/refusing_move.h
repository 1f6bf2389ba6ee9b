#pragma once

#include "launcher/core/self_swap.h"
#include "shared/platform/encoding.h"
#include "shared/platform/self_replace.h"

#include <set>
#include <system_error>

// The renames of the launcher's swap, refused on cue.
namespace brenmoor::testing {

// platform::move_file, except that the calls numbered in `refused` (counting
// from 1 in `*calls`) fail as a file held open does, naming the file as the
// real refusal does.
inline launcher::MoveFile refusing_moves(std::set<int> refused, int* calls) {
    return [refused = std::move(refused), calls](const std::filesystem::path& from,
                                                 const std::filesystem::path& to) {
        if (refused.contains(++*calls)) {
            throw std::system_error(std::make_error_code(std::errc::permission_denied),
                                    "Cannot move " + platform::path_to_utf8(from));
        }
        platform::move_file(from, to);
    };
}

} // namespace brenmoor::testing
