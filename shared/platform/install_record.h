#pragma once

#include <filesystem>
#include <string_view>

// The record the Windows installer leaves in the user's list of installed
// apps, kept in step with the launcher that replaced itself since.
namespace brenmoor::platform {

// The installer's uninstall key under HKEY_CURRENT_USER. The installer
// script (packaging/windows/installer.nsi) writes the same key.
inline constexpr std::string_view INSTALL_RECORD_KEY =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brenmoor-Vantor";

// Sets the record's DisplayVersion to `version` when the record's
// InstallLocation is the folder of `executable`, so that the apps list shows
// the version that runs after a self-update. `key` is the record's key under
// HKEY_CURRENT_USER (tests use their own). Returns true when the record now
// names `version`. Elsewhere there is no such record (a package manager keeps
// its own), so nothing is done and false returned. Never throws: the record
// is only shown to the player, and no update may fail over it.
bool refresh_install_record(const std::filesystem::path& executable, std::string_view version,
                            std::string_view key = INSTALL_RECORD_KEY);

} // namespace brenmoor::platform
