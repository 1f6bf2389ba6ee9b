// brenmoor-screenshot: renders the launcher window at its default and its
// minimum size, and the review dialog with all four kinds of section, into
// PNG files, using whatever Qt platform is active (offscreen under
// `make screenshot`). Settings come from APPDATA, which the make target
// points at a throw-away folder.
#include "launcher/gui/launcher_app.h"
#include "shared/paths.h"
#include "shared/ui/confirm_dialog.h"
#include "shared/ui/palette.h"
#include "shared/ui/style.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

using namespace brenmoor;

// Lets layouts, the quality fit and the first paints happen.
void settle(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

bool save(QWidget& widget, const QString& path) {
    const bool ok = widget.grab().save(path, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.toLocal8Bit().constData());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: brenmoor-screenshot OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    ui::install_font_substitutes();
    ui::apply_dark_appearance(app, ui::load_theme(paths::resource_path("assets", "theme.json")));

    auto state = std::make_shared<launcher::LauncherState>(paths::client_settings_path());
    launcher::LauncherApp window(state, launcher::default_services());
    window.show();
    settle(600);
    bool ok = save(window, folder + "/window-1280x800.png");

    window.resize(1100, 700);
    settle(600);
    ok = save(window, folder + "/window-1100x700.png") && ok;

    const std::vector<ui::ReviewSection> sections = {
        {"INSTALL", std::string(ui::OK), {"Data/Patch-J.MPQ  \xE2\x86\x92  Patches", "Interface/AddOns/AIO_Client  \xE2\x86\x92  Addons"}},
        {"MODIFY", std::string(ui::WARN), {"Data/Patch-W.MPQ  \xE2\x86\x92  Patches", "Wow.exe  \xE2\x86\x92  Client"}},
        {"DELETE / MOVE", std::string(ui::ERR), {"Data/patch-z.mpq  \xE2\x86\x92  Data/_brenmoor_backup/patch-z.mpq"}},
        {"REALMLIST", std::string(ui::GOLD), {"Data/enUS/realmlist.wtf  \xE2\x86\x92  set realmlist 127.0.0.1", "Data/deDE/realmlist.wtf  \xE2\x86\x92  set realmlist 127.0.0.1"}},
    };
    ui::ConfirmDialog dialog(&window, QStringLiteral("Review changes"),
                             QStringLiteral("These files will be installed, modified, or moved. "
                                            "Nothing is applied until you confirm."),
                             sections, QStringLiteral("Apply updates"));
    dialog.show();
    settle(300);
    ok = save(dialog, folder + "/review-dialog.png") && ok;
    return ok ? 0 : 1;
}
