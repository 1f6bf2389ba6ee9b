// brenmoor-screenshot: renders the launcher window at its default and its
// minimum size, fitted into the work areas of small screens, and the review
// dialog with all four kinds of section, into PNG files, once in each
// language (one folder each, switched live as the language menu does), using
// whatever Qt platform is active (offscreen under
// `make screenshot`). Settings come from APPDATA, which the make target
// points at a throw-away folder.
#include "launcher/core/language.h"
#include "launcher/gui/launcher_app.h"
#include "launcher/gui/news_card.h"
#include "launcher/gui/report_text.h"
#include "launcher/gui/translation.h"
#include "launcher/gui/window_fit.h"
#include "shared/paths.h"
#include "shared/platform/encoding.h"
#include "shared/ui/artwork.h"
#include "shared/ui/confirm_dialog.h"
#include "shared/ui/style.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QThread>
#include <cstdio>
#include <filesystem>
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

// Three news pictures cut from the packaged banner, tinted apart, written
// straight into the picture cache so the cards show them without a server.
documents::Json seed_news_pictures() {
    const QImage banner = ui::artwork_image("banner.png");
    const std::filesystem::path folder = paths::cache_dir() / "news";
    std::filesystem::create_directories(folder);
    const char* titles[] = {"Winter Veil Festival Begins", "Realm Maintenance on Thursday",
                            "New Raid: The Frozen Vault"};
    const char* dates[] = {"2026-12-14", "10/12/2026", "2026-12-01T10:00:00Z"};
    const QColor tints[] = {QColor(40, 80, 160), QColor(160, 110, 30), QColor(30, 120, 90)};
    documents::Json news = documents::Json::array();
    for (int i = 0; i < 3; ++i) {
        QImage picture = banner.isNull() ? QImage(900, 300, QImage::Format_RGB32)
                                         : banner.copy(i * banner.width() / 4, 0,
                                                       banner.width() / 2, banner.height() / 2);
        if (banner.isNull()) {
            picture.fill(tints[i]);
        }
        QPainter painter(&picture);
        QColor tint = tints[i];
        tint.setAlpha(90);
        painter.fillRect(picture.rect(), tint);
        painter.end();
        const std::string name = "screenshot-news-" + std::to_string(i + 1) + ".png";
        picture.save(QString::fromStdString(platform::path_to_utf8(folder / name)), "PNG");
        news.push_back({{"title", titles[i]},
                        {"date", dates[i]},
                        {"body", "Gather in the capital for a week of events, quests and rewards. "
                                 "The festival vendors return with their seasonal wares, and every "
                                 "character who logs in receives a gift under the great tree. "
                                 "Details of every event are on the website."},
                        {"image", "http://127.0.0.1:8080/launcher/" + name},
                        {"url", "http://127.0.0.1:8080/news"}});
    }
    return news;
}

bool all_news_pictures_shown(const launcher::LauncherApp& window) {
    for (const auto& [card, item] : window._news_cards) {
        if (card->picture != nullptr && card->picture->pixmap().isNull()) {
            return false;
        }
    }
    return true;
}

bool save(QWidget& widget, const QString& path) {
    const bool ok = widget.grab().save(path, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.toLocal8Bit().constData());
    return ok;
}

// The window without news at both sizes, with news, with a story open, and
// the review dialog, into `folder`.
bool render(launcher::LauncherApp& window, const documents::Json& news, const QString& folder) {
    window.resize(1280, 800);
    window._render_news(documents::Json::array());
    settle(600);
    bool ok = save(window, folder + "/window-1280x800.png");

    window.resize(1100, 700);
    settle(600);
    ok = save(window, folder + "/window-1100x700.png") && ok;

    // Screens smaller than the window: the work area less a 48-px taskbar,
    // in logical pixels (1366 x 768 at 125 % is 1092 x 614).
    for (const auto& [name, work_area] : {std::pair{"1280x720", QRect(0, 0, 1280, 672)},
                                          std::pair{"1366x768-at-125", QRect(0, 0, 1092, 566)}}) {
        const launcher::WindowFit fit = launcher::fit_window(work_area);
        window.setMinimumSize(fit.minimum);
        window.resize(fit.geometry.size());
        settle(600);
        ok = save(window, folder + "/window-" + QString::fromLatin1(name) + ".png") && ok;
    }
    window.setMinimumSize(launcher::MINIMUM_WINDOW_SIZE);

    window.resize(1280, 800);
    window._render_news(news);
    // The thumbnails are made on their own threads: wait for all of them.
    QDeadlineTimer pictures_deadline(15000);
    while (!pictures_deadline.hasExpired() && !all_news_pictures_shown(window)) {
        settle(50);
    }
    settle(300);
    ok = save(window, folder + "/window-news.png") && ok;
    if (!window._news_cards.empty()) {
        window._open_news(window._news_cards.front().second);
    }
    settle(600);
    ok = save(window, folder + "/window-news-reader.png") && ok;
    window._close_news();

    // The review the update run asks for, worded by the window as it would be.
    launcher::ConfirmRequest request;
    request.items = {
        {launcher::ReviewChange::install, "Patch-J.zip", "Data/Patch-J.MPQ",
         launcher::FileKind::patches},
        {launcher::ReviewChange::install, "AIO_Client.zip", "Interface/AddOns/AIO_Client",
         launcher::FileKind::addons},
        {launcher::ReviewChange::modify, "Patch-W.zip", "Data/Patch-W.MPQ",
         launcher::FileKind::patches},
        {launcher::ReviewChange::modify, "Brenmoor-Client.zip", "Wow.exe",
         launcher::FileKind::client},
        {launcher::ReviewChange::move_out, "Data/patch-z.mpq", "Data/_brenmoor_backup/patch-z.mpq"},
        {launcher::ReviewChange::realmlist, "Data/enUS/realmlist.wtf", "set realmlist 127.0.0.1"},
        {launcher::ReviewChange::realmlist, "Data/deDE/realmlist.wtf", "set realmlist 127.0.0.1"},
    };
    request.total = launcher::DownloadTotal{3, 1572864, 1};
    const launcher::ReviewTexts texts = launcher::review_texts(request);
    ui::ConfirmDialog dialog(&window, texts.title, texts.subtitle, texts.sections, texts.confirm,
                             texts.cancel, texts.checkbox, false, texts.summary);
    dialog.show();
    settle(300);
    return save(dialog, folder + "/review-dialog.png") && ok;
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
    ui::apply_dark_appearance(app, ui::artwork_theme());

    auto state = std::make_shared<launcher::LauncherState>(paths::client_settings_path());
    launcher::LauncherServices services = launcher::default_services();
    // A desktop with room for the default size, whatever the platform's
    // own screen is (the offscreen one is 800 x 600).
    services.work_area = [](const QWidget&) { return QRect(0, 0, 1920, 1032); };
    launcher::LauncherApp window(state, std::move(services));
    window.show();
    const documents::Json news = seed_news_pictures();
    bool ok = true;
    for (const std::string_view code : launcher::LANGUAGES) {
        launcher::apply_language(std::string(code));
        const QString language_folder =
            folder + QLatin1Char('/') +
            QString::fromUtf8(code.data(), static_cast<int>(code.size()));
        QDir().mkpath(language_folder);
        ok = render(window, news, language_folder) && ok;
    }
    return ok ? 0 : 1;
}
