/*
 * Sums what the planned archives still need to download: each archive's published size less the
 * bytes already kept for it, with archives of unknown size counted apart.
 */
#include "launcher/core/download_total.h"

#include "launcher/core/kept_downloads.h"

namespace brenmoor::launcher {

DownloadTotal planned_download_total(const std::vector<FileEntry>& plan,
                                     const hashing::HashList& hashes,
                                     const std::optional<std::filesystem::path>& kept_folder) {
    DownloadTotal total;
    for (const FileEntry& entry : plan) {
        ++total.archives;
        const std::optional<std::uint64_t> size = published_size(entry, hashes);
        // An archive with no published size still counts as planned but adds no bytes.
        if (!size) {
            ++total.unknown;
            continue;
        }
        std::uint64_t kept = 0;
        const auto md5 = published_md5(entry, hashes);
        if (md5 && kept_folder) {
            kept = kept_bytes(*kept_folder, entry.archive, *md5);
        }
        // A kept file longer than the archive is no start of it and is
        // dropped when the download begins.
        total.bytes += kept <= *size ? *size - kept : *size;
    }
    return total;
}

std::optional<DownloadTotal> review_total(const DownloadTotal& total) {
    if (total.archives == 0) {
        return std::nullopt;
    }
    return total;
}

} // namespace brenmoor::launcher
