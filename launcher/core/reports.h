#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the core tells the window, as values: which line, which state, the
// numbers and names it is about. The window alone turns them into words and
// colours, so the core never holds a sentence a player reads and a value the
// window does not know cannot be sent.
namespace brenmoor::launcher {

// What a FileEntry destination installs, for counting and review labels.
enum class FileKind { patches, addons, client };

// The status lines of the dock: four chips, and the game status without one.
enum class StatusLine { patches, addons, client, realmlist, game };

// What a status line says. `count` and `name` carry the data of the states
// that need it.
enum class StatusState {
    waiting,         // nothing checked yet
    checking,        // the update run is looking
    select_exe,      // no game executable chosen
    pending,         // `count` archives to fetch
    up_to_date,      // everything in place
    needs_update,    // archives still missing after a run
    none,            // the server publishes nothing of this kind
    waiting_for_wow, // the running game holds the files
    locales,         // `count` realmlist files written
    game_folder,     // the game's folder, by its `name`
};

struct StatusReport {
    StatusLine line = StatusLine::game;
    StatusState state = StatusState::waiting;
    int count = 0;
    std::string name{};
    bool operator==(const StatusReport&) const = default;
};

// What the detail line under the progress bar says.
enum class DetailKind {
    checking_game_files,
    fetching_config,
    select_exe_to_continue,
    select_exe_to_install,
    comparing,
    waiting_for_confirmation,
    updates_skipped,
    close_wow_to_finish,
    already_match,
    downloading,         // `name` (`index` of `count`)
    download_progress,   // `name` from `host`, `done` of `total` bytes (0: unknown)
    skipped_optional,    // `name` and the `reason`
    installing,          // `name`
    ready,               // after a run that installed something
    ready_already_match, // after a run that had nothing to fetch
    download_failed,     // `name` and the `reason`
    update_failed,       // the `reason`
    update_stopped,      // no reason is known
    update_not_started,  // the `reason`
    repairing,
    startup_failed,
    release_refused,            // the `reason` the release was refused
    self_update_skipped,        // the `reason`
    self_update_bad_file,       // `name` is the archive, `reason` what is wrong with it
    self_update_changed,        // `name` changed after its download
    self_update_declined,       // the player said not now
    updating_launcher,          // to version `name`
    launcher_download_progress, // from `host`, `done` of `total` bytes (0: unknown)
    installing_launcher,        // version `name`
    self_update_failed,         // the `reason`
    launching_game,
};

struct DetailReport {
    DetailKind kind = DetailKind::checking_game_files;
    std::string name{};   // an archive's name or a version
    std::string reason{}; // why, in the words of the system that failed
    std::string host{};
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    std::size_t index = 0;
    std::size_t count = 0;
    bool operator==(const DetailReport&) const = default;
};

// The rate label beside the detail line: the bytes a second and the time
// left, already rounded as the label shows it.
struct TransferRate {
    std::uint64_t bytes_per_second = 0;
    // Under a minute: the seconds, rounded up to the next 5; else 0.
    std::uint64_t seconds_left = 0;
    // A minute or more: the minutes, rounded up to the next whole one; else 0.
    std::uint64_t minutes_left = 0;
    bool operator==(const TransferRate&) const = default;
};

// The realm chip in the navigation bar.
enum class RealmChip {
    connecting, // the window has just opened
    checking,   // a configuration was applied and no probe answered yet
    online,
    restarting,
    offline,
};

// One line of the review dialog.
enum class ReviewChange {
    install,   // `from` (an archive) to `to` (a new file), of `kind`
    modify,    // `from` (an archive) to `to` (an existing file), of `kind`
    move_out,  // a foreign patch file `from` moved to the backup file `to`
    realmlist, // the realmlist file `from` gets the line `to`
    launcher,  // the launcher executable `from` replaced by version `to`
};

struct ReviewItem {
    ReviewChange change = ReviewChange::install;
    std::string from{};
    std::string to{};
    FileKind kind = FileKind::client;
    bool operator==(const ReviewItem&) const = default;
};

// How much a run will download, told to the player before they consent.
struct DownloadTotal {
    std::size_t archives = 0; // planned archives
    std::uint64_t bytes = 0;  // still to fetch, of those whose size is known
    std::size_t unknown = 0;  // archives whose size nothing publishes
    bool operator==(const DownloadTotal&) const = default;
};

// Which review the dialog shows.
enum class ReviewKind {
    updates,         // the update run's changes
    repair,          // the same, when Repair replaces every file
    launcher_update, // a new launcher, its version in `version`
};

// What the review dialog shows and how it starts.
struct ConfirmRequest {
    ReviewKind kind = ReviewKind::updates;
    std::string version{}; // of a launcher update
    std::vector<ReviewItem> items{};
    // How much the confirm downloads; nothing shows no line.
    std::optional<DownloadTotal> total{};
    bool checkbox_value = false; // the automatic-update check box
};

// The yes/no questions a worker asks.
enum class Question {
    close_game, // the game is running; close it so files can be updated?
};

// The step the start-up check was at, for its failure report.
enum class StartupStep {
    starting,
    marking_busy,
    fetching_documents,
    applying_config,
    storing_hashes,
    reading_cached_hashes,
    checking_release,
    applying_branding,
    starting_branding_download,
    showing_no_game,
    checking_game_files,
    checking_launcher_update,
};

// The message boxes a worker shows.
enum class MessageKind {
    update_failed,      // the `reason`
    update_stopped,     // no reason is known
    update_not_started, // the `reason`
    download_failed,    // `name` and the `reason`
    game_still_running,
    settings_not_saved,  // the `reason`
    startup_failed,      // `failure_kind`, `reason` (its message) and `step`
    release_refused,     // the `reason`
    self_update_failed,  // to version `name`, the `reason`
    updater_not_started, // the `reason`
};

struct MessageReport {
    MessageKind kind = MessageKind::update_failed;
    std::string name{};
    std::string reason{};
    std::string failure_kind{}; // the exception's type name; "" for none known
    StartupStep step = StartupStep::starting;
    bool operator==(const MessageReport&) const = default;
};

} // namespace brenmoor::launcher
