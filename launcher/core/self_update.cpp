// The launcher's own update: the announced release checked against our
// version, the player's consent, the verified download and the hand-over.
#include "launcher/core/self_update.h"

#include "launcher/core/auto_update.h"
#include "launcher/core/mirrors.h"
#include "launcher/core/release_documents.h"
#include "launcher/core/self_swap.h"
#include "launcher/core/transfer_rate.h"
#include "launcher/core/update_script.h"
#include "launcher/core/update_text.h"
#include "shared/hashing.h"
#include "shared/pe_file.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/platform/self_replace.h"
#include "shared/text.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace brenmoor::launcher {

namespace {

namespace fs = std::filesystem;
using documents::Json;

const Json* member(const Json& map, const char* key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &*found;
}

[[noreturn]] void wrong_type(const char* key, const char* expected, const Json& value) {
    throw std::runtime_error(std::string("launcherUpdate.") + key + " must be " + expected +
                             ", not " + value.type_name());
}

// A text value, or `fallback` when it is absent or empty.
std::string text_or(const Json& update, const char* key, std::string fallback) {
    const Json* value = member(update, key);
    if (value == nullptr || documents::is_empty_value(*value)) {
        return fallback;
    }
    if (!value->is_string()) {
        wrong_type(key, "text", *value);
    }
    return value->get<std::string>();
}

net::UrlList address_list(const Json& update) {
    const Json* value = member(update, "urls");
    if (value == nullptr || documents::is_empty_value(*value)) {
        return {};
    }
    if (!value->is_array()) {
        wrong_type("urls", "a list of addresses", *value);
    }
    net::UrlList urls;
    for (const Json& url : *value) {
        if (!url.is_string()) {
            wrong_type("urls", "a list of addresses", url);
        }
        urls.push_back(url.get<std::string>());
    }
    return urls;
}

// The review of a launcher update: one line, whatever the archive is called,
// since the player knows the launcher by this name.
ConfirmRequest review_request(const std::string& version, bool auto_update) {
    return ConfirmRequest{
        .kind = ReviewKind::launcher_update,
        .version = version,
        .items = {ReviewItem{
            .change = ReviewChange::launcher, .from = "Brenmoor-Vantor.exe", .to = version}},
        // Nothing publishes the executable's size, so there is no total to tell.
        .total = std::nullopt,
        .checkbox_value = auto_update,
    };
}

void show_download_progress(UiPort& port, std::uint64_t done, std::uint64_t total,
                            const std::string& host) {
    double progress = 0.3; // no total announced: somewhere past the start
    if (total > 0) {
        progress = static_cast<double>(done) / static_cast<double>(total);
    }
    port.set_detail({.kind = DetailKind::launcher_download_progress,
                     .host = host,
                     .done = done,
                     .total = total},
                    progress);
}

std::vector<std::string> script_lines(const SelfUpdateHost& host) {
#ifdef _WIN32
    (void)host; // the batch script reads its paths from its environment
    return batch_update_script();
#else
    return shell_update_script(self_update_download(host), host.current_exe);
#endif
}

// What the script reads from its environment: the batch script its two
// paths; the shell script has them quoted in its own text.
ScriptEnvironment script_environment(const SelfUpdateHost& host) {
#ifdef _WIN32
    return batch_update_environment(self_update_download(host), host.current_exe,
                                    self_update_script(host));
#else
    (void)host;
    return {};
#endif
}

// One command per line, each line ended by the platform's line end, the
// last one too; any earlier script is replaced whole.
void write_script(const SelfUpdateHost& host) {
    std::string content;
    for (const std::string& line : script_lines(host)) {
        content += line;
        content += '\n';
    }
    platform::write_file_atomically(self_update_script(host),
                                    text::with_platform_line_ends(std::move(content)));
}

// Whether the file's first bytes are `signature`.
bool begins_with(const std::filesystem::path& file, std::string_view signature) {
    try {
        const platform::FilePtr stream = platform::open_file(file, "rb");
        std::string start(signature.size(), '\0');
        return std::fread(start.data(), 1, start.size(), stream.get()) == start.size() &&
               start == signature;
    } catch (const std::exception&) {
        return false;
    }
}

// --- what the settings remember of earlier swaps ------------------------------------

// A version kept in the settings; "" when there is none.
std::string stored_version(const LauncherState& state, const char* key) {
    const Json settings = state.settings.snapshot();
    const auto found = settings.find(key);
    return found != settings.end() && found->is_string() ? found->get<std::string>() : "";
}

// Changes the settings and saves them. Best effort: settings that cannot be
// written only mean that the same release is tried once more next time.
void save_settings(LauncherState& state, const std::function<void(Json&)>& edit) {
    state.settings.update(edit);
    try {
        state.settings.save();
    } catch (const std::exception&) {
    }
}

void remember_failed(LauncherState& state, const std::string& version) {
    save_settings(state, [&](Json& settings) { settings[SELF_UPDATE_FAILED_KEY] = version; });
}

// Whether a swap to this release, or to a newer one, failed before: only a
// release newer than that is tried again.
bool failed_before(const LauncherState& state, const std::string& version) {
    const std::string failed = stored_version(state, SELF_UPDATE_FAILED_KEY);
    return !failed.empty() && version_tuple(version) <= version_tuple(failed);
}

// Told once, in the detail line and in a box: the next starts skip this
// release without a word.
void report_failed_swap(UiPort& port, const std::string& version, const std::string& why) {
    port.set_detail({.kind = DetailKind::self_update_failed, .reason = why}, 0.0);
    port.show_error({.kind = MessageKind::self_update_failed, .name = version, .reason = why});
}

// The script the last run handed over to copies the new launcher after the
// exit and checks nothing; whether it did shows in our own version.
void check_last_hand_over(const WorkerContext& context) {
    LauncherState& state = *context.state;
    const std::string pending = stored_version(state, SELF_UPDATE_PENDING_KEY);
    if (pending.empty()) {
        return;
    }
    const bool replaced = version_tuple(pending) <= version_tuple(context.self_update.own_version);
    save_settings(state, [&](Json& settings) {
        settings.erase(SELF_UPDATE_PENDING_KEY);
        if (!replaced) {
            settings[SELF_UPDATE_FAILED_KEY] = pending;
        }
    });
    if (!replaced) {
        report_failed_swap(*context.port, pending,
                           "the new launcher could not be copied over the old one");
    }
}

// --- the swap -------------------------------------------------------------------------

// Why no file can be made beside the running executable, or nothing. Both
// the swap and the script need to write there, so without it no update can
// succeed.
std::optional<std::string> unwritable_folder(const fs::path& download) {
    try {
        const platform::ReplacementFile probe(download); // removed again when dropped
    } catch (const std::exception& error) {
        return error.what();
    }
    return std::nullopt;
}

// Whether the file is still exactly what its download was checked against:
// it lay on the disk since, and this very file is what is moved into place.
bool still_as_downloaded(const fs::path& file, const net::DownloadExpectation& expect) {
    hashing::Md5 md5;
    hashing::Sha256 sha256;
    std::uint64_t size = 0;
    try {
        size = hashing::hash_file(file, {&md5, &sha256});
    } catch (const std::exception&) {
        return false;
    }
    const auto matches = [](const std::optional<std::string>& expected, const std::string& got) {
        return !expected || expected->empty() || text::iequals(*expected, got);
    };
    return matches(expect.md5, md5.hex_digest()) && matches(expect.sha256, sha256.hex_digest()) &&
           (!expect.size || *expect.size == size);
}

// The verified download takes the running executable's place and is
// started; when the running file cannot even be moved, the script copies
// the download over it after the exit instead. True when the launcher is
// being closed.
bool swap_in(const WorkerContext& context, const std::string& version) {
    const SelfUpdateHost& host = context.self_update;
    LauncherState& state = *context.state;
    const fs::path fresh = self_update_download(host);
    SwapOutcome outcome = SwapOutcome::refused;
    try {
        platform::make_runnable(fresh);
        outcome = swap_executable(fresh, host.current_exe, host.move_file);
    } catch (const std::exception& error) {
        std::error_code ignored;
        fs::remove(fresh, ignored);
        remember_failed(state, version);
        report_failed_swap(*context.port, version, error.what());
        return false;
    }
    if (outcome == SwapOutcome::refused) {
        // Something holds the running file open (a virus scanner, say); a
        // copy once the launcher has exited may still get through.
        write_script(host);
        host.start_script(self_update_script(host), script_environment(host));
        // Saved once the script runs, so a script that never started is not
        // also taken for a failed copy at the next start. The script's pause
        // leaves ample time.
        save_settings(state, [&](Json& settings) { settings[SELF_UPDATE_PENDING_KEY] = version; });
        context.port->destroy_window();
        return true;
    }
    try {
        host.start_program(host.current_exe);
    } catch (const std::exception&) {
        remember_failed(state, version);
        undo_swap(host.current_exe, host.move_file);
        throw;
    }
    context.port->destroy_window();
    return true;
}

} // namespace

AnnouncedUpdate announced_update(const defaults::LauncherConfig& config) {
    AnnouncedUpdate announced;
    const Json* update = member(config, "launcherUpdate");
    if (update == nullptr || documents::is_empty_value(*update)) {
        return announced;
    }
    if (!update->is_object()) {
        throw std::runtime_error(std::string("launcherUpdate must be a map, not ") +
                                 update->type_name());
    }
    announced.version = text_or(*update, "version", announced.version);
    announced.archive = text_or(*update, "archive", announced.archive);
    announced.md5 = text_or(*update, "md5", "");
    announced.urls = address_list(*update);
    return announced;
}

std::filesystem::path self_update_download(const SelfUpdateHost& host) {
    const fs::path folder = host.current_exe.parent_path();
#ifdef _WIN32
    return folder / SELF_UPDATE_DOWNLOAD;
#else
    return folder /
           platform::path_from_utf8(platform::path_to_utf8(host.current_exe.filename()) + "-new");
#endif
}

std::filesystem::path self_update_script(const SelfUpdateHost& host) {
    return host.temporary_folder() / SELF_UPDATE_SCRIPT;
}

std::string_view program_signature() {
#ifdef _WIN32
    return "MZ";
#else
    return "\x7F"
           "ELF";
#endif
}

bool is_program_for_this_system(const std::filesystem::path& file) {
    return begins_with(file, program_signature());
}

std::optional<std::string> program_problem(const std::filesystem::path& file,
                                           std::string_view signature) {
    if (!begins_with(file, signature)) {
        return "is not a program for this system";
    }
    if (signature != "MZ") {
        return std::nullopt;
    }
    try {
        if (const auto problem = pe_file_problem(file)) {
            return "is not a complete Windows program (" + *problem + ")";
        }
    } catch (const std::exception&) {
        return "cannot be read";
    }
    return std::nullopt;
}

bool _maybe_self_update(const WorkerContext& context) {
    const SelfUpdateHost& host = context.self_update;
    if (!host.packaged) {
        return false;
    }
    LauncherState& state = *context.state;
    UiPort& port = *context.port;
    remove_set_aside(host.current_exe);
    check_last_hand_over(context);
    const DocumentSnapshot documents = state.documents();
    const ConfigSnapshot config = documents.remote;
    const AnnouncedUpdate announced = announced_update(*config);
    if (version_tuple(announced.version) <= version_tuple(host.own_version) ||
        failed_before(state, announced.version)) {
        return false;
    }
    const net::UrlList urls =
        net::expand_file_urls(announced.archive, announced.urls, _mirrors(*config));
    // Without a published MD5 nothing could tell the real release from a
    // damaged or forged one, so such an announcement is ignored.
    if (urls.empty() || announced.md5.empty()) {
        return false;
    }
    // Continues at the next address within this attempt; nothing is kept
    // for a later start, which checks the announcement afresh.
    net::DownloadOptions options;
    options.expect.md5 = announced.md5;
    options.max_size = host.max_download_bytes;
    if (context.checks_signatures()) {
        // Only the executable the operator signed may replace this one; an
        // update the release does not list is not even offered.
        try {
            expect_signed_file(options.expect, documents.signed_release.get(), announced.archive);
        } catch (const release::ReleaseError& error) {
            port.set_detail({.kind = DetailKind::self_update_skipped, .reason = error.what()}, 0.0);
            return false;
        }
        options.redirects = context.redirects();
    }

    if (const auto why = unwritable_folder(self_update_download(host))) {
        remember_failed(state, announced.version);
        report_failed_swap(port, announced.version, *why);
        return false;
    }

    if (!state._auto_enabled()) {
        const ConfirmResult answer =
            port.confirm(review_request(announced.version, false), context.limits.review);
        _set_auto_update(state, port, answer.checked);
        if (!answer.ok) {
            port.set_detail({.kind = DetailKind::self_update_declined}, 0.0);
            return false;
        }
    }

    port.set_detail({.kind = DetailKind::updating_launcher, .name = announced.version}, 0.2);
    try {
        TransferRateDisplay rate(port);
        options.progress = [&port, &rate](std::uint64_t done, std::uint64_t total,
                                          const std::string& host_name) {
            show_download_progress(port, done, total, host_name);
            rate.update(done, total);
        };
        net::download_file(urls, self_update_download(host), options);
    } catch (const std::exception& error) {
        port.set_detail({.kind = DetailKind::self_update_skipped, .reason = error.what()}, 0.0);
        return false;
    }
    if (const auto problem = program_problem(self_update_download(host))) {
        std::error_code ignored;
        std::filesystem::remove(self_update_download(host), ignored);
        port.set_detail({.kind = DetailKind::self_update_bad_file,
                         .name = announced.archive,
                         .reason = *problem},
                        0.0);
        return false;
    }

    port.set_detail({.kind = DetailKind::installing_launcher, .name = announced.version}, 0.9);
    if (!still_as_downloaded(self_update_download(host), options.expect)) {
        std::error_code ignored;
        fs::remove(self_update_download(host), ignored);
        port.set_detail({.kind = DetailKind::self_update_changed, .name = announced.archive}, 0.0);
        return false;
    }
    return swap_in(context, announced.version);
}

} // namespace brenmoor::launcher
