/*
 * Names, measures and prunes the cache's kept downloads. Each one is "{md5}-{archive}", with
 * ".part" appended while it is partial, and kept_download_path builds every such path through
 * archive_target. kept_bytes and prune_kept_downloads catch UnsafeArchiveName, so a bad name
 * counts as nothing kept. take_up_finished_download renames a finished file back to its partial
 * name, so the next download checks it instead of fetching it anew.
 */
#include "launcher/core/kept_downloads.h"

#include "launcher/core/archive_target.h"

#include <algorithm>
#include <set>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;

bool is_md5_digest(std::string_view md5) {
    return md5.size() == 32 && std::all_of(md5.begin(), md5.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

} // namespace

fs::path kept_downloads_folder(const fs::path& cache_folder) {
    return cache_folder / KEPT_DOWNLOADS_FOLDER;
}

std::optional<fs::path> kept_download_path(const fs::path& folder, std::string_view archive,
                                           std::string_view md5) {
    // The archive name is checked on its own: a separator in it must be
    // refused as such, not hidden behind the digest prefix.
    archive_target(folder, archive);
    if (!is_md5_digest(md5)) {
        return std::nullopt;
    }
    return archive_target(folder, std::string(md5) + "-" + std::string(archive));
}

fs::path partial_path(const fs::path& download) {
    fs::path partial = download;
    partial += ".part";
    return partial;
}

void take_up_finished_download(const fs::path& download) {
    std::error_code error;
    const fs::path partial = partial_path(download);
    // An existing partial file is left as it is, so the finished file never replaces it.
    if (fs::is_regular_file(download, error) && !fs::exists(partial, error)) {
        fs::rename(download, partial, error); // when it fails, the download starts afresh
    }
}

std::uint64_t kept_bytes(const fs::path& folder, std::string_view archive, std::string_view md5) {
    try {
        const auto download = kept_download_path(folder, archive, md5);
        if (!download) {
            return 0;
        }
        // The partial file is looked at first, so when both exist its size is the one reported.
        for (const fs::path& file : {partial_path(*download), *download}) {
            std::error_code error;
            const std::uintmax_t size = fs::file_size(file, error);
            if (!error) {
                return static_cast<std::uint64_t>(size);
            }
        }
        return 0;
    } catch (const UnsafeArchiveName&) {
        return 0;
    }
}

void prune_kept_downloads(const fs::path& folder, const std::vector<PublishedArchive>& published) {
    std::set<fs::path> wanted;
    for (const auto& [archive, md5] : published) {
        try {
            if (const auto download = kept_download_path(folder, archive, md5)) {
                // Both names of each wanted archive are kept, so a finished but unpacked download
                // and a partial one both survive.
                wanted.insert(download->filename());
                wanted.insert(partial_path(*download).filename());
            }
        } catch (const UnsafeArchiveName&) {
            // Never downloaded, so never kept.
        }
    }
    std::error_code error;
    // A folder that cannot be read, or a failed step, ends the loop quietly; whatever is left
    // waits for the next run.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!wanted.contains(it->path().filename())) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

} // namespace brenmoor::launcher
