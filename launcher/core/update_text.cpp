/*
 * Derives the update review's plain data: a destination's kind, the status line that counts it,
 * paths shown relative to the game root, and the review items. review_items() combines the rest.
 * Each item takes its kind from the plan and its paths from _rel(). Whether an output counts as
 * new or modified is decided by checking the disk at the moment the list is built.
 */
#include "launcher/core/update_text.h"

#include "shared/platform/encoding.h"
#include "shared/text.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace brenmoor::launcher {

FileKind _file_kind(std::string_view destination) {
    std::string normal(destination);
    std::replace(normal.begin(), normal.end(), '\\', '/');
    const std::string lowered = text::to_lower(normal);
    normal = std::string(text::trim(lowered));
    if (normal == "data" || normal == "data/") {
        return FileKind::patches;
    }
    if (normal.find("addon") != std::string::npos) {
        return FileKind::addons;
    }
    return FileKind::client;
}

StatusLine status_line(FileKind kind) {
    switch (kind) {
    case FileKind::patches:
        return StatusLine::patches;
    case FileKind::addons:
        return StatusLine::addons;
    case FileKind::client:
        // The client case breaks out to the return below, as would any value the switch does not
        // name.
        break;
    }
    return StatusLine::client;
}

std::string _rel(const std::filesystem::path& root, const std::filesystem::path& path) {
    // Lexical on purpose: the review lists paths that may not exist yet.
    const std::filesystem::path relative =
        path.lexically_normal().lexically_relative(root.lexically_normal());
    // An empty result (no lexical relation, e.g. different roots) or one beginning with ".." means
    // the path lies outside root, so the whole path is shown. Example: root C:/Game and
    // C:/Game/Data/x.mpq give Data\x.mpq on Windows.
    if (relative.empty() || *relative.begin() == "..") {
        return platform::path_to_utf8(path);
    }
    return platform::path_to_utf8(std::filesystem::path(relative).make_preferred());
}

namespace {

bool exists_now(const std::filesystem::path& path) {
    // An error such as denied access counts as not existing, so the item is listed as an install
    // rather than failing the review.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

std::vector<ReviewItem> review_items(const std::filesystem::path& root,
                                     const std::vector<PlannedOutput>& plan,
                                     const std::vector<std::filesystem::path>& moved,
                                     const std::vector<std::filesystem::path>& realm_files,
                                     std::string_view realmlist_line) {
    std::vector<ReviewItem> items;
    for (const PlannedOutput& entry : plan) {
        for (const auto& output : entry.outputs) {
            items.push_back({exists_now(output) ? ReviewChange::modify : ReviewChange::install,
                             entry.archive, _rel(root, output), entry.kind});
        }
    }
    for (const auto& file : moved) {
        // The backup path is built from the file name alone, so a moved file from any folder is
        // shown directly under Data/_brenmoor_backup.
        items.push_back({ReviewChange::move_out, _rel(root, file),
                         "Data/_brenmoor_backup/" + platform::path_to_utf8(file.filename()),
                         FileKind::client});
    }
    for (const auto& file : realm_files) {
        items.push_back({ReviewChange::realmlist, _rel(root, file), std::string(realmlist_line),
                         FileKind::client});
    }
    return items;
}

} // namespace brenmoor::launcher
