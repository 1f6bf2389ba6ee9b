#pragma once

#include <functional>

namespace brenmoor::launcher {

class LauncherApp;

// Ways to watch a launcher start, for the exit test and the start-up
// benchmark; a normal start passes none.
struct LaunchHooks {
    // Runs on the UI thread right after the window has been shown.
    std::function<void(LauncherApp&)> after_show;
};

// The whole life of the launcher process: the single-instance check, the
// application and its appearance, the window, the event loop, then the end
// of the process. Does not return when a window was shown: once the loop
// ends it waits for a game-folder write in progress and ends the process at
// once, without destructors that detached workers might still be using.
int run_launcher(int argc, char** argv, const LaunchHooks& hooks = {});

} // namespace brenmoor::launcher
