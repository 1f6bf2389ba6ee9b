// The running executable renamed aside and the new one renamed in, with the
// old one put back whenever the new one cannot take its place.
#include "launcher/core/self_swap.h"

#include "shared/platform/encoding.h"

#include <system_error>

namespace brenmoor::launcher {

namespace {

// Moves the set-aside executable back to `current`; `why` is what went
// wrong before, for the message.
void put_back(const std::filesystem::path& current, const MoveFile& move, const std::string& why) {
    const std::filesystem::path aside = set_aside_path(current);
    try {
        move(aside, current);
    } catch (const std::exception& error) {
        // The player can still rename it back by hand: say where it is.
        throw SwapError(why + "; the old launcher is left as " + platform::path_to_utf8(aside) +
                            " (" + error.what() + ")",
                        false);
    }
}

} // namespace

std::filesystem::path set_aside_path(const std::filesystem::path& executable) {
    std::filesystem::path aside = executable;
    aside += ".old";
    return aside;
}

SwapOutcome swap_executable(const std::filesystem::path& fresh,
                            const std::filesystem::path& current, const MoveFile& move) {
    // A set-aside file an earlier start could not remove is replaced here.
    try {
        move(current, set_aside_path(current));
    } catch (const std::exception&) {
        return SwapOutcome::refused;
    }
    try {
        move(fresh, current);
    } catch (const std::exception& error) {
        const std::string why = error.what();
        put_back(current, move, why);
        throw SwapError(why, true);
    }
    return SwapOutcome::swapped;
}

void undo_swap(const std::filesystem::path& current, const MoveFile& move) {
    put_back(current, move, "The new launcher could not be started");
}

void remove_set_aside(const std::filesystem::path& current) {
    std::error_code ignored; // still in use: the next start tries again
    std::filesystem::remove(set_aside_path(current), ignored);
}

} // namespace brenmoor::launcher
