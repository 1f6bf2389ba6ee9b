// The release checks of the launcher on offer: the file publish would copy
// must be a whole Windows program, and a new one must carry a version that the
// launchers players run now take as newer, or none of them installs it.
#include "shared/hashing.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/publish/release_checks_parts.h"
#include "shared/text.h"
#include "shared/version.h"

namespace brenmoor::publisher::checks {
namespace {

namespace fs = std::filesystem;
namespace kind = finding_kind;
using platform::path_to_utf8;

// The launcher.json players get now, or nothing when none is published or it
// cannot be read (verify reports that).
std::optional<LauncherConfig> published_config(const fs::path& public_folder) {
    const fs::path file = public_folder / "launcher.json";
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        return std::nullopt;
    }
    try {
        return defaults::parse_launcher_config(platform::read_whole_file(file));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A new launcher goes out only to launchers whose own version is older than
// the announced one: publishing it under the published version number (or a
// lower one) reaches nobody who has that version.
void check_versions(const LauncherConfig& payload, const LauncherConfig& published,
                    bool executable_changes, Findings& found) {
    const std::string announced = text_member(member(payload, "launcherUpdate"), "version");
    const std::string before = text_member(member(published, "launcherUpdate"), "version");
    const bool update_newer = version::version_tuple(announced) > version::version_tuple(before);
    const bool update_older = version::version_tuple(announced) < version::version_tuple(before);
    if (executable_changes && !update_newer) {
        found.error(kind::LAUNCHER_VERSION,
                    "launcherUpdate.version \"" + announced +
                        "\" is not newer than the published \"" + before +
                        "\", so launchers that run " + before +
                        " never install the new executable. Raise launcherUpdate.version");
    } else if (update_older) {
        found.warning(kind::LAUNCHER_VERSION, "launcherUpdate.version goes back from \"" + before +
                                                  "\" to \"" + announced + "\"");
    }

    const std::string carried = text_member(payload, "launcherVersion");
    const std::string carried_before = text_member(published, "launcherVersion");
    const auto carried_triple = version::version_tuple(carried);
    const auto carried_before_triple = version::version_tuple(carried_before);
    if (executable_changes && carried_triple <= carried_before_triple) {
        found.warning(kind::LAUNCHER_VERSION,
                      "launcherVersion \"" + carried + "\" is not newer than the published \"" +
                          carried_before + "\" although a new launcher executable goes out");
    } else if (carried_triple < carried_before_triple) {
        found.warning(kind::LAUNCHER_VERSION, "launcherVersion goes back from \"" + carried_before +
                                                  "\" to \"" + carried + "\"");
    }
}

} // namespace

void check_launcher(const ServerConfig& config, const LauncherConfig& payload,
                    const fs::path& public_folder, Findings& found) {
    const Json& setting = member(config, "launcherExePath");
    const std::string written = setting.is_string() ? setting.get<std::string>() : "";
    const auto executable = existing_file(setting);
    if (!executable) {
        if (!text::trim(written).empty()) {
            found.warning(kind::LAUNCHER_EXE_MISSING,
                          "launcherExePath \"" + written +
                              "\" names no file, so publish offers no launcher update");
        }
        return;
    }
    if (!found.settled(*executable, "launcherExePath " + path_to_utf8(*executable))) {
        return;
    }
    try {
        if (const auto problem = launcher_exe_problem(*executable, *executable)) {
            found.error(kind::LAUNCHER_NOT_WINDOWS, *problem);
            return;
        }
        const auto published = published_config(public_folder);
        if (!published) {
            return; // a first release: no launcher out there to be newer than
        }
        const std::string published_md5 =
            text::to_lower(text::trim(text_member(member(*published, "launcherUpdate"), "md5")));
        const bool changes =
            published_md5.empty() || hashing::md5_file(*executable) != published_md5;
        check_versions(payload, *published, changes, found);
    } catch (const std::exception& error) {
        found.error(kind::LAUNCHER_NOT_WINDOWS, "launcherExePath " + path_to_utf8(*executable) +
                                                    " cannot be read: " + error.what());
    }
}

} // namespace brenmoor::publisher::checks
