/*
 * Turns the launcher core's reports (status lines, detail lines, review requests, messages, realm
 * chips, transfer rates) into display texts, all translated under the single context ReportText,
 * plus the palette colours and chip styles that go with them. Nearly every function is a switch
 * over one enumeration, with the last case breaking out to a shared return after the switch, so a
 * value without a case of its own gets that fallback text. Review dialogs are built by filing each
 * ReviewItem into a section through section_of and formatting it with review_line. Byte counts go
 * through format_size, so sizes follow the language in force.
 */
#include "launcher/gui/report_text.h"

#include "launcher/core/ui_port.h"
#include "launcher/gui/translation.h"
#include "shared/ui/palette.h"

#include <QCoreApplication>

namespace brenmoor::launcher {
namespace {

// The translation context of every text in this file.
struct ReportText {
    // Gives ReportText a static tr() so the free functions below translate under the context
    // "ReportText" without needing a QObject.
    Q_DECLARE_TR_FUNCTIONS(ReportText)
};

// File-scope QStrings built at static initialisation; ARROW carries two spaces on each side, which
// review_line relies on for its spacing.
const QString ARROW = QStringLiteral("  \u2192  ");
const QString CIRCLE = QStringLiteral("\u25CF");

// QString::fromStdString decodes the bytes as UTF-8.
QString utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// In the language in force: "1.5 MB", "1,5 Mo".
QString bytes(std::uint64_t count) {
    return format_size(count);
}

// MESSAGE_CAPTION is decoded with its explicit length, so it needs no terminating zero.
QString caption() {
    return QString::fromUtf8(MESSAGE_CAPTION.data(),
                             static_cast<qsizetype>(MESSAGE_CAPTION.size()));
}

// The game_folder state has no fixed text: it breaks out of the switch and shows status.name as
// carried in the report. pending and locales pass status.count as the plural number, so a count of
// 3 gives "3 pending" and a translation can pick its own plural form.
QString state_text(const StatusReport& status) {
    switch (status.state) {
    case StatusState::waiting:
        return ReportText::tr("Waiting");
    case StatusState::checking:
        return ReportText::tr("Checking...");
    case StatusState::select_exe:
        return ReportText::tr("Select Wow.exe");
    case StatusState::pending:
        return ReportText::tr("%n pending", nullptr, status.count);
    case StatusState::up_to_date:
        return ReportText::tr("Up to date");
    case StatusState::needs_update:
        return ReportText::tr("Needs update");
    case StatusState::none:
        return ReportText::tr("None");
    case StatusState::waiting_for_wow:
        return ReportText::tr("Waiting for Wow.exe");
    case StatusState::locales:
        return ReportText::tr("%n locale(s)", nullptr, status.count);
    case StatusState::game_folder:
        break;
    }
    return utf8(status.name);
}

// Shared by detail_text and message_texts so the status line and the dialog word a refused release
// the same way.
QString release_refused_text(const std::string& reason) {
    return ReportText::tr("The server's files could not be verified: %1. The launcher keeps using "
                          "the files it verified before, and you can still play with what is "
                          "installed.")
        .arg(utf8(reason));
}

// Completes the "Where: %3" line of the start-up failure message; a value outside the listed steps
// gives an empty string.
QString step_text(StartupStep step) {
    switch (step) {
    case StartupStep::starting:
        return ReportText::tr("while starting");
    case StartupStep::marking_busy:
        return ReportText::tr("while marking the launcher busy");
    case StartupStep::fetching_documents:
        return ReportText::tr("while fetching the server's documents");
    case StartupStep::applying_config:
        return ReportText::tr("while applying the fetched configuration");
    case StartupStep::storing_hashes:
        return ReportText::tr("while storing the fetched hash list");
    case StartupStep::reading_cached_hashes:
        return ReportText::tr("while reading the cached hash list");
    case StartupStep::checking_release:
        return ReportText::tr("while checking the server's signed release");
    case StartupStep::applying_branding:
        return ReportText::tr("while applying the server's branding");
    case StartupStep::starting_branding_download:
        return ReportText::tr("while starting the branding download");
    case StartupStep::showing_no_game:
        return ReportText::tr("while showing that no game is selected");
    case StartupStep::checking_game_files:
        return ReportText::tr("while checking the game files");
    case StartupStep::checking_launcher_update:
        return ReportText::tr("while checking for a launcher update");
    }
    return {};
}

// Only patches and addons have cases of their own; client and any other value fall through to
// "Client".
QString kind_label(FileKind kind) {
    switch (kind) {
    case FileKind::patches:
        return ReportText::tr("Patch");
    case FileKind::addons:
        return ReportText::tr("Addon");
    case FileKind::client:
        break;
    }
    return ReportText::tr("Client");
}

// Builds "from  →  to" and adds the kind for installs and modifications, e.g. "a  →  b  (Patch,
// new)". A launcher item reads its to field as a version: from "1.4" and to "1.5" give "1.4  →
// v1.5". move_out, realmlist and unmatched changes show the bare move.
QString review_line(const ReviewItem& item) {
    const QString move = utf8(item.from) + ARROW + utf8(item.to);
    switch (item.change) {
    case ReviewChange::install:
        return ReportText::tr("%1  (%2, new)").arg(move, kind_label(item.kind));
    case ReviewChange::modify:
        return ReportText::tr("%1  (%2, existing file)").arg(move, kind_label(item.kind));
    case ReviewChange::move_out:
    case ReviewChange::realmlist:
        break;
    case ReviewChange::launcher:
        return utf8(item.from) + ARROW + ReportText::tr("v%1").arg(utf8(item.to));
    }
    return move;
}

// Where an item is listed: 0 INSTALL, 1 MODIFY, 2 DELETE / MOVE OUT OF
// DATA, 3 REALMLIST.
std::size_t section_of(ReviewChange change) {
    // The indexes returned here must match the order of the four sections built in
    // review_sections.
    switch (change) {
    case ReviewChange::install:
    // The launcher item is filed under INSTALL (0), the one section kept when review_sections
    // trims a launcher_update request.
    case ReviewChange::launcher:
        return 0;
    case ReviewChange::modify:
        return 1;
    case ReviewChange::move_out:
        return 2;
    case ReviewChange::realmlist:
        break;
    }
    return 3;
}

// Builds all four sections in fixed order, each with its translated heading and palette colour; a
// section with no items stays in the vector with an empty list.
std::vector<ui::ReviewSection> review_sections(const ConfirmRequest& request) {
    std::vector<ui::ReviewSection> sections = {
        {ReportText::tr("INSTALL").toStdString(), std::string(ui::OK), {}},
        {ReportText::tr("MODIFY").toStdString(), std::string(ui::WARN), {}},
        {ReportText::tr("DELETE / MOVE OUT OF DATA").toStdString(), std::string(ui::ERR), {}},
        {ReportText::tr("REALMLIST").toStdString(), std::string(ui::GOLD), {}},
    };
    for (const ReviewItem& item : request.items) {
        // Items keep their order from request.items within each section.
        sections[section_of(item.change)].items.push_back(review_line(item).toStdString());
    }
    // Anything filed under sections 1 to 3 in a launcher update request is dropped by the resize.
    if (request.kind == ReviewKind::launcher_update) {
        // The launcher's review is one line: nothing else changes with it.
        sections.resize(1);
    }
    return sections;
}

} // namespace

// Untranslated names, one per line, that stay the same in every language; game and any unmatched
// value give "game".
std::string_view status_key(StatusLine line) {
    switch (line) {
    case StatusLine::patches:
        return "patches";
    case StatusLine::addons:
        return "addons";
    case StatusLine::client:
        return "client";
    case StatusLine::realmlist:
        return "realmlist";
    case StatusLine::game:
        break;
    }
    return "game";
}

// Only the game line is shown without a chip and title; every other line gets both.
bool status_has_chip(StatusLine line) {
    return line != StatusLine::game;
}

// The game line has no title, so it gets an empty string.
QString status_title(StatusLine line) {
    switch (line) {
    case StatusLine::patches:
        return ReportText::tr("Patches");
    case StatusLine::addons:
        return ReportText::tr("Addons");
    case StatusLine::client:
        return ReportText::tr("Wow.exe");
    case StatusLine::realmlist:
        return ReportText::tr("Realmlist");
    case StatusLine::game:
        break;
    }
    return {};
}

// Chipped lines read "Title: state", e.g. "Patches: 2 pending"; the game line shows its state
// alone, which for game_folder is the name from the report.
QString status_text(const StatusReport& status) {
    if (!status_has_chip(status.line)) {
        return state_text(status);
    }
    return ReportText::tr("%1: %2").arg(status_title(status.line), state_text(status));
}

// Text shown before a line's first report; its "Checking" has no dots, unlike the checking state's
// "Checking...".
QString initial_status_text(StatusLine line) {
    return ReportText::tr("%1: Checking").arg(status_title(line));
}

// Muted for waiting and none, warning for states that are in progress or need the user, and OK for
// up_to_date, locales, game_folder and any unmatched value.
std::string_view status_color(StatusState state) {
    switch (state) {
    case StatusState::waiting:
    case StatusState::none:
        return ui::MUTED;
    case StatusState::checking:
    case StatusState::select_exe:
    case StatusState::pending:
    case StatusState::needs_update:
    case StatusState::waiting_for_wow:
        return ui::WARN;
    case StatusState::up_to_date:
    case StatusState::locales:
    case StatusState::game_folder:
        break;
    }
    return ui::OK;
}

QString detail_text(const DetailReport& detail) {
    // name and reason are converted once up front and reused by whichever case needs them.
    const QString name = utf8(detail.name);
    const QString reason = utf8(detail.reason);
    switch (detail.kind) {
    case DetailKind::checking_game_files:
        return ReportText::tr("Checking game files...");
    case DetailKind::fetching_config:
        return ReportText::tr("Fetching server configuration...");
    case DetailKind::select_exe_to_continue:
        return ReportText::tr("Select your Wow.exe to continue.");
    case DetailKind::select_exe_to_install:
        return ReportText::tr("Select your Wow.exe to install patches.");
    case DetailKind::comparing:
        return ReportText::tr("Comparing local files with the server...");
    case DetailKind::waiting_for_confirmation:
        return ReportText::tr("Waiting for your confirmation...");
    case DetailKind::updates_skipped:
        return ReportText::tr("Updates were skipped. Confirm them or Repair to play.");
    case DetailKind::close_wow_to_finish:
        return ReportText::tr("Close Wow.exe, then press Repair to finish updates.");
    case DetailKind::already_match:
        return ReportText::tr("Patches and addons already match the server.");
    case DetailKind::downloading:
        return ReportText::tr("Downloading %1 (%2/%3)...")
            .arg(name, QString::number(detail.index), QString::number(detail.count));
    case DetailKind::download_progress:
        // A total of zero means the size is unknown, so only the bytes done so far are shown, e.g.
        // "file  from host  1.5 MB".
        if (detail.total > 0) {
            return ReportText::tr("%1  from %2  %3 / %4")
                .arg(name, utf8(detail.host), bytes(detail.done), bytes(detail.total));
        }
        return ReportText::tr("%1  from %2  %3").arg(name, utf8(detail.host), bytes(detail.done));
    case DetailKind::skipped_optional:
        return ReportText::tr("Skipped optional %1: %2").arg(name, reason);
    case DetailKind::installing:
        return ReportText::tr("Installing %1...").arg(name);
    case DetailKind::ready:
        return ReportText::tr("Ready to play.");
    case DetailKind::ready_already_match:
        return ReportText::tr("Ready to play. Patches and addons already match the server.");
    case DetailKind::download_failed:
        return ReportText::tr("Failed to download %1: %2").arg(name, reason);
    case DetailKind::whole_archive:
        return ReportText::tr("%1: downloading the whole archive (%2)").arg(name, reason);
    case DetailKind::update_failed:
        // The failure reason is shown exactly as it came, untranslated.
        return reason;
    case DetailKind::update_cancelled:
        return ReportText::tr("Update cancelled. What was downloaded is kept for the next update.");
    case DetailKind::update_stopped:
        return ReportText::tr("The update stopped for an unknown reason.");
    case DetailKind::update_not_started:
        return ReportText::tr("The update could not be started: %1").arg(reason);
    case DetailKind::repairing:
        return ReportText::tr("Repairing game files...");
    case DetailKind::startup_failed:
        return ReportText::tr("Failed to start updater. See details in a moment.");
    case DetailKind::release_refused:
        return release_refused_text(detail.reason);
    case DetailKind::self_update_skipped:
        return ReportText::tr("Launcher self-update skipped: %1").arg(reason);
    case DetailKind::self_update_bad_file:
        return ReportText::tr("Launcher self-update skipped: %1 %2").arg(name, reason);
    case DetailKind::self_update_changed:
        return ReportText::tr("Launcher self-update skipped: %1 changed after its download")
            .arg(name);
    case DetailKind::self_update_declined:
        return ReportText::tr("Launcher update skipped.");
    case DetailKind::updating_launcher:
        return ReportText::tr("Updating launcher to %1...").arg(name);
    case DetailKind::launcher_download_progress:
        // Same rule as download_progress: without a known total only the bytes done are shown.
        if (detail.total > 0) {
            return ReportText::tr("Downloading launcher update from %1... %2 / %3")
                .arg(utf8(detail.host), bytes(detail.done), bytes(detail.total));
        }
        return ReportText::tr("Downloading launcher update from %1... %2")
            .arg(utf8(detail.host), bytes(detail.done));
    case DetailKind::installing_launcher:
        return ReportText::tr("Installing launcher %1...").arg(name);
    case DetailKind::self_update_failed:
        return ReportText::tr("Launcher self-update failed: %1").arg(reason);
    case DetailKind::launching_game:
        break;
    }
    // Reached for launching_game and for any value without a case.
    return ReportText::tr("Launching World of Warcraft...");
}

// Empty when there is no rate. Under a minute only seconds are shown, under an hour only minutes,
// and beyond that hours with the minutes padded to two digits: 125 minutes gives "2 h 05 min
// left", and the result reads "1.5 MB/s · 2 h 05 min left".
QString transfer_rate_text(const std::optional<TransferRate>& rate) {
    if (!rate) {
        return {};
    }
    const QString speed = ReportText::tr("%1/s").arg(bytes(rate->bytes_per_second));
    QString left;
    // seconds_left is read only when minutes_left is 0; otherwise the seconds are left out of the
    // text.
    if (rate->minutes_left == 0) {
        left = ReportText::tr("%1 s left").arg(rate->seconds_left);
    } else if (rate->minutes_left < 60) {
        left = ReportText::tr("%1 min left").arg(rate->minutes_left);
    } else {
        left = ReportText::tr("%1 h %2 min left")
                   .arg(rate->minutes_left / 60)
                   .arg(rate->minutes_left % 60, 2, 10, QLatin1Char('0'));
    }
    return ReportText::tr("%1 \u00B7 %2").arg(speed, left);
}

// Each style pairs a dark background tint with one palette colour given twice; connecting,
// checking and any unmatched value share the amber tint with the warning colour.
RealmChipStyle realm_chip_style(RealmChip chip) {
    switch (chip) {
    case RealmChip::online:
        return {"#10261A", ui::OK, ui::OK};
    case RealmChip::offline:
        return {"#2A1612", ui::ERR, ui::ERR};
    case RealmChip::restarting:
        return {"#2A2210", ui::WARN, ui::WARN};
    case RealmChip::connecting:
    case RealmChip::checking:
        break;
    }
    return {"#1C1A12", ui::WARN, ui::WARN};
}

// A dot, two spaces, then the label; a value outside the five listed leaves the label empty, so
// only the dot and spaces show.
QString realm_chip_text(RealmChip chip) {
    QString label;
    switch (chip) {
    case RealmChip::connecting:
        label = ReportText::tr("Connecting...");
        break;
    case RealmChip::checking:
        label = ReportText::tr("Checking realm...");
        break;
    case RealmChip::online:
        label = ReportText::tr("Realm is online");
        break;
    case RealmChip::restarting:
        label = ReportText::tr("Server is restarting");
        break;
    case RealmChip::offline:
        label = ReportText::tr("Realm is offline");
        break;
    }
    return CIRCLE + QStringLiteral("  ") + label;
}

// An empty path becomes a prompt; any other path is shown exactly as given.
QString path_line_text(const std::string& wow_exe) {
    return wow_exe.empty() ? ReportText::tr("Select Wow.exe to continue") : utf8(wow_exe);
}

// Cancel, checkbox and summary are the same for every kind; title, subtitle and confirm label
// depend on it. Updates and repair share title and confirm label, differ only in the first
// subtitle sentence, and both end with the "Nothing is applied" sentence after one space; the
// launcher update's subtitle names request.version instead.
ReviewTexts review_texts(const ConfirmRequest& request) {
    ReviewTexts texts;
    texts.sections = review_sections(request);
    texts.cancel = ReportText::tr("Not now");
    texts.checkbox = ReportText::tr("Automatically Update");
    // Empty when the request carries no download total; see download_total_line.
    texts.summary = download_total_line(request.total);
    const QString nothing_yet = ReportText::tr("Nothing is applied until you confirm.");
    switch (request.kind) {
    case ReviewKind::updates:
        texts.title = ReportText::tr("Review changes");
        texts.subtitle = ReportText::tr("These files will be installed, modified, or moved.") +
                         QStringLiteral(" ") + nothing_yet;
        texts.confirm = ReportText::tr("Apply updates");
        break;
    case ReviewKind::repair:
        texts.title = ReportText::tr("Review changes");
        texts.subtitle =
            ReportText::tr("Repair will replace these files.") + QStringLiteral(" ") + nothing_yet;
        texts.confirm = ReportText::tr("Apply updates");
        break;
    case ReviewKind::launcher_update:
        texts.title = ReportText::tr("Launcher update");
        texts.subtitle =
            ReportText::tr("A new launcher (%1) is available. Install it now? The app will "
                           "restart.")
                .arg(utf8(request.version));
        texts.confirm = ReportText::tr("Update launcher");
        break;
    }
    return texts;
}

// No total or zero archives gives an empty line; all archives unknown gives "size unknown"; none
// unknown gives the byte count alone. Mixed: 3 archives, 1 unknown and 1.5 MB known give
// "Download: 1.5 MB, plus 1 archive of unknown size".
QString download_total_line(const std::optional<DownloadTotal>& total) {
    if (!total || total->archives == 0) {
        return {};
    }
    if (total->unknown == total->archives) {
        return ReportText::tr("Download: size unknown");
    }
    if (total->unknown == 0) {
        return ReportText::tr("Download: %1").arg(bytes(total->bytes));
    }
    // tr's plural number is an int, so the unknown count is converted first.
    const int unknown = static_cast<int>(total->unknown);
    // Two sources, so that English reads right without a translation loaded;
    // each is a plural form of its own for languages with more forms.
    const QString line =
        unknown == 1
            ? ReportText::tr("Download: %1, plus %n archive of unknown size", nullptr, unknown)
            : ReportText::tr("Download: %1, plus %n archives of unknown size", nullptr, unknown);
    // tr has already filled %n with the count; arg now fills %1 with the size.
    return line.arg(bytes(total->bytes));
}

// There is only one question; close_game breaks out to the shared text after the switch.
QString question_text(Question question) {
    switch (question) {
    case Question::close_game:
        break;
    }
    return ReportText::tr("World of Warcraft is running. Close it now so files can be updated?");
}

// Returns the dialog title and body: the four update failures are titled "Update failed", every
// other message uses the launcher's caption.
MessageTexts message_texts(const MessageReport& message) {
    const QString update_failed = ReportText::tr("Update failed");
    const QString name = utf8(message.name);
    const QString reason = utf8(message.reason);
    switch (message.kind) {
    case MessageKind::update_failed:
        return {update_failed, reason};
    case MessageKind::update_stopped:
        return {update_failed, ReportText::tr("The update stopped for an unknown reason.")};
    case MessageKind::update_not_started:
        return {update_failed, ReportText::tr("The update could not be started: %1").arg(reason)};
    case MessageKind::download_failed:
        return {update_failed, ReportText::tr("Failed to download %1: %2").arg(name, reason)};
    case MessageKind::game_still_running:
        return {caption(), ReportText::tr("Wow.exe is still running. Close it and try again.")};
    case MessageKind::settings_not_saved:
        return {caption(), ReportText::tr("Your settings could not be saved: %1").arg(reason)};
    case MessageKind::startup_failed: {
        // An empty failure_kind replaces both the kind and the message with fixed texts, so the
        // reason is left out even if it is set.
        const QString kind = message.failure_kind.empty() ? ReportText::tr("unknown failure")
                                                          : utf8(message.failure_kind);
        const QString what = message.failure_kind.empty() ? ReportText::tr("(no message)") : reason;
        return {caption(), ReportText::tr("The launcher could not finish its start-up check.\n\n"
                                          "Kind: %1\nMessage: %2\nWhere: %3")
                               .arg(kind, what, step_text(message.step))};
    }
    case MessageKind::release_refused:
        return {caption(), release_refused_text(message.reason)};
    case MessageKind::self_update_failed:
        return {caption(), ReportText::tr("The launcher could not update itself to %1: %2.\n\nIt "
                                          "will try again when a newer launcher is released.")
                               .arg(name, reason)};
    // updater_not_started and any unmatched kind show the reason as given under the caption.
    case MessageKind::updater_not_started:
        break;
    }
    return {caption(), reason};
}

} // namespace brenmoor::launcher
