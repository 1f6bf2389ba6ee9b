#include "launcher/core/update_run.h"

#include "launcher/core/archive_target.h"
#include "launcher/core/auto_update.h"
#include "launcher/core/delta_run.h"
#include "launcher/core/download_total.h"
#include "launcher/core/kept_downloads.h"
#include "launcher/core/mirrors.h"
#include "launcher/core/release_documents.h"
#include "launcher/core/transfer_rate.h"
#include "launcher/core/update_plan.h"
#include "shared/game/data_folder.h"
#include "shared/game/extract.h"
#include "shared/game/install_state.h"
#include "shared/platform/encoding.h"
#include "shared/text.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;
using platform::path_from_utf8;
using platform::path_to_utf8;

constexpr std::array<FileKind, 3> KINDS = {FileKind::patches, FileKind::addons, FileKind::client};

// An archive the run could not download: the run ends, and the player learns
// which archive and why.
class DownloadFailed : public std::runtime_error {
public:
    DownloadFailed(std::string archive, const std::string& reason)
        : std::runtime_error("Failed to download " + archive + ": " + reason),
          archive(std::move(archive)), reason(reason) {}
    std::string archive;
    std::string reason;
};

DetailReport detail(DetailKind kind) {
    return DetailReport{.kind = kind};
}

StatusReport status(StatusLine line, StatusState state) {
    return StatusReport{.line = line, .state = state};
}

// Thrown through the run when the player cancels its downloads.
struct RunCancelled {};

bool cancelled_download(const std::exception& error) {
    const auto* net_error = dynamic_cast<const net::NetError*>(&error);
    return net_error != nullptr && net_error->reason() == net::NetError::Reason::cancelled;
}

// The progress row's Pause and Cancel buttons, shown for as long as one
// exists, however the downloads end.
class TransferControlsShown {
public:
    TransferControlsShown(UiPort& port, bool shown) : _port(port), _shown(shown) {
        if (_shown) {
            _port.show_transfer_controls(true);
        }
    }
    ~TransferControlsShown() {
        if (_shown) {
            _port.show_transfer_controls(false);
        }
    }
    TransferControlsShown(const TransferControlsShown&) = delete;
    TransferControlsShown& operator=(const TransferControlsShown&) = delete;

private:
    UiPort& _port;
    bool _shown;
};

bool path_exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// One run from its first status to its last. Holds the configuration, hash
// list and signed release taken together when the run began, so every step
// sees the same ones.
class UpdateRun {
public:
    explicit UpdateRun(const WorkerContext& context)
        : UpdateRun(context, context.state->documents()) {}

    // Steps 1 to 18. Throws for a failure nothing below handles.
    void run();

private:
    enum class Review { go_on, stop };

    void announce_checking();
    bool check_executable();
    void post_statuses(const KindCounts& counts,
                       StatusReport (*status)(FileKind, const KindCount&));
    Review ask_consent(std::vector<ReviewItem> items, std::optional<DownloadTotal> total);
    std::optional<fs::path> kept_folder() const;
    void prune_kept();
    net::DownloadOptions download_options(const FileEntry& entry,
                                          const std::optional<std::string>& expected,
                                          fs::path& target, const fs::path& temporary_folder) const;
    Review make_room_for_changes();
    ChunkStore chunk_store() const;
    net::ProgressCb download_progress(const std::string& archive, double before, double whole,
                                      TransferRateDisplay& rate) const;
    bool install_by_chunks(const FileEntry& entry, double before, double whole);
    void count_installed(const FileEntry& entry, const std::optional<std::string>& expected,
                         const std::vector<std::string>& paths);
    void install_all();
    void install(const FileEntry& entry, std::size_t index, std::size_t count,
                 const fs::path& temporary_folder);
    void record_installed(const FileEntry& entry, const std::string& value,
                          const std::vector<std::string>& paths);
    void finish(bool planned_anything);
    void finish_cancelled();

    UpdateRun(const WorkerContext& context, const DocumentSnapshot& documents)
        : _context(context), _state(*context.state), _port(*context.port),
          _config(documents.remote), _hashes(documents.hashes), _release(documents.signed_release) {
    }

    const WorkerContext& _context;
    LauncherState& _state;
    UiPort& _port;
    const ConfigSnapshot _config;
    const HashSnapshot _hashes;
    const ReleaseSnapshot _release; // null without trusted keys, or when nothing verified
    bool _force = false;
    fs::path _root;
    std::string _realmlist; // the line every realmlist file gets
    UpdatePlan _plan;
    std::optional<DeltaUpdates> _deltas; // set once the game root is known
};

void UpdateRun::announce_checking() {
    _state.busy = true;
    _state.ready = false;
    _force = _state._force_repair;
    _port.sync_action_buttons();
    for (StatusLine line :
         {StatusLine::patches, StatusLine::addons, StatusLine::client, StatusLine::realmlist}) {
        _port.set_status(status(line, StatusState::checking));
    }
}

bool UpdateRun::check_executable() {
    const std::string exe = _state.settings.wow_exe();
    if (exe.empty() || !path_exists(path_from_utf8(exe))) {
        _port.set_status(status(StatusLine::game, StatusState::select_exe));
        _port.set_status(status(StatusLine::client, StatusState::select_exe));
        _port.set_detail(detail(DetailKind::select_exe_to_install), 0.0);
        return false;
    }
    _root = game::game_root_from_exe(path_from_utf8(exe));
    _port.set_path_line(exe);
    _port.set_status(
        {StatusLine::game, StatusState::game_folder, 0, path_to_utf8(_root.filename())});
    _port.set_detail(detail(DetailKind::comparing), 0.08);
    return true;
}

void UpdateRun::post_statuses(const KindCounts& counts,
                              StatusReport (*status)(FileKind, const KindCount&)) {
    for (FileKind kind : KINDS) {
        _port.set_status(status(kind, counts[static_cast<std::size_t>(kind)]));
    }
}

UpdateRun::Review UpdateRun::ask_consent(std::vector<ReviewItem> items,
                                         std::optional<DownloadTotal> total) {
    _port.set_detail(detail(DetailKind::waiting_for_confirmation), 0.15);
    ConfirmRequest request;
    request.kind = _force ? ReviewKind::repair : ReviewKind::updates;
    request.items = std::move(items);
    request.total = total;
    request.checkbox_value = _state._auto_enabled();
    const ConfirmResult answer = _port.confirm(request, _context.limits.review);
    _set_auto_update(_state, _port, answer.checked);
    if (!answer.ok) {
        _port.set_detail(detail(DetailKind::updates_skipped), 0.0);
        _port.set_ready(false);
        return Review::stop;
    }
    return Review::go_on;
}

UpdateRun::Review UpdateRun::make_room_for_changes() {
    if (!_context.game.is_wow_running()) {
        return Review::go_on;
    }
    const bool close = _port.ask_yes_no(Question::close_game, _context.limits.game_question);
    if (!close) {
        _port.set_detail(detail(DetailKind::close_wow_to_finish), 0.0);
        _port.set_status(status(StatusLine::patches, StatusState::waiting_for_wow));
        return Review::stop;
    }
    _context.game.close_wow();
    std::this_thread::sleep_for(_context.limits.close_settle);
    if (_context.game.is_wow_running()) {
        _port.show_error({.kind = MessageKind::game_still_running});
        return Review::stop;
    }
    return Review::go_on;
}

void UpdateRun::record_installed(const FileEntry& entry, const std::string& value,
                                 const std::vector<std::string>& paths) {
    // From planning on the settings document's own map is the record, so an
    // archive installed now is kept even if a later step fails. The paths let
    // the next start find the archive whatever its name says.
    _state.settings.update([&](Json& settings) {
        for (const char* key : {"installed", INSTALLED_PATHS_KEY}) {
            if (!settings[key].is_object()) {
                settings[key] = Json::object();
            }
        }
        settings["installed"][entry.archive] = value;
        if (paths.empty()) {
            settings[INSTALLED_PATHS_KEY].erase(entry.archive);
        } else {
            settings[INSTALLED_PATHS_KEY][entry.archive] = installed_paths_record(entry, paths);
        }
    });
}

// The kept-downloads folder of the cache; nothing when the run has no cache
// to keep partial files in.
std::optional<fs::path> UpdateRun::kept_folder() const {
    if (_context.cache_folder.empty()) {
        return std::nullopt;
    }
    return kept_downloads_folder(_context.cache_folder);
}

// Partial files for archives the hash list no longer publishes with that
// MD5. Without a hash list nothing can be said about what is published, and
// an unreachable server must not cost the player a kept download.
void UpdateRun::prune_kept() {
    const std::optional<fs::path> folder = kept_folder();
    if (!folder || _hashes->empty()) {
        return;
    }
    std::vector<PublishedArchive> published;
    for (const FileEntry& entry : file_entries(*_config)) {
        if (const auto md5 = published_md5(entry, *_hashes); md5 && !entry.archive.empty()) {
            published.emplace_back(entry.archive, *md5);
        }
    }
    prune_kept_downloads(*folder, published);
}

// How an entry is downloaded. An archive with a published MD5 goes into the
// kept-downloads folder, where its partial file survives a failed run or a
// closed launcher; any other into the temporary folder, from the first byte.
// With trusted keys, the archive must also be the one the verified release
// signed, to the byte. Sets `target` to where the archive lands; throws
// UnsafeArchiveName, and release::ReleaseError for an archive the release
// does not list.
net::DownloadOptions UpdateRun::download_options(const FileEntry& entry,
                                                 const std::optional<std::string>& expected,
                                                 fs::path& target,
                                                 const fs::path& temporary_folder) const {
    // The name comes from the server: it must stay one file inside the
    // folder, or the download is refused like a failed one.
    target = archive_target(temporary_folder, entry.archive);
    net::DownloadOptions options;
    options.expect.md5 = expected;
    options.control = _state.transfers;
    if (entry.hash_check) {
        options.expect.size = published_size(entry, *_hashes);
    }
    if (_context.checks_signatures()) {
        expect_signed_file(options.expect, _release.get(), entry.archive);
        options.redirects = _context.redirects();
    }
    const std::optional<fs::path> folder = kept_folder();
    if (expected && folder) {
        if (const auto kept = kept_download_path(*folder, entry.archive, *expected)) {
            take_up_finished_download(*kept);
            target = *kept;
            options.partial = partial_path(*kept);
            options.keep_partial = true;
        }
    }
    return options;
}

// Where the chunk store is served (the site and its mirrors) and where
// fetched chunks wait: in the cache, so a closed launcher keeps them, or in
// the temporary folder when there is no cache.
ChunkStore UpdateRun::chunk_store() const {
    ChunkStore store;
    store.roots = _mirrors(*_config);
    store.redirects = _context.redirects();
    store.kept = _context.cache_folder.empty() ? _root / UPDATE_TEMP_FOLDER / "chunks"
                                               : _context.cache_folder / "chunks";
    store.control = _state.transfers;
    return store;
}

// The detail line and rate label while an archive downloads, whole or by
// chunks: "{archive}  from {host}  {done} / {total}".
net::ProgressCb UpdateRun::download_progress(const std::string& archive, double before,
                                             double whole, TransferRateDisplay& rate) const {
    UiPort& port = _port;
    return [&port, &rate, archive, before, whole](std::uint64_t done, std::uint64_t total,
                                                  const std::string& host) {
        double progress = before / whole;
        if (total > 0) {
            progress = (before + static_cast<double>(done) / static_cast<double>(total)) / whole;
        }
        port.set_detail({.kind = DetailKind::download_progress,
                         .name = archive,
                         .host = host,
                         .done = done,
                         .total = total},
                        progress);
        rate.update(done, total);
    };
}

void UpdateRun::count_installed(const FileEntry& entry, const std::optional<std::string>& expected,
                                const std::vector<std::string>& paths) {
    record_installed(entry, expected.value_or("installed"), paths);
    KindCount& kind = count_of(_plan.counts, entry.kind);
    ++kind.ready;
    kind.needed = std::max(0, kind.needed - 1);
}

// Brings the archive up to date from its chunks when it goes that way. False
// when it does not, or when that failed: the player is told, and the whole
// archive is downloaded instead.
bool UpdateRun::install_by_chunks(const FileEntry& entry, double before, double whole) {
    std::optional<DeltaPlan> plan = _deltas->take(entry.archive);
    if (!plan) {
        return false;
    }
    const ChunkStore& store = _deltas->store();
    // Too little room stops the run here: the whole archive needs more.
    check_delta_space(*plan, store, entry.archive, _root, game::available_space);
    try {
        TransferRateDisplay rate(_port);
        fetch_missing_chunks(*plan, store, download_progress(entry.archive, before, whole, rate));
        _port.set_detail({.kind = DetailKind::installing, .name = entry.archive},
                         (before + 0.8) / whole);
        apply_delta(*plan, store, [this](const std::function<void()>& write_file) {
            _state.game_writes.write(write_file);
        });
    } catch (const std::exception& error) {
        // The chunks fetched so far stay kept for the next attempt.
        if (cancelled_download(error)) {
            throw RunCancelled{};
        }
        _port.set_detail(
            {.kind = DetailKind::whole_archive, .name = entry.archive, .reason = error.what()});
        return false;
    }
    std::vector<fs::path> written;
    for (const FileUpdate& file : plan->files) {
        written.push_back(file.target);
    }
    count_installed(entry, published_md5(entry, *_hashes),
                    game::installed_paths(_root, entry.destination, written));
    drop_kept_chunks(*plan, store);
    return true;
}

void UpdateRun::install(const FileEntry& entry, std::size_t index, std::size_t count,
                        const fs::path& temporary_folder) {
    const double before = static_cast<double>(index - 1);
    const double whole = static_cast<double>(count);
    const std::optional<std::string> expected = published_md5(entry, *_hashes);
    _port.set_detail(
        {.kind = DetailKind::downloading, .name = entry.archive, .index = index, .count = count},
        before / whole);
    if (install_by_chunks(entry, before, whole)) {
        return;
    }

    fs::path target;
    try {
        net::DownloadOptions options = download_options(entry, expected, target, temporary_folder);
        const net::UrlList addresses =
            net::expand_file_urls(entry.archive, entry.urls, _mirrors(*_config));
        TransferRateDisplay rate(_port);
        options.progress = download_progress(entry.archive, before, whole, rate);
        net::download_file(addresses, target, options);
    } catch (const std::exception& error) {
        if (cancelled_download(error)) {
            throw RunCancelled{};
        }
        if (!entry.optional) {
            throw DownloadFailed(entry.archive, error.what());
        }
        _port.set_detail(
            {.kind = DetailKind::skipped_optional, .name = entry.archive, .reason = error.what()});
        KindCount& kind = count_of(_plan.counts, entry.kind);
        kind.needed = std::max(0, kind.needed - 1);
        return;
    }

    _port.set_detail({.kind = DetailKind::installing, .name = entry.archive},
                     (before + 0.8) / whole);
    // The exit waits for the file being written, not for the whole archive.
    const std::vector<fs::path> written = game::extract_archive(
        target, _root, entry.destination,
        [this](const std::function<void()>& write_file) { _state.game_writes.write(write_file); });
    count_installed(entry, expected, game::installed_paths(_root, entry.destination, written));
    std::error_code ignored;
    fs::remove(target, ignored);
}

void UpdateRun::install_all() {
    const fs::path temporary_folder = _root / UPDATE_TEMP_FOLDER;
    if (!_plan.fetch.empty()) {
        fs::create_directories(temporary_folder);
    }
    // The buttons act on this run's downloads only: a cancel pressed for an
    // earlier run is forgotten.
    _state.transfers->reset();
    const TransferControlsShown controls(_port, !_plan.fetch.empty());
    const std::size_t count = std::max<std::size_t>(_plan.fetch.size(), 1);
    for (std::size_t index = 1; index <= _plan.fetch.size(); ++index) {
        install(_plan.fetch[index - 1], index, count, temporary_folder);
    }
    // Chunks kept for an archive that went whole after all, or for a release
    // that has since been replaced, are of no more use.
    _deltas->forget_kept();
    std::error_code ignored;
    fs::remove_all(temporary_folder, ignored);
}

void UpdateRun::finish(bool planned_anything) {
    _state.settings.save();
    {
        const WriteGate::Pass pass = _state.game_writes.enter();
        if (clean_data_folder_enabled(*_config)) {
            game::clean_data_folder(_root, data_keep_files(*_config));
        }
        const auto written = game::write_realmlist(_root, _realmlist);
        _port.set_status(
            {StatusLine::realmlist, StatusState::locales, static_cast<int>(written.size()), {}});
    }
    post_statuses(_plan.counts, final_status);
    _port.set_detail(detail(planned_anything ? DetailKind::ready : DetailKind::ready_already_match),
                     1.0);
    _port.set_ready(true);
}

// The player cancelled: what was installed stays recorded, partial
// downloads stay kept, and PLAY waits for a run that finishes.
void UpdateRun::finish_cancelled() {
    _state.settings.save();
    post_statuses(_plan.counts, final_status);
    _port.set_detail(detail(DetailKind::update_cancelled), 0.0);
    _port.set_ready(false);
}

void UpdateRun::run() {
    announce_checking();
    if (!check_executable()) {
        return;
    }

    // Planning.
    const std::vector<FileEntry> entries = file_entries(*_config);
    const Json settings = _state.settings.snapshot();
    _plan = plan_updates(_root, entries, *_hashes, settings.value("installed", Json::object()),
                         settings.value(INSTALLED_PATHS_KEY, Json::object()), _force);
    _state.settings.update([&](Json& settings) { settings["installed"] = _plan.installed; });
    _state.settings.save();
    post_statuses(_plan.counts, planned_status);
    prune_kept();
    _deltas.emplace(chunk_store());
    _deltas->prepare(_root, _plan.fetch, *_hashes, _release.get(),
                     [this](const std::string& archive, const std::string& reason) {
                         _port.set_detail({.kind = DetailKind::whole_archive,
                                           .name = archive,
                                           .reason = reason});
                     });

    // What else would change, and the review of it all.
    const std::vector<fs::path> foreign =
        clean_data_folder_enabled(*_config)
            ? game::extra_mpq_files(_root, data_keep_files(*_config))
            : std::vector<fs::path>{};
    _realmlist = run_realmlist(*_config);
    const std::vector<fs::path> pending = game::pending_realmlists(_root, _realmlist);
    const bool has_actions = !_plan.fetch.empty() || !foreign.empty() || !pending.empty();
    if (has_actions && !_state._auto_enabled()) {
        const DownloadTotal total = planned_download_total(
            _plan.fetch, *_hashes, kept_folder(),
            [this](const FileEntry& entry) { return _deltas->bytes_for(entry); });
        if (ask_consent(_change_items(_root, _plan.fetch, foreign, pending, _realmlist),
                        review_total(total)) == Review::stop) {
            return;
        }
    }
    if (!has_actions) {
        _port.set_detail(detail(DetailKind::already_match), 0.7);
    } else if (make_room_for_changes() == Review::stop) {
        return;
    }

    try {
        install_all();
    } catch (const RunCancelled&) {
        finish_cancelled();
        return;
    }
    finish(!_plan.fetch.empty());
}

} // namespace

void _run_updates(const WorkerContext& context) {
    LauncherState& state = *context.state;
    UiPort& port = *context.port;
    try {
        UpdateRun(context).run();
    } catch (const DownloadFailed& error) {
        state.ready = false;
        port.set_detail(
            {.kind = DetailKind::download_failed, .name = error.archive, .reason = error.reason},
            0.0);
        port.sync_action_buttons();
        port.show_error(
            {.kind = MessageKind::download_failed, .name = error.archive, .reason = error.reason});
    } catch (const std::exception& error) {
        state.ready = false;
        port.set_detail({.kind = DetailKind::update_failed, .reason = error.what()}, 0.0);
        port.sync_action_buttons();
        port.show_error({.kind = MessageKind::update_failed, .reason = error.what()});
    } catch (...) {
        state.ready = false;
        port.set_detail(detail(DetailKind::update_stopped), 0.0);
        port.sync_action_buttons();
        port.show_error({.kind = MessageKind::update_stopped});
    }
    state.busy = false;
    state._force_repair = false;
    port.sync_action_buttons();
}

bool start_update_worker(const WorkerContext& context) {
    try {
        context.start_thread([context] { _run_updates(context); });
        return true;
    } catch (const std::exception& error) {
        // No run will end and hand `busy` back: do it here, so Repair and
        // Change stay usable, and tell the player what happened.
        LauncherState& state = *context.state;
        UiPort& port = *context.port;
        state.busy = false;
        state._force_repair = false;
        port.set_detail({.kind = DetailKind::update_not_started, .reason = error.what()}, 0.0);
        port.sync_action_buttons();
        port.show_error({.kind = MessageKind::update_not_started, .reason = error.what()});
        return false;
    }
}

bool needs_not_wow_confirmation(const fs::path& chosen) {
    return !text::iequals(path_to_utf8(chosen.filename()), "wow.exe");
}

void choose_wow(const WorkerContext& context, const fs::path& wow_exe) {
    LauncherState& state = *context.state;
    UiPort& port = *context.port;
    const std::string stored = path_to_utf8(wow_exe);
    state.settings.update([&](Json& settings) { settings["wow_exe"] = stored; });
    try {
        state.settings.save();
    } catch (const std::exception& error) {
        // The choice holds for this session; the player learns why it will
        // not be remembered.
        port.show_error({.kind = MessageKind::settings_not_saved, .reason = error.what()});
    }
    port.set_path_line(stored);
    state.ready = false;
    port.set_detail(detail(DetailKind::checking_game_files), 0.0);
    if (state.claim_busy()) {
        start_update_worker(context);
    }
    port.sync_action_buttons();
}

bool _repair(const WorkerContext& context) {
    LauncherState& state = *context.state;
    if (!state._wow_selected() || !state.claim_busy()) {
        return false;
    }
    state.ready = false;
    state._force_repair = true;
    context.port->sync_action_buttons();
    context.port->set_detail(detail(DetailKind::repairing), 0.0);
    return start_update_worker(context);
}

} // namespace brenmoor::launcher
