#pragma once

#include <chrono>

// How long the launcher's workers wait for others. Gathered in one struct so
// tests can hand the workers shorter limits and never wait for real minutes.
namespace brenmoor::launcher {

struct TimeLimits {
    // Each document fetch thread at start: the configuration first, then the
    // hash list, so the start-up worker waits at most twice this.
    std::chrono::milliseconds document_fetch{12'000};
    // The review dialog (update run and launcher update).
    std::chrono::milliseconds review{600'000};
    // The question whether to close the running game.
    std::chrono::milliseconds game_question{120'000};
    // The pause after asking the game to close, before checking again.
    std::chrono::milliseconds close_settle{1'200};
    // PLAY's question whether the game already runs; past it the game counts
    // as not running rather than the window freezing.
    std::chrono::milliseconds process_check{4'000};
};

// The limits a real launcher runs with.
inline constexpr TimeLimits DEFAULT_TIME_LIMITS{};

} // namespace brenmoor::launcher
