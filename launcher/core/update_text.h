#pragma once

#include "shared/text.h"
#include "shared/ui/review_section.h"
#include "shared/version.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The texts of the update run and the launcher update that need no window:
// byte counts, version numbers, file kinds and the review's lines.
namespace brenmoor::launcher {

// The byte count as the launcher shows it (text::format_bytes).
using text::format_bytes;

// Version numbers compare by the one rule in shared/version.h.
using version::version_tuple;
using version::VersionTriple;

// What a FileEntry destination installs, for counting and review labels.
enum class FileKind { patches, addons, client };

// "Data" (any case, "\" or "/", trailing separator allowed) is patches;
// anything mentioning "addon" is addons; everything else, "." and "" too, is
// the client.
FileKind _file_kind(std::string_view destination);

// The status key ("patches", "addons", "client") and review label ("Patch",
// "Addon", "Client") of a kind.
std::string_view status_key(FileKind kind);
std::string_view review_label(FileKind kind);

// `path` relative to `root` in the platform's separators, or the whole path
// when it does not lie inside `root`.
std::string _rel(const std::filesystem::path& root, const std::filesystem::path& path);

// The line that tells the player an archive is downloaded whole after all:
// "{archive}: downloading the whole archive ({reason})".
std::string whole_archive_text(std::string_view archive, std::string_view reason);

// One planned archive as the review sees it: its name, its review label and
// where its content lands.
struct PlannedOutput {
    std::string archive;
    FileKind kind = FileKind::client;
    std::vector<std::filesystem::path> outputs;
};

// The four review sections in order: INSTALL (outputs that do not exist yet),
// MODIFY (outputs that exist now), DELETE / MOVE OUT OF DATA (foreign patch
// files) and REALMLIST (pending realmlist files with the line they get).
std::vector<ui::ReviewSection>
review_sections(const std::filesystem::path& root, const std::vector<PlannedOutput>& plan,
                const std::vector<std::filesystem::path>& moved,
                const std::vector<std::filesystem::path>& realm_files,
                std::string_view realmlist_line);

} // namespace brenmoor::launcher
