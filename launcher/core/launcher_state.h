#pragma once

#include "shared/defaults.h"
#include "shared/documents.h"
#include "shared/hashing.h"
#include "shared/net/net.h"
#include "shared/release/release.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The launcher's state shared between the UI thread and the background
// threads: the per-user settings, the configuration and hash list in force
// and the flags that govern Play and Repair. Background threads hold it
// through std::shared_ptr, never through the window, so it outlives both.
namespace brenmoor::launcher {

using documents::Json;

// settings.json in memory. One mutex guards the document and serialises the
// writes of its file, so two saves never interleave and every save writes one
// consistent copy.
class SettingsStore {
public:
    // Loads `path` over the defaults {wow_exe "", installed {}, auto_update
    // false}; keys of the file beyond those survive every save.
    explicit SettingsStore(std::filesystem::path path);

    const std::filesystem::path& path() const { return _path; }

    // A copy of the whole document.
    Json snapshot() const;

    // Runs `edit` on the document under the lock. Nothing is saved.
    void update(const std::function<void(Json&)>& edit);

    // Writes the whole document (save_json). Throws what save_json throws;
    // the document in memory is kept either way.
    void save() const;

    // The stored wow_exe as text; "" when absent or not text.
    std::string wow_exe() const;

    // The stored auto_update as a truth value; absent counts as false.
    bool auto_update() const;

    // The stored downloadLimitKiB: KiB a second, 0 (no limit) when absent or
    // not a whole number from 0 to MAX_DOWNLOAD_LIMIT_KIB.
    std::uint64_t download_limit_kib() const;

    // The stored language code ("de", "en" ...) as text; "" when absent or
    // not text (the system's language then).
    std::string language() const;

private:
    std::filesystem::path _path;
    mutable std::mutex _mutex;
    Json _document;
};

// The settings key of the player's download speed limit, in KiB a second.
inline constexpr const char* DOWNLOAD_LIMIT_KEY = "downloadLimitKiB";
// The largest limit taken: about 1 TiB a second, far past any line, and far
// from overflowing once turned into bytes.
inline constexpr std::uint64_t MAX_DOWNLOAD_LIMIT_KIB = std::uint64_t{1} << 30;

// The settings defaults every load lays the file over.
Json settings_fallback();

// Whether a JSON value counts as true: not null, false, 0, "", [] or {}.
bool truth_value(const Json& value);

// A flag that one thread sets once and others can wait on with a time limit
// (the realm monitor's stop signal).
class StopEvent {
public:
    void set();
    bool is_set() const;
    // Waits until set or until `limit` has passed; true when set.
    bool wait_for(std::chrono::milliseconds limit) const;

private:
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    bool _set = false;
};

// Keeps the process from ending in the middle of writing a file into the
// game folder. A worker holds a pass for each such write; at exit the main
// thread closes the gate, which waits for the passes out and holds every
// later enter() until the process has ended.
class WriteGate {
public:
    class Pass {
    public:
        explicit Pass(WriteGate* gate) : _gate(gate) {}
        Pass(Pass&& other) noexcept : _gate(other._gate) { other._gate = nullptr; }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        Pass& operator=(Pass&&) = delete;
        ~Pass();

    private:
        WriteGate* _gate;
    };

    // Blocks for good once the gate has been closed (the process is ending).
    Pass enter();

    // Runs `write_file` holding a pass: what each file written into the game
    // folder is wrapped in, so that the exit waits for that file alone.
    void write(const std::function<void()>& write_file);

    // Refuses new passes and waits until every pass out has been returned.
    void close_and_drain();

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    int _inside = 0;
    bool _closed = false;
};

using ConfigSnapshot = std::shared_ptr<const defaults::LauncherConfig>;
using HashSnapshot = std::shared_ptr<const hashing::HashList>;
// The verified release manifest in force; null when there is none.
using ReleaseSnapshot = std::shared_ptr<const release::Manifest>;

// The configuration, hash list and signed release in force, taken at once.
struct DocumentSnapshot {
    ConfigSnapshot remote;
    HashSnapshot hashes;
    ReleaseSnapshot signed_release;
};

class LauncherState {
public:
    // Loads the settings from `settings_path`; the configuration in force is
    // the built-in one and the hash list is empty.
    explicit LauncherState(std::filesystem::path settings_path);

    // --- configuration and hash list: immutable documents swapped whole ---
    // A reader takes one snapshot and uses it for its whole step.
    ConfigSnapshot remote() const;
    void set_remote(defaults::LauncherConfig config);
    HashSnapshot hashes() const;
    void set_hashes(hashing::HashList hashes);
    // With trusted keys built in: the signed release whose files may be
    // installed, the one that vouched for the configuration and hash list in
    // force. Swapped together with them, so a reader taking all three
    // between two swaps never mixes two releases.
    ReleaseSnapshot signed_release() const;
    DocumentSnapshot documents() const;
    void set_signed_documents(defaults::LauncherConfig config, hashing::HashList hashes,
                              std::optional<release::Manifest> manifest);

    // --- settings ---
    SettingsStore settings;

    // Whether wow_exe is set and names an existing path. Any thread.
    bool _wow_selected() const;

    // The stored auto_update as a truth value. Any thread.
    bool _auto_enabled() const;

    // Stores auto_update and saves the whole document at once. Throws when
    // the file cannot be written (the value stays stored in memory).
    void _set_auto_update(bool enabled);

    // --- downloads ---
    // Pause, cancel and the speed limit of the update run's downloads, shared
    // with the window's buttons. The limit starts as the stored one.
    const std::shared_ptr<net::TransferControl> transfers;

    // Stores downloadLimitKiB (clamped to MAX_DOWNLOAD_LIMIT_KIB), applies it
    // to the download running now and saves the whole document. Throws when
    // the file cannot be written (the limit stays stored and applied).
    void _set_download_limit(std::uint64_t kib);

    // --- flags ---
    std::atomic<bool> busy{false};
    std::atomic<bool> ready{false};
    std::atomic<bool> _force_repair{false};
    std::atomic<bool> _realm_seen{false};
    std::atomic<bool> _realm_started{false}; // one monitor per launcher
    StopEvent _realm_stop;

    // Claims `busy` if no one holds it: true for exactly one of any number of
    // racing callers. Whoever claimed it clears it at the end of its run.
    bool claim_busy();

    // Whether Play may be enabled: ready, not busy, and a game selected.
    bool play_enabled() const;

    // Whether Repair may be enabled: not busy and a game selected.
    bool repair_enabled() const;

    WriteGate game_writes;

private:
    mutable std::mutex _snapshot_mutex;
    ConfigSnapshot _remote;
    HashSnapshot _hashes;
    ReleaseSnapshot _release;
};

} // namespace brenmoor::launcher
