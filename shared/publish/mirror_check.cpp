#include "shared/publish/mirror_check.h"

#include "shared/net/net.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/publish/chunk_store.h"
#include "shared/publish/publisher.h"
#include "shared/text.h"

#include <algorithm>
#include <fstream>

namespace brenmoor::publisher {
namespace {

namespace fs = std::filesystem;
namespace kind = finding_kind;
using platform::path_to_utf8;

// How many differing names a stale md5.txt finding spells out before it
// only counts the rest; the line stays readable for a large release.
constexpr std::size_t MAX_NAMED_DIFFERENCES = 5;
// Chunk store blobs compared per index beyond the index itself: enough to
// tell a mirror that never synced the store, few enough for a quick check.
constexpr std::size_t SAMPLED_BLOBS_PER_INDEX = 8;

std::string without_trailing_slashes(std::string url) {
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url;
}

// The roots players' launchers fetch from, in their order, each once.
std::vector<std::string> site_roots(const ServerConfig& config) {
    LauncherConfig payload;
    try {
        payload = launcher_payload(config, {});
    } catch (const std::exception&) {
        payload = config; // check_release reports why; compare what is there
    }
    net::UrlList roots;
    const auto add = [&roots](const Json& value) {
        if (value.is_string()) {
            roots.push_back(without_trailing_slashes(value.get<std::string>()));
        }
    };
    add(payload.value("baseUrl", Json()));
    if (const auto mirrors = payload.find("mirrors");
        mirrors != payload.end() && mirrors->is_array()) {
        for (const Json& mirror : *mirrors) {
            add(mirror);
        }
    }
    roots = net::unique_urls(roots);
    std::erase_if(roots, [](const std::string& root) {
        return !text::starts_with_ignoring_case(root, "http://") &&
               !text::starts_with_ignoring_case(root, "https://");
    });
    return roots;
}

std::string read_part(const fs::path& file, std::uint64_t first, std::size_t length) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(length, '\0');
    in.seekg(static_cast<std::streamoff>(first));
    in.read(bytes.data(), static_cast<std::streamsize>(length));
    if (in.bad() || (in.fail() && !in.eof())) {
        throw std::runtime_error("Cannot read " + path_to_utf8(file));
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// What differs between two hash lists, by name, in the public folder's order.
std::string hash_list_differences(const hashing::HashList& local, const hashing::HashList& remote) {
    std::vector<std::string> differences;
    for (const auto& [name, entry] : local.items()) {
        const hashing::HashEntry* theirs = remote.find(name);
        if (theirs == nullptr) {
            differences.push_back(name + ": not listed on the mirror");
        } else if (theirs->md5 != entry.md5 || theirs->size != entry.size) {
            differences.push_back(name + ": another MD5 or size");
        }
    }
    for (const auto& [name, entry] : remote.items()) {
        if (local.find(name) == nullptr) {
            differences.push_back(name + ": listed only on the mirror");
        }
    }
    std::string text;
    for (std::size_t i = 0; i < differences.size() && i < MAX_NAMED_DIFFERENCES; ++i) {
        text += (i == 0 ? "" : "; ") + differences[i];
    }
    if (differences.size() > MAX_NAMED_DIFFERENCES) {
        text += "; and " + std::to_string(differences.size() - MAX_NAMED_DIFFERENCES) + " more";
    }
    return text.empty() ? "the same entries, in another order or form" : text;
}

// Why the mirror's copy of a document differs from the public folder's, or
// nothing when it says the same. JSON and hash lists are compared by what
// they say, so line ends and md5.txt's time stamp alone do not count.
std::optional<std::string> document_difference(std::string_view name, const std::string& local,
                                               const std::string& remote) {
    if (name.ends_with(".json")) {
        try {
            if (Json::parse(local) == Json::parse(remote)) {
                return std::nullopt;
            }
        } catch (const Json::exception&) {
            return "it is not the same JSON document";
        }
        return "another configuration";
    }
    if (name.ends_with("md5.txt")) {
        const hashing::HashList ours = hashing::parse_md5_txt(local);
        const hashing::HashList theirs = hashing::parse_md5_txt(remote);
        if (ours.items() == theirs.items()) {
            return std::nullopt;
        }
        return hash_list_differences(ours, theirs);
    }
    if (local == remote) {
        return std::nullopt;
    }
    return "other bytes";
}

class MirrorChecker {
public:
    MirrorChecker(fs::path folder, const MirrorCheckOptions& options, std::vector<Finding>& found)
        : _folder(std::move(folder)), _options(options), _found(found) {}

    void check(const std::string& root) {
        for (std::string_view document : MIRROR_DOCUMENTS) {
            check_document(root, document);
        }
        for (const auto& [name, entry] : local_hashes().items()) {
            if (!archive_name_problem(name)) {
                check_file(root, name);
            }
        }
        for (const std::string& blob : chunk_blobs()) {
            check_blob(root, blob);
        }
    }

private:
    const hashing::HashList& local_hashes() {
        if (!_hashes) {
            const fs::path file = _folder / "md5.txt";
            std::error_code error;
            _hashes = fs::is_regular_file(file, error)
                          ? hashing::parse_md5_txt(platform::read_whole_file(file))
                          : hashing::HashList();
        }
        return *_hashes;
    }

    // A sample of the chunk store the published release lists: its indexes
    // and a few lists and chunks of each.
    const std::vector<std::string>& chunk_blobs() {
        if (!_blobs) {
            _blobs.emplace();
            try {
                if (const auto bytes = detail::published_manifest(_folder)) {
                    *_blobs = detail::sample_blobs(_folder, release::parse_manifest(*bytes),
                                                   SAMPLED_BLOBS_PER_INDEX);
                }
            } catch (const std::exception&) {
                // No readable release: verify reports it, no store to compare.
            }
        }
        return *_blobs;
    }

    // A blob never changes once written: the mirror's copy is the same bytes
    // or a stale (or half-synced) store.
    void check_blob(const std::string& root, const std::string& path) {
        const fs::path local_file = _folder / platform::path_from_utf8(path);
        std::error_code error;
        if (!fs::is_regular_file(local_file, error)) {
            return; // missing here: check and verify report it
        }
        const std::string local = platform::read_whole_file(local_file);
        try {
            const net::BytesResponse remote =
                net::request_bytes({root + "/" + path}, _options.timeout);
            if (remote.bytes != local) {
                stale(root, path + " differs from the public folder's");
            }
        } catch (const net::NetError& failure) {
            unreachable(root, path, failure.what());
        }
    }

    void stale(const std::string& root, const std::string& what) {
        _found.push_back({Severity::error, std::string(kind::MIRROR_STALE),
                          "Mirror " + root + " is stale: " + what});
    }

    void unreachable(const std::string& root, const std::string& path, const std::string& why) {
        _found.push_back({Severity::error, std::string(kind::MIRROR_UNREACHABLE),
                          "Mirror " + root + " does not serve " + path + " (" + why +
                              "); players fall back "
                              "to the next address"});
    }

    void check_document(const std::string& root, std::string_view document) {
        const fs::path local_file = _folder / platform::path_from_utf8(document);
        std::error_code error;
        if (!fs::is_regular_file(local_file, error)) {
            return; // nothing published to compare with; verify reports it
        }
        const std::string path(document);
        std::string remote;
        try {
            remote = net::request_text({root + "/" + path}, _options.timeout).text;
        } catch (const std::exception& failure) {
            unreachable(root, path, failure.what());
            return;
        }
        const std::string local = platform::read_whole_file(local_file);
        if (const auto why = document_difference(document, local, remote)) {
            stale(root, path + " differs from the public folder's (" + *why + ")");
        }
    }

    // The file's size, then its first and last bytes, against the public
    // folder's copy at the same place below the root.
    void check_file(const std::string& root, const std::string& name) {
        const fs::path local = archive_source(_folder, name);
        std::error_code error;
        const std::uintmax_t size = fs::file_size(local, error);
        if (error) {
            return; // missing here: check and verify report it
        }
        // The same place below the root as below the public folder.
        const std::string path = (local.parent_path() == _folder ? "" : "launcher/") + name;
        const std::string url = root + "/" + path;
        // Never past the end: not every server trims a range that overshoots.
        const auto sample =
            static_cast<std::size_t>(std::min<std::uintmax_t>(_options.sample_bytes, size));
        try {
            const net::RangeResponse head = net::request_range(url, 0, sample, _options.timeout);
            if (head.total != size) {
                stale(root, path + " has " + std::to_string(head.total) + " bytes there, " +
                                std::to_string(size) + " in the public folder");
                return;
            }
            bool same = head.bytes == read_part(local, 0, sample);
            if (same && size > sample) {
                const std::uint64_t tail_start = size - sample;
                const net::RangeResponse tail =
                    net::request_range(url, tail_start, sample, _options.timeout);
                same = tail.bytes == read_part(local, tail_start, sample);
            }
            if (!same) {
                stale(root, path + " has other content than the public folder's (same size)");
            }
        } catch (const net::NetError& failure) {
            unreachable(root, path, failure.what());
        }
    }

    fs::path _folder;
    const MirrorCheckOptions& _options;
    std::vector<Finding>& _found;
    std::optional<hashing::HashList> _hashes;
    std::optional<std::vector<std::string>> _blobs;
};

} // namespace

std::vector<Finding> check_mirrors(const ServerConfig& config, const MirrorCheckOptions& options) {
    std::vector<Finding> found;
    const fs::path folder = public_dir(config);
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        return found; // check_release reports the missing folder
    }
    MirrorChecker checker(folder, options, found);
    for (const std::string& root : site_roots(config)) {
        checker.check(root);
    }
    return found;
}

} // namespace brenmoor::publisher
