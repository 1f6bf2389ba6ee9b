#pragma once

#include "launcher/core/reports.h"
#include "shared/text.h"
#include "shared/version.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The values of the update run and the launcher update that need no window:
// byte counts, version numbers, file kinds and the review's items.
namespace brenmoor::launcher {

// The byte count as the launcher shows it (text::format_bytes).
using text::format_bytes;

// Version numbers compare by the one rule in shared/version.h.
using version::version_tuple;
using version::VersionTriple;

// "Data" (any case, "\" or "/", trailing separator allowed) is patches;
// anything mentioning "addon" is addons; everything else, "." and "" too, is
// the client.
FileKind _file_kind(std::string_view destination);

// The status line that counts a kind.
StatusLine status_line(FileKind kind);

// `path` relative to `root` in the platform's separators, or the whole path
// when it does not lie inside `root`.
std::string _rel(const std::filesystem::path& root, const std::filesystem::path& path);

// One planned archive as the review sees it: its name, its review label and
// where its content lands.
struct PlannedOutput {
    std::string archive;
    FileKind kind = FileKind::client;
    std::vector<std::filesystem::path> outputs;
};

// The review's items: each planned output, as an install when it does not
// exist yet and as a modification when it does; each foreign patch file with
// its backup path; each pending realmlist file with the line it gets. Paths
// are relative to `root` where they lie inside it.
std::vector<ReviewItem> review_items(const std::filesystem::path& root,
                                     const std::vector<PlannedOutput>& plan,
                                     const std::vector<std::filesystem::path>& moved,
                                     const std::vector<std::filesystem::path>& realm_files,
                                     std::string_view realmlist_line);

} // namespace brenmoor::launcher
