// The start-up synchronisation: the boot's cached configuration, the
// start-up worker with its document fetch and hand-over, and its failure
// report.
#include "launcher/core/startup_worker.h"

#include "launcher/core/document_fetch.h"
#include "launcher/core/failure_report.h"
#include "launcher/core/mirrors.h"
#include "launcher/core/release_documents.h"
#include "launcher/core/self_update.h"
#include "launcher/core/update_run.h"
#include "shared/defaults.h"
#include "shared/documents.h"
#include "shared/hashing.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"

#include <exception>
#include <system_error>
#include <thread>

namespace brenmoor::launcher {

namespace {

namespace fs = std::filesystem;

constexpr DetailReport CHECKING_GAME_FILES{.kind = DetailKind::checking_game_files};

fs::path cache_file(const WorkerContext& context, std::string_view name) {
    return context.cache_folder / platform::path_from_utf8(name);
}

// The cached launcher.json laid over a fresh built-in configuration. Throws
// for a file that cannot be read, is not JSON or has a top level that cannot
// be merged.
defaults::LauncherConfig read_cached_config(const fs::path& file) {
    return defaults::parse_launcher_config(platform::read_whole_file(file));
}

void cache_config(const WorkerContext& context, const defaults::LauncherConfig& config) {
    try {
        documents::save_json_ascii(cache_file(context, CACHED_CONFIG_FILE), config);
    } catch (const std::exception&) {
        // The cache only speeds up the next start; the document is in force.
    }
}

void cache_hashes(const WorkerContext& context, const std::string& text) {
    try {
        std::error_code ignored;
        fs::create_directories(context.cache_folder, ignored);
        platform::write_file_atomically(cache_file(context, CACHED_HASHES_FILE), text);
    } catch (const std::exception&) {
        // The list in force stays usable; the cache is rewritten next start.
    }
}

// Step 6: a fetched configuration comes into force and is cached. Text that
// is not JSON, or whose top level is neither an object nor an empty value,
// changes nothing: the cached or built-in configuration stays in force.
void apply_fetched_config(const WorkerContext& context, const std::string& text) {
    defaults::LauncherConfig config;
    try {
        config = defaults::parse_launcher_config(text);
    } catch (const std::exception&) {
        return;
    }
    context.state->set_remote(config);
    cache_config(context, config);
}

// Step 7 with an answer from the server: the fetched list comes into force
// and is cached as it came. Best effort, like the fetch itself.
void apply_fetched_hashes(const WorkerContext& context, const std::string& text) {
    try {
        context.state->set_hashes(hashing::parse_md5_txt(text));
    } catch (const std::exception&) {
        return;
    }
    cache_hashes(context, text);
}

// With trusted keys, steps 6 and 7 take only a release that verified: the
// fetched one when its manifest and both documents did, else the one cached
// at an earlier start, else nothing from the server at all (the built-in
// configuration, no hash list, and no archive may be installed). Returns
// why the server's files were refused, when a server answered.
std::optional<release::ReleaseError> apply_signed_release(const WorkerContext& context,
                                                          const net::UrlList& mirrors) {
    LauncherState& state = *context.state;
    const auto cached = load_cached_release(context.cache_folder, context.trusted_keys);
    std::uint64_t floor = last_accepted_serial(context.cache_folder);
    if (cached) {
        floor = std::max(floor, cached->manifest.serial);
    }
    const ReleaseFetch fetched = fetch_release(mirrors, context.trusted_keys, release::Clock::now(),
                                               floor, context.limits.document_fetch);
    if (fetched.accepted_serial) {
        remember_serial(context.cache_folder, *fetched.accepted_serial);
    }
    std::optional<release::ReleaseError> refusal = fetched.refusal;
    if (fetched.verified) {
        const VerifiedRelease& fresh = *fetched.verified;
        try {
            const defaults::LauncherConfig config =
                defaults::parse_launcher_config(fresh.launcher_json);
            state.set_signed_documents(config, hashing::parse_md5_txt(fresh.md5_txt),
                                       fresh.manifest);
            save_cached_release(context.cache_folder, fresh);
            cache_config(context, config);
            cache_hashes(context, fresh.md5_txt);
            return std::nullopt;
        } catch (const std::exception&) {
            refusal = release::ReleaseError(release::ReleaseError::Reason::malformed,
                                            "its launcher.json cannot be read");
        }
    }
    if (cached) {
        state.set_signed_documents(defaults::parse_launcher_config(cached->launcher_json),
                                   hashing::parse_md5_txt(cached->md5_txt), cached->manifest);
    } else {
        state.set_signed_documents(*state.remote(), hashing::HashList(), std::nullopt);
    }
    return refusal;
}

// Step 7 without an answer: the list cached at an earlier start, when none is
// held yet. Unlike the fetch, a cached file that cannot be read is a failure
// of the worker's own, so it throws.
void use_cached_hashes(const WorkerContext& context) {
    const fs::path cached = cache_file(context, CACHED_HASHES_FILE);
    if (!context.state->hashes()->empty() || !fs::exists(cached)) {
        return;
    }
    context.state->set_hashes(hashing::parse_md5_txt(platform::read_whole_file(cached)));
}

void show_no_game_selected(UiPort& port) {
    port.set_status({.line = StatusLine::game, .state = StatusState::select_exe});
    port.set_status({.line = StatusLine::patches, .state = StatusState::waiting});
    port.set_status({.line = StatusLine::addons, .state = StatusState::waiting});
    port.set_status({.line = StatusLine::client, .state = StatusState::select_exe});
    port.set_status({.line = StatusLine::realmlist, .state = StatusState::waiting});
    port.set_detail({.kind = DetailKind::select_exe_to_continue}, 0.0);
    port.sync_action_buttons();
}

// The worker's own run of the steps. `where` names the step in progress for
// the failure report; `owns_busy` says whether this worker holds `busy`.
class StartupCheck {
public:
    StartupCheck(const WorkerContext& context, bool boot_holds_busy, const StartupSteps& steps)
        : _context(context), _state(*context.state), _port(*context.port), _steps(steps),
          _owns_busy(boot_holds_busy) {}

    void run() {
        _where = StartupStep::marking_busy;
        take_over_check();

        _where = StartupStep::fetching_documents;
        _port.set_detail({.kind = DetailKind::fetching_config});
        const net::UrlList mirrors = _mirrors(*_state.remote());
        if (_context.checks_signatures()) {
            take_signed_documents(mirrors);
        } else {
            take_documents(mirrors);
        }

        _where = StartupStep::applying_branding;
        _port.apply_branding();
        _where = StartupStep::starting_branding_download;
        std::thread([context = _context] { _cache_branding(context); }).detach();

        check_game_files();

        _where = StartupStep::checking_launcher_update;
        _steps.self_update(_context);
    }

    // Every failure the steps do not handle themselves ends the worker here.
    void fail(const std::exception_ptr& failure) {
        if (_owns_busy) {
            _state.busy = false;
            _owns_busy = false;
        }
        _port.sync_action_buttons();
        _port.set_detail({.kind = DetailKind::startup_failed}, 0.0);
        _port.show_error(failure_report(failure, _where));
    }

private:
    // Steps 3 to 7 of a launcher without trusted keys.
    void take_documents(const net::UrlList& mirrors) {
        const FetchedDocuments fetched = fetch_documents(config_urls(mirrors), md5_urls(mirrors),
                                                         _context.limits.document_fetch);

        _where = StartupStep::applying_config;
        if (fetched.config) {
            apply_fetched_config(_context, *fetched.config);
        }

        if (fetched.md5) {
            _where = StartupStep::storing_hashes;
            apply_fetched_hashes(_context, *fetched.md5);
        } else {
            _where = StartupStep::reading_cached_hashes;
            use_cached_hashes(_context);
        }
    }

    // Steps 3 to 7 with trusted keys: the player learns, in plain words,
    // when the server's files were refused; the update run then works with
    // what verified before.
    void take_signed_documents(const net::UrlList& mirrors) {
        _where = StartupStep::checking_release;
        if (const auto refusal = apply_signed_release(_context, mirrors)) {
            _port.set_detail({.kind = DetailKind::release_refused, .reason = refusal->what()}, 0.0);
            _port.show_error({.kind = MessageKind::release_refused, .reason = refusal->what()});
        }
    }

    // Step 1: with a game selected the worker holds `busy`, taken over from
    // the boot or claimed here. A claim fails only when Change has started a
    // run meanwhile; that run then shows its own progress.
    void take_over_check() {
        if (!_state._wow_selected()) {
            return;
        }
        if (!_owns_busy) {
            _owns_busy = _state.claim_busy();
        }
        if (_owns_busy) {
            _state.ready = false;
            _port.sync_action_buttons();
            _port.set_detail(CHECKING_GAME_FILES, 0.0);
        }
    }

    // Step 9: the update run when a game is selected, else the prompt to
    // select one. A game chosen during the fetch is checked too, unless the
    // run Change started for it is still going: one run at a time, and that
    // run already works with the game the player chose.
    void check_game_files() {
        if (!_state._wow_selected()) {
            _where = StartupStep::showing_no_game;
            if (_owns_busy) {
                _state.busy = false;
                _owns_busy = false;
            }
            _state.ready = false;
            show_no_game_selected(_port);
            return;
        }
        _where = StartupStep::checking_game_files;
        if (!_owns_busy) {
            _owns_busy = _state.claim_busy();
            if (!_owns_busy) {
                return;
            }
            _state.ready = false;
            _port.sync_action_buttons();
        }
        _port.set_detail(CHECKING_GAME_FILES, 0.05);
        _steps.run_updates(_context);
        // The run clears `busy` when it ends, whatever its outcome.
        _owns_busy = false;
    }

    const WorkerContext& _context;
    LauncherState& _state;
    UiPort& _port;
    const StartupSteps& _steps;
    bool _owns_busy;
    StartupStep _where = StartupStep::starting;
};

} // namespace

bool boot_from_cache(const WorkerContext& context) {
    LauncherState& state = *context.state;
    bool claimed = false;
    if (state._wow_selected() && state.claim_busy()) {
        claimed = true;
        context.port->sync_action_buttons();
        context.port->set_detail(CHECKING_GAME_FILES, 0.0);
    }
    if (context.checks_signatures()) {
        // Only a cached release that still verifies may name the mirrors:
        // the plain cached launcher.json may come from a launcher that
        // checked nothing, or from anyone who could write it there.
        if (const auto verified = load_cached_release(context.cache_folder, context.trusted_keys)) {
            try {
                // With its manifest, so that the pictures it signs are shown
                // from the cache at once rather than after the worker's fetch.
                state.set_signed_documents(defaults::parse_launcher_config(verified->launcher_json),
                                           hashing::parse_md5_txt(verified->md5_txt),
                                           verified->manifest);
                context.port->apply_branding();
            } catch (const std::exception&) {
                // Signed, yet not a configuration: the built-in one serves.
            }
        }
        return claimed;
    }
    const fs::path cached = cache_file(context, CACHED_CONFIG_FILE);
    std::error_code missing;
    if (!fs::exists(cached, missing)) {
        return claimed;
    }
    try {
        state.set_remote(read_cached_config(cached));
        context.port->apply_branding();
    } catch (const std::exception&) {
        // A damaged cache is replaced by the next successful fetch; until
        // then the configuration already in force serves.
    }
    return claimed;
}

StartupSteps default_startup_steps() {
    return StartupSteps{.run_updates = _run_updates, .self_update = _maybe_self_update};
}

void _worker_start(const WorkerContext& context, bool boot_holds_busy, const StartupSteps& steps) {
    StartupCheck check(context, boot_holds_busy, steps);
    try {
        check.run();
    } catch (...) {
        try {
            check.fail(std::current_exception());
        } catch (...) {
            // Only the window can fail here, and it is gone: there is no one
            // left to tell, and a detached thread must not end the process.
        }
    }
}

void start_startup_worker(const WorkerContext& context, bool boot_holds_busy) {
    try {
        std::thread([context, boot_holds_busy] {
            _worker_start(context, boot_holds_busy);
        }).detach();
    } catch (...) {
        if (boot_holds_busy) {
            context.state->busy = false;
        }
        throw;
    }
}

} // namespace brenmoor::launcher
