// The launcher process: single instance, application set-up, the window and
// a prompt end.
#include "launcher/gui/launcher_main.h"

#include "launcher/core/ui_port.h"
#include "launcher/gui/launcher_app.h"
#include "launcher/gui/translation.h"
#include "shared/paths.h"
#include "shared/platform/single_instance.h"
#include "shared/ui/artwork.h"
#include "shared/ui/message_box.h"
#include "shared/ui/style.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

namespace brenmoor::launcher {
namespace {

constexpr const char* INSTANCE_NAME = "BrenmoorVantorLauncherMutex";
constexpr const char* ALREADY_RUNNING =
    QT_TRANSLATE_NOOP("WindowTexts", "Brenmoor-Vantor is already running.");

std::filesystem::path settings_location() {
    try {
        return paths::client_settings_path();
    } catch (const std::exception&) {
        // The per-user folder cannot be made: start on the defaults; the
        // next save reports why it cannot write there.
        return paths::roaming_dir() / std::string(paths::APP_NAME) / "settings.json";
    }
}

void tell_already_running(int argc, char** argv) {
    const std::string caption(MESSAGE_CAPTION);
    // The other launcher holds the settings; reading them is harmless.
    const std::string language = startup_language(SettingsStore(settings_location()).language());
    const std::string text = translate_early(language, "WindowTexts", ALREADY_RUNNING);
    if (platform::show_native_information(caption, text)) {
        return;
    }
    QApplication app(argc, argv);
    apply_language(language); // Qt's own OK button too
    ui::show_message(nullptr, QMessageBox::Information, QString::fromStdString(caption),
                     QString::fromStdString(text));
}

} // namespace

int run_launcher(int argc, char** argv, const LaunchHooks& hooks) {
    if (platform::claim_single_instance(INSTANCE_NAME) ==
        platform::InstanceClaim::already_running) {
        tell_already_running(argc, argv);
        return 0;
    }

    // The pictures of the first frame are read from the per-user cache on
    // other cores from here on, while the toolkit starts; what the cache
    // lacks is decoded there once it has. Meanwhile this thread sets up the
    // appearance and builds the window.
    const std::filesystem::path settings_file = settings_location();
    PendingArtwork artwork = PendingArtwork::start(settings_file.parent_path() / "cache");
    QApplication app(argc, argv);
    // The launcher writes no log; this one line is for whoever started it
    // from a terminal and wonders why the window has no logo or banner.
    if (const std::string notice = ui::missing_artwork_notice(); !notice.empty()) {
        std::fprintf(stderr, "brenmoor-launcher: %s\n", notice.c_str());
    }
    ui::install_font_substitutes();
    artwork.toolkit_ready();
    ui::apply_dark_appearance(app, ui::artwork_theme());

    auto state = std::make_shared<LauncherState>(settings_file);
    // The player's choice, else the system's language, else English; before
    // the window, so it is built in that language.
    apply_language(startup_language(state->settings.language()));
    // Never deleted: the process ends below without tearing the window down.
    auto* window = new LauncherApp(state, default_services(), std::move(artwork));
    window->show();
    if (hooks.after_show) {
        hooks.after_show(*window);
    }
    const int code = app.exec();

    // Background threads hold shared state and may still run. Let a file
    // being written into the game folder finish, then end at once, running
    // no static destructor under them. std::_Exit rather than quick_exit:
    // nothing is registered with at_quick_exit, and mingw-w64's C++ library
    // has no quick_exit.
    state->game_writes.close_and_drain();
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace brenmoor::launcher
