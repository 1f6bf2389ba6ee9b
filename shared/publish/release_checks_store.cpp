// The release gate's look at the chunk store the published release lists.
#include "shared/publish/chunk_store.h"
#include "shared/publish/release_checks_parts.h"

namespace brenmoor::publisher::checks {

void check_chunk_store(const ServerConfig& config, const std::filesystem::path& public_folder,
                       Findings& found) {
    // Called only for what it throws: a chunk grace the configuration cannot give becomes an
    // error, and the look goes on to the store.
    try {
        (void)detail::chunk_grace(config);
    } catch (const PublishError& error) {
        found.error(finding_kind::CONFIG_INVALID,
                    std::string(error.what()) + "; publish refuses to run until it is");
    }
    std::optional<release::Manifest> published;
    try {
        if (const auto bytes = detail::published_manifest(public_folder)) {
            published = release::parse_manifest(*bytes);
        }
    } catch (const std::exception&) {
        return; // verify reports a release that cannot be read
    }
    // Nothing published means there is no listed store to look at.
    if (!published) {
        return;
    }
    // size_only: the pieces are read for their sizes only, and each problem found becomes its own
    // warning.
    for (const std::string& problem :
         detail::store_problems(public_folder, *published, detail::ChunkReading::size_only)) {
        found.warning(finding_kind::CHUNK_STORE,
                      problem + "; launchers fetch the whole archive instead (publish writes "
                                "missing pieces again; remove a damaged one first)");
    }
}

} // namespace brenmoor::publisher::checks
