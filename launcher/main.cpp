// brenmoor-launcher: the players' launcher. It reads no arguments.
#include "launcher/gui/launcher_main.h"

// libcurl is loaded and started by the first request, on the worker that
// makes it, after the window is up: nothing here waits for it.
int main(int argc, char** argv) {
    return brenmoor::launcher::run_launcher(argc, argv);
}
