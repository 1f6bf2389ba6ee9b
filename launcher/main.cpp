// brenmoor-launcher: the players' launcher. It reads one argument of its
// own, --version, as brenmoor-publish does; the toolkit reads its own.
#include "launcher/gui/launcher_main.h"
#include "shared/version.h"

#include <cstdio>
#include <string_view>

// libcurl is loaded and started by the first request, on the worker that
// makes it, after the window is up: nothing here waits for it.
int main(int argc, char** argv) {
    // Answered before the single-instance check and the toolkit: asking a
    // build which version it is needs neither a display nor the lock.
    if (argc > 1 && std::string_view(argv[1]) == "--version") {
        std::printf("%s\n", brenmoor::version::version_line("brenmoor-launcher").c_str());
        return 0;
    }
    return brenmoor::launcher::run_launcher(argc, argv);
}
