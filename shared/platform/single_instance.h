#pragma once

#include <string_view>

// One launcher per log-on session, and the system's own message box for
// telling the player so before any window exists.
namespace brenmoor::platform {

enum class InstanceClaim {
    acquired,        // this process is the only one; the claim lasts until it ends
    already_running, // another process holds the claim
    unavailable,     // the check could not be made; the caller starts anyway
};

// Claims the session-wide lock called `name` for the rest of the process's
// life. Windows: a named mutex in the session's namespace. Elsewhere: an
// exclusive flock on "<name>.lock" in the user's runtime folder,
// $XDG_RUNTIME_DIR (without one, a folder "brenmoor-vantor-<uid>" of mode
// 0700 in the temporary folder), on a descriptor that child processes such as
// the game do not inherit; a link at the lock's name is not followed. Never
// throws.
InstanceClaim claim_single_instance(std::string_view name);

// Shows an information box with an OK button through the system itself.
// Returns false where the system has no such box (the caller then shows one
// with its toolkit). Never throws.
bool show_native_information(std::string_view caption, std::string_view text);

} // namespace brenmoor::platform
