/*
 * Shared launcher state. SettingsStore keeps the settings document behind a mutex, StopEvent is a
 * flag with timed waits, and WriteGate counts writes in progress so they can be drained.
 * LauncherState publishes the remote configuration, hash list and signed release as immutable
 * shared_ptr snapshots swapped under one mutex. A reader keeps the snapshot it copied while later
 * sets replace it.
 */
#include "launcher/core/launcher_state.h"

#include "shared/platform/encoding.h"

#include <utility>

namespace brenmoor::launcher {

Json settings_fallback() {
    return Json{{"wow_exe", ""}, {"installed", Json::object()}, {"auto_update", false}};
}

bool truth_value(const Json& value) {
    if (value.is_object()) {
        // An object is true only when it has members; any other value is true unless
        // documents::is_empty_value calls it empty.
        return !value.empty();
    }
    return !documents::is_empty_value(value);
}

// --- SettingsStore -----------------------------------------------------------

SettingsStore::SettingsStore(std::filesystem::path path)
    : _path(std::move(path)), _document(documents::load_json(_path, settings_fallback())) {
}

Json SettingsStore::snapshot() const {
    std::lock_guard lock(_mutex);
    // The document is returned by value, so the caller reads it without the lock and later updates
    // do not touch it.
    return _document;
}

void SettingsStore::update(const std::function<void(Json&)>& edit) {
    std::lock_guard lock(_mutex);
    // The edit runs under the store's lock, so it must not call the store's other members.
    edit(_document);
}

void SettingsStore::save() const {
    // The lock is held through the write: the file then always ends up with
    // the document of the last save to finish, and no reader sees a document
    // that is newer than what some save is still writing out.
    std::lock_guard lock(_mutex);
    documents::save_json(_path, _document);
}

std::string SettingsStore::wow_exe() const {
    std::lock_guard lock(_mutex);
    const auto found = _document.find("wow_exe");
    return found != _document.end() && found->is_string() ? found->get<std::string>() : "";
}

std::string SettingsStore::language() const {
    std::lock_guard lock(_mutex);
    const auto found = _document.find("language");
    return found != _document.end() && found->is_string() ? found->get<std::string>() : "";
}

bool SettingsStore::auto_update() const {
    std::lock_guard lock(_mutex);
    const auto found = _document.find("auto_update");
    return found != _document.end() && truth_value(*found);
}

std::uint64_t SettingsStore::download_limit_kib() const {
    std::lock_guard lock(_mutex);
    const auto found = _document.find(DOWNLOAD_LIMIT_KEY);
    // A number read from the file that is whole and not negative is unsigned.
    if (found == _document.end() || !found->is_number_unsigned()) {
        return 0;
    }
    const std::uint64_t kib = found->get<std::uint64_t>();
    // A value that is negative, fractional or not a number reads as 0, and so does one above
    // MAX_DOWNLOAD_LIMIT_KIB, rather than being capped.
    return kib > MAX_DOWNLOAD_LIMIT_KIB ? 0 : kib;
}

// --- StopEvent ---------------------------------------------------------------

void StopEvent::set() {
    {
        std::lock_guard lock(_mutex);
        _set = true;
    }
    // The flag is set under the lock, so a waiter checking its predicate cannot miss it; notifying
    // after the lock is released spares the woken thread a wait.
    _changed.notify_all();
}

bool StopEvent::is_set() const {
    std::lock_guard lock(_mutex);
    return _set;
}

bool StopEvent::wait_for(std::chrono::milliseconds limit) const {
    std::unique_lock lock(_mutex);
    // True as soon as set is called, or at once when it already was; false when the limit passes
    // first.
    return _changed.wait_for(lock, limit, [this] { return _set; });
}

// --- WriteGate ---------------------------------------------------------------

WriteGate::Pass WriteGate::enter() {
    std::unique_lock lock(_mutex);
    // Writers wait here while the gate is closed; _inside counts those let through, for
    // close_and_drain to wait on.
    _changed.wait(lock, [this] { return !_closed; });
    ++_inside;
    return Pass(this);
}

void WriteGate::write(const std::function<void()>& write_file) {
    // The pass lives until this function returns, so the write stays counted even when write_file
    // throws.
    const Pass pass = enter();
    write_file();
}

WriteGate::Pass::~Pass() {
    if (_gate == nullptr) {
        return;
    }
    {
        std::lock_guard lock(_gate->_mutex);
        --_gate->_inside;
    }
    _gate->_changed.notify_all();
}

void WriteGate::close_and_drain() {
    std::unique_lock lock(_mutex);
    // Closing first keeps new writers out, then the wait lasts until every pass already handed out
    // is destroyed.
    _closed = true;
    _changed.wait(lock, [this] { return _inside == 0; });
}

// --- LauncherState -----------------------------------------------------------

LauncherState::LauncherState(std::filesystem::path settings_path)
    : settings(std::move(settings_path)), transfers(std::make_shared<net::TransferControl>()),
      _remote(
          std::make_shared<const defaults::LauncherConfig>(defaults::default_launcher_config())),
      _hashes(std::make_shared<const hashing::HashList>()) {
    // The stored limit is in KiB and is passed on multiplied by 1024: 512 becomes 524288.
    transfers->set_speed_limit(settings.download_limit_kib() * 1024);
}

ConfigSnapshot LauncherState::remote() const {
    std::lock_guard lock(_snapshot_mutex);
    return _remote;
}

void LauncherState::set_remote(defaults::LauncherConfig config) {
    // The snapshot is built before the lock is taken, so the lock covers only the pointer swap.
    auto fresh = std::make_shared<const defaults::LauncherConfig>(std::move(config));
    std::lock_guard lock(_snapshot_mutex);
    _remote = std::move(fresh);
}

HashSnapshot LauncherState::hashes() const {
    std::lock_guard lock(_snapshot_mutex);
    return _hashes;
}

void LauncherState::set_hashes(hashing::HashList hashes) {
    auto fresh = std::make_shared<const hashing::HashList>(std::move(hashes));
    std::lock_guard lock(_snapshot_mutex);
    _hashes = std::move(fresh);
}

ReleaseSnapshot LauncherState::signed_release() const {
    std::lock_guard lock(_snapshot_mutex);
    return _release;
}

DocumentSnapshot LauncherState::documents() const {
    std::lock_guard lock(_snapshot_mutex);
    // set_signed_documents replaces all three pointers under one lock, so this copy never holds
    // only part of such an update.
    return DocumentSnapshot{_remote, _hashes, _release};
}

void LauncherState::set_signed_documents(defaults::LauncherConfig config, hashing::HashList hashes,
                                         std::optional<release::Manifest> manifest) {
    auto remote = std::make_shared<const defaults::LauncherConfig>(std::move(config));
    auto list = std::make_shared<const hashing::HashList>(std::move(hashes));
    ReleaseSnapshot signed_release;
    // Without a manifest the release snapshot is replaced by an empty one, so no earlier release
    // remains.
    if (manifest) {
        signed_release = std::make_shared<const release::Manifest>(std::move(*manifest));
    }
    std::lock_guard lock(_snapshot_mutex);
    _remote = std::move(remote);
    _hashes = std::move(list);
    _release = std::move(signed_release);
}

bool LauncherState::_wow_selected() const {
    const std::string exe = settings.wow_exe();
    if (exe.empty()) {
        return false;
    }
    std::error_code error;
    // The error_code form makes a path that cannot be checked count as not selected instead of
    // throwing.
    return std::filesystem::exists(platform::path_from_utf8(exe), error);
}

bool LauncherState::_auto_enabled() const {
    return settings.auto_update();
}

void LauncherState::_set_auto_update(bool enabled) {
    settings.update([enabled](Json& document) { document["auto_update"] = enabled; });
    settings.save();
}

void LauncherState::_set_download_limit(std::uint64_t kib) {
    // The value is capped before it is stored, so the file and the transfer limit agree.
    kib = std::min(kib, MAX_DOWNLOAD_LIMIT_KIB);
    settings.update([kib](Json& document) { document[DOWNLOAD_LIMIT_KEY] = kib; });
    transfers->set_speed_limit(kib * 1024);
    settings.save();
}

bool LauncherState::claim_busy() {
    bool expected = false;
    // Only the caller that turns busy from false to true gets true; later claims fail until busy
    // is cleared.
    return busy.compare_exchange_strong(expected, true);
}

bool LauncherState::play_enabled() const {
    return ready.load() && !busy.load() && _wow_selected();
}

bool LauncherState::repair_enabled() const {
    return !busy.load() && _wow_selected();
}

} // namespace brenmoor::launcher
