#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

// The launcher's executable swapped for a new one while it runs: the running
// file is renamed aside, the new one renamed into its name. Nothing here
// needs more than the platform layer, so the Windows tests take this source
// as it is and swap a real running program.
namespace brenmoor::launcher {

// Renames a file over another on one volume (platform::move_file); tests
// stand in refusals.
using MoveFile =
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>;

// Where the running executable goes while the new one takes its name: the
// same path with ".old" appended, removed at the next start.
std::filesystem::path set_aside_path(const std::filesystem::path& executable);

// The swap failed after the running executable had been moved aside. what()
// says why, and whether the old executable is back in its place.
class SwapError : public std::runtime_error {
public:
    SwapError(const std::string& message, bool restored)
        : std::runtime_error(message), _restored(restored) {}
    // Whether the old executable is back under its own name.
    bool restored() const { return _restored; }

private:
    bool _restored;
};

enum class SwapOutcome {
    swapped, // `fresh` is now at `current`; the old one is set aside
    refused, // the running executable could not be moved; nothing changed
};

// Moves `current` aside and `fresh` into its name. When the second move
// fails, the old executable is moved back and SwapError thrown.
SwapOutcome swap_executable(const std::filesystem::path& fresh,
                            const std::filesystem::path& current, const MoveFile& move);

// Undoes a swap: the set-aside executable is moved back over the new one at
// `current`. Throws SwapError when it cannot be.
void undo_swap(const std::filesystem::path& current, const MoveFile& move);

// Removes what an earlier swap set aside. Best effort: on Windows the old
// launcher may still be ending, and the next start tries again.
void remove_set_aside(const std::filesystem::path& current);

} // namespace brenmoor::launcher
