// launcher_exit_probe: a real launcher process (run_launcher) with a
// detached worker, closed while the worker is busy. The exit test
// runs it and checks that the process ends promptly and cleanly.
//
// BRENMOOR_PROBE_MODE=sleeping  the worker sleeps and posts for ever
// BRENMOOR_PROBE_MODE=writing   the worker is writing BRENMOOR_PROBE_FILE
//                               into the "game folder" when the window
//                               closes; the file must still end up whole
// BRENMOOR_PROBE_MODE=extracting the worker unpacks the archive BRENMOOR_PROBE_FILE
//                               below BRENMOOR_PROBE_TARGET, each file through
//                               the exit's gate; the window is closed from
//                               inside the install, after its fifth file, and
//                               every later file takes its time, so the close
//                               always lands mid-archive
#include "launcher/gui/launcher_app.h"
#include "launcher/gui/launcher_main.h"
#include "shared/game/extract.h"

#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace brenmoor::launcher;
using namespace std::chrono_literals;

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

constexpr int FILES_BEFORE_CLOSING = 5;

void start_worker(LauncherApp& window) {
    // The worker holds shared state and the port, never the window.
    std::shared_ptr<LauncherState> state = window.state();
    std::shared_ptr<UiPort> port = window.port();
    const std::string mode = env("BRENMOOR_PROBE_MODE");
    const std::string file = env("BRENMOOR_PROBE_FILE");
    const std::string target = env("BRENMOOR_PROBE_TARGET");
    // The window outlives this worker's one use of it: nothing else closes
    // it in the extracting mode.
    std::thread([state, port, mode, file, target, window = &window] {
        if (mode == "extracting") {
            int files = 0;
            brenmoor::game::extract_archive(
                file, target, "Pack", [&](const std::function<void()>& write_file) {
                    if (files == FILES_BEFORE_CLOSING) {
                        QMetaObject::invokeMethod(window, [window] { window->close(); });
                    }
                    if (files >= FILES_BEFORE_CLOSING) {
                        std::this_thread::sleep_for(250ms); // the rest of the archive, slowly
                    }
                    ++files;
                    state->game_writes.write(write_file);
                });
        }
        if (mode == "writing") {
            auto pass = state->game_writes.enter();
            std::ofstream out(file, std::ios::binary);
            out << "first half;";
            out.flush();
            std::this_thread::sleep_for(1500ms); // the window closes meanwhile
            out << "second half";
        }
        for (int i = 0;; ++i) {
            port->set_detail(
                {.kind = DetailKind::installing, .name = "working-" + std::to_string(i)});
            std::this_thread::sleep_for(100ms);
        }
    }).detach();
}

} // namespace

int main(int argc, char** argv) {
    LaunchHooks hooks;
    hooks.after_show = [](LauncherApp& window) {
        start_worker(window);
        if (env("BRENMOOR_PROBE_MODE") != "extracting") {
            QTimer::singleShot(300, &window, [&window] { window.close(); });
        }
    };
    return run_launcher(argc, argv, hooks);
}
