#pragma once

#include "launcher/core/worker_context.h"
#include "shared/defaults.h"
#include "shared/net/net.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The launcher's own update: a newer release announced by the configuration
// is downloaded beside the running executable with MD5 verification, checked
// again and swapped in while the launcher runs; only when the running file
// cannot be moved does a small script copy it over once the launcher has
// exited. A swap that fails is told once and not tried again for that release.
namespace brenmoor::launcher {

// The new executable's name beside the running one on Windows.
inline constexpr const char* SELF_UPDATE_DOWNLOAD = "Brenmoor-Vantor-new.exe";
// The hand-over script's name in the temporary folder: a batch file for cmd
// on Windows, a shell script for sh elsewhere.
#ifdef _WIN32
inline constexpr const char* SELF_UPDATE_SCRIPT = "brenmoor_update.bat";
#else
inline constexpr const char* SELF_UPDATE_SCRIPT = "brenmoor_update.sh";
#endif

// Keys of settings.json. The release whose swap failed: it is not tried
// again, only a newer one is. The release handed to the script at exit: the
// next start tells from its own version whether the script replaced it.
inline constexpr const char* SELF_UPDATE_FAILED_KEY = "self_update_failed";
inline constexpr const char* SELF_UPDATE_PENDING_KEY = "self_update_pending";

// The configuration's `launcherUpdate` as the check reads it.
struct AnnouncedUpdate {
    std::string version = "0";
    std::string archive = std::string(defaults::DEFAULT_LAUNCHER_ARCHIVE);
    std::string md5; // "" when none is published
    net::UrlList urls;
};

// `launcherUpdate` read with its fallbacks for absent or empty values.
// Throws std::runtime_error for a value of the wrong type (a `version` that
// is not text, for instance): the start-up worker reports those.
AnnouncedUpdate announced_update(const defaults::LauncherConfig& config);

// Where the new executable is downloaded, in the running executable's own
// folder, so that the file checked is the file renamed into place and nobody
// sharing a temporary folder can swap it in between: SELF_UPDATE_DOWNLOAD on
// Windows; elsewhere the running executable's own name followed by "-new",
// since a native build is no ".exe".
std::filesystem::path self_update_download(const SelfUpdateHost& host);

// Where the hand-over script is written.
std::filesystem::path self_update_script(const SelfUpdateHost& host);

// The first bytes of a program this system starts: "MZ" on Windows, the ELF
// signature elsewhere.
std::string_view program_signature();

// Whether `file` begins with program_signature(). A release that matches its
// MD5 but is not a program here (a Windows .exe announced to a Linux build,
// or a page uploaded by mistake) must never replace the running launcher.
bool is_program_for_this_system(const std::filesystem::path& file);

// Why the downloaded file must not replace the running launcher, as the end
// of the player's message ("is not a program for this system"), or nothing
// when it may. Where programs begin with "MZ" (`signature`, this system's
// by default) they are PE files and must be complete ones: a release signed
// from an upload cut short matches its digest all the same.
std::optional<std::string> program_problem(const std::filesystem::path& file,
                                           std::string_view signature = program_signature());

// Runs on the start-up worker as its last step. True when the new launcher
// (or the hand-over script) has been started and the window is being
// destroyed; false when the launcher goes on unchanged (not packaged, no
// newer release, no published MD5, a release whose swap failed before,
// declined, the download failed or changed, or the swap failed, each shown
// as the player expects). Throws for failures the start-up worker reports
// (the script or the new launcher cannot be started, a configuration value
// of the wrong type).
bool _maybe_self_update(const WorkerContext& context);

} // namespace brenmoor::launcher
