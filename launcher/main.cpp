// brenmoor-launcher: the players' launcher. It reads no arguments.
#include "launcher/gui/launcher_main.h"

int main(int argc, char** argv) {
    return brenmoor::launcher::run_launcher(argc, argv);
}
