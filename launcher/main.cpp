// brenmoor-launcher: the players' launcher. It reads no arguments.
#include "launcher/gui/launcher_main.h"
#include "shared/net/net.h"

int main(int argc, char** argv) {
    // libcurl's one initialisation per process, before any thread exists:
    // the start-up check, the branding and the news pictures all fetch.
    const brenmoor::net::GlobalInit curl;
    return brenmoor::launcher::run_launcher(argc, argv);
}
