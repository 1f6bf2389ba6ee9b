#include "launcher/core/update_text.h"

#include "shared/platform/encoding.h"
#include "shared/text.h"
#include "shared/ui/palette.h"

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

std::string_view status_key(FileKind kind) {
    switch (kind) {
    case FileKind::patches:
        return "patches";
    case FileKind::addons:
        return "addons";
    case FileKind::client:
        break;
    }
    return "client";
}

std::string_view review_label(FileKind kind) {
    switch (kind) {
    case FileKind::patches:
        return "Patch";
    case FileKind::addons:
        return "Addon";
    case FileKind::client:
        break;
    }
    return "Client";
}

std::string _rel(const std::filesystem::path& root, const std::filesystem::path& path) {
    // Lexical on purpose: the review lists paths that may not exist yet.
    const std::filesystem::path relative =
        path.lexically_normal().lexically_relative(root.lexically_normal());
    if (relative.empty() || *relative.begin() == "..") {
        return platform::path_to_utf8(path);
    }
    return platform::path_to_utf8(std::filesystem::path(relative).make_preferred());
}

namespace {

constexpr std::string_view ARROW = "  \xE2\x86\x92  "; // "  →  "

bool exists_now(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

std::vector<ui::ReviewSection>
review_sections(const std::filesystem::path& root, const std::vector<PlannedOutput>& plan,
                const std::vector<std::filesystem::path>& moved,
                const std::vector<std::filesystem::path>& realm_files,
                std::string_view realmlist_line) {
    ui::ReviewSection install{"INSTALL", std::string(ui::OK), {}};
    ui::ReviewSection modify{"MODIFY", std::string(ui::WARN), {}};
    ui::ReviewSection move_out{"DELETE / MOVE OUT OF DATA", std::string(ui::ERR), {}};
    ui::ReviewSection realmlist{"REALMLIST", std::string(ui::GOLD), {}};

    for (const PlannedOutput& entry : plan) {
        const std::string label(review_label(entry.kind));
        for (const auto& output : entry.outputs) {
            const std::string line = entry.archive + std::string(ARROW) + _rel(root, output);
            if (exists_now(output)) {
                modify.items.push_back(line + "  (" + label + ", existing file)");
            } else {
                install.items.push_back(line + "  (" + label + ", new)");
            }
        }
    }
    for (const auto& file : moved) {
        move_out.items.push_back(_rel(root, file) + std::string(ARROW) + "Data/_brenmoor_backup/" +
                                 platform::path_to_utf8(file.filename()));
    }
    for (const auto& file : realm_files) {
        realmlist.items.push_back(_rel(root, file) + std::string(ARROW) +
                                  std::string(realmlist_line));
    }
    return {std::move(install), std::move(modify), std::move(move_out), std::move(realmlist)};
}

std::string whole_archive_text(std::string_view archive, std::string_view reason) {
    return std::string(archive) + ": downloading the whole archive (" + std::string(reason) + ")";
}

} // namespace brenmoor::launcher
