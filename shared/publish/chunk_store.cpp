// The chunk store of a publish run: archives cut into chunks on every core,
// new blobs written once, old ones removed after a grace period, and the
// store checked blob by blob.
#include "shared/publish/chunk_store.h"

#include "shared/game/zip_reader.h"
#include "shared/hashing.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace brenmoor::publisher::detail {
namespace {

using chunks::ChunkRef;
using chunks::Digest;
using platform::path_from_utf8;
using platform::path_to_utf8;

// Used when the configuration gives no grace. chunk_grace turns it into 7 × 86400 = 604800
// seconds.
constexpr double DEFAULT_GRACE_DAYS = 7;
// The JSON record inside the store folder. It maps each unused blob's hex digest to the UTC time
// it was first found unused.
constexpr std::string_view UNUSED_RECORD = "unused.json";

// chunks::store_path gives a blob's path relative to the publish folder, so the blob file is that
// path under `folder`.
std::filesystem::path blob_file(const std::filesystem::path& folder, const Digest& digest) {
    return folder / path_from_utf8(chunks::store_path(digest));
}

// The same relative store path as text, used to name a blob in error messages and samples.
std::string blob_name(const Digest& digest) {
    return chunks::store_path(digest);
}

// The blobs of the store, written once each: a blob already there (from an
// earlier run, or from another worker of this one) is never written again.
class BlobWriter {
public:
    // With `write` false, nothing is written to disk, but sizes are still computed by compressing,
    // and blobs missing from the store are still counted as new.
    BlobWriter(std::filesystem::path folder, bool write)
        : _folder(std::move(folder)), _write(write) {}

    // The stored size of the blob holding `bytes` (whose SHA-256 is
    // `digest`), writing it first when the store lacks it.
    std::uint32_t put(const Digest& digest, std::string_view bytes) {
        {
            // The lock covers only the map lookup. Compressing and writing happen outside it, so
            // workers do not wait on one another's files.
            std::lock_guard lock(_mutex);
            if (const auto found = _sizes.find(digest); found != _sizes.end()) {
                return found->second;
            }
        }
        const std::filesystem::path file = blob_file(_folder, digest);
        std::error_code missing;
        // A blob file already on disk is taken by its size alone and not counted as new. That size
        // is what the index records for it.
        const std::uintmax_t existing = std::filesystem::file_size(file, missing);
        if (!missing) {
            remember(digest, static_cast<std::uint32_t>(existing), false);
            return static_cast<std::uint32_t>(existing);
        }
        // Two workers can both miss and both compress the same new blob. remember lets only the
        // first record it, count it and write it; the other returns the same size without writing.
        const std::string frame = chunks::compress_blob(bytes);
        const auto size = static_cast<std::uint32_t>(frame.size());
        if (remember(digest, size, true) && _write) {
            make_folder(file.parent_path());
            platform::ReplacementFile output(file);
            output.write(frame);
            output.commit(false);
        }
        // The compressed frame's size is returned even when nothing is written, so a dry run
        // reports the sizes a real run would store.
        return size;
    }

    std::uint64_t new_blobs() const { return _new_blobs; }
    std::uint64_t new_bytes() const { return _new_bytes; }

private:
    // The store's 256 folders are made once each, not asked after for every
    // one of the many thousand blobs that go into them.
    void make_folder(const std::filesystem::path& folder) {
        {
            std::lock_guard lock(_mutex);
            // The check runs under the lock, but creation runs outside it. Two threads may both
            // create the same folder, which create_directories tolerates when the folder already
            // exists.
            if (_folders.contains(folder)) {
                return;
            }
        }
        std::filesystem::create_directories(folder);
        std::lock_guard lock(_mutex);
        _folders.insert(folder);
    }

    // Whether this call is the first to record the blob as new.
    bool remember(const Digest& digest, std::uint32_t size, bool is_new) {
        std::lock_guard lock(_mutex);
        // emplace keeps the first size recorded for a digest. A repeat returns false, so the
        // new-blob counters grow once per digest.
        if (!_sizes.emplace(digest, size).second) {
            return false;
        }
        if (is_new) {
            ++_new_blobs;
            _new_bytes += size;
        }
        return true;
    }

    std::filesystem::path _folder;
    bool _write;
    std::mutex _mutex;
    // Digest to stored size, for every blob put during this run, whether written or found on disk.
    std::map<Digest, std::uint32_t> _sizes;
    std::set<std::filesystem::path> _folders;
    std::uint64_t _new_blobs = 0;
    std::uint64_t _new_bytes = 0;
};

// The blob's bytes as the store holds them. Throws ChunkError naming the
// blob when it is missing or does not hold what its name promises.
std::string read_blob(const std::filesystem::path& folder, const Digest& digest,
                      std::uint64_t size) {
    const std::filesystem::path file = blob_file(folder, digest);
    std::error_code missing;
    if (!std::filesystem::is_regular_file(file, missing)) {
        throw chunks::ChunkError(blob_name(digest) + " is missing");
    }
    try {
        return chunks::open_blob(platform::read_whole_file(file), digest, size);
    } catch (const chunks::ChunkError& error) {
        throw chunks::ChunkError(blob_name(digest) + " is damaged: " + error.what());
    }
}

// Throws ChunkError unless the chunk's blob is there with the size the index
// gives it.
void check_stored_size(const std::filesystem::path& folder, const ChunkRef& chunk) {
    std::error_code missing;
    // Only the file's size on disk is compared with the index's stored_size, without reading the
    // blob. ChunkReading::size_only uses this.
    const std::uintmax_t size =
        std::filesystem::file_size(blob_file(folder, chunk.digest), missing);
    if (missing) {
        throw chunks::ChunkError(blob_name(chunk.digest) + " is missing");
    }
    if (size != chunk.stored_size) {
        throw chunks::ChunkError(blob_name(chunk.digest) + " is damaged: it has " +
                                 std::to_string(size) + " bytes, the index says " +
                                 std::to_string(chunk.stored_size));
    }
}

// nullopt when the signed file's sha256 is not a valid hex digest.
std::optional<Digest> signed_digest(const release::SignedFile& file) {
    return chunks::digest_from_hex(file.sha256);
}

chunks::ChunkIndex read_index(const std::filesystem::path& folder,
                              const release::SignedFile& signed_index) {
    const std::optional<Digest> digest = signed_digest(signed_index);
    if (!digest) {
        throw chunks::ChunkError("an index is named by no digest");
    }
    // An index is itself a blob, stored under the SHA-256 the manifest signs and checked against
    // the signed size by read_blob.
    return chunks::parse_index(read_blob(folder, *digest, signed_index.size));
}

std::vector<ChunkRef> read_list(const std::filesystem::path& folder,
                                const chunks::ChunkGroup& group) {
    // A group's list is a blob as well; it is read with the list size the group gives and parsed
    // against that group.
    return chunks::parse_chunk_list(read_blob(folder, group.list, group.list_size), group);
}

// Calls `visit` with every blob the releases' indexes use. Throws
// ChunkError when one of their indexes or lists cannot be read.
void each_used_blob(const std::filesystem::path& folder, const release::Manifest& manifest,
                    const std::function<void(const Digest&)>& visit) {
    // One unreadable index or list throws out of the whole walk. collect_unused_blobs answers that
    // by removing nothing.
    for (const auto& [name, signed_index] : manifest.chunk_indexes) {
        const chunks::ChunkIndex index = read_index(folder, signed_index);
        // read_index has already thrown when the digest does not parse, so the dereference is
        // valid here. The index blob itself counts as used, and so does each group's list blob
        // next to the chunks it lists.
        visit(*signed_digest(signed_index));
        for (const chunks::IndexEntry& entry : index.entries) {
            for (const ChunkRef& chunk : entry.chunks) {
                visit(chunk.digest);
            }
            for (const chunks::ChunkGroup& group : entry.groups) {
                visit(group.list);
                for (const ChunkRef& chunk : read_list(folder, group)) {
                    visit(chunk.digest);
                }
            }
        }
    }
}

// "12.4 MiB", "1.02 GiB", "512 B": three significant digits.
std::string binary_size(std::uint64_t bytes) {
    // Units go up at 1000 rather than 1024, keeping at most three digits before the point.
    // Example: 1536000 bytes is 1500 KiB, which is at least 1000, so it becomes 1.4648 MiB and
    // prints as "1.46 MiB". TiB is the last unit.
    static constexpr const char* UNITS[] = {"KiB", "MiB", "GiB", "TiB"};
    // Below 1024 bytes, the exact count is shown with no decimals.
    if (bytes < 1024) {
        return std::to_string(bytes) + " B";
    }
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    while (value >= 1000.0 && unit + 1 < std::size(UNITS)) {
        value /= 1024.0;
        ++unit;
    }
    const int decimals = value < 10.0 ? 2 : value < 100.0 ? 1 : 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f %s", decimals, value, UNITS[unit]);
    return buffer;
}

// What a player holding the previous index's chunks lacks of the new one.
std::uint64_t download_size(const std::filesystem::path& folder, const StoredArchive& archive,
                            const chunks::ChunkIndex& previous) {
    // `held` holds every chunk digest the previous index reaches, directly or through its group
    // lists. `held_groups` holds the keys of its groups.
    std::set<Digest> held;
    std::set<Digest> held_groups;
    for (const chunks::IndexEntry& entry : previous.entries) {
        for (const ChunkRef& chunk : entry.chunks) {
            held.insert(chunk.digest);
        }
        for (const chunks::ChunkGroup& group : entry.groups) {
            held_groups.insert(group.key);
            for (const ChunkRef& chunk : read_list(folder, group)) {
                held.insert(chunk.digest);
            }
        }
    }
    // The new index blob is always counted, since every launcher fetches it.
    std::uint64_t bytes = archive.index_stored_size;
    for (const chunks::IndexEntry& entry : archive.index.entries) {
        for (const chunks::ChunkGroup& group : entry.groups) {
            // A group whose key the previous index already had is counted as held. Otherwise its
            // list blob must be fetched.
            bytes += held_groups.contains(group.key) ? 0 : group.list_stored_size;
        }
    }
    // archive.chunks lists every chunk of the archive in entry order, repeats included. Example:
    // chunks A, B, A with A already held counts only B's stored size.
    for (const ChunkRef& chunk : archive.chunks) {
        // A chunk is fetched once, however often the archive repeats it.
        if (held.insert(chunk.digest).second) {
            bytes += chunk.stored_size;
        }
    }
    return bytes;
}

release::Clock::time_point parse_time(const Json& value) {
    return release::parse_utc_time(value.get<std::string>());
}

} // namespace

StoredArchive store_archive(const std::filesystem::path& folder,
                            const std::filesystem::path& source, const std::string& name,
                            unsigned jobs, bool write) {
    // Entries are read in the archive's own order, which is also the order of the index's entries.
    game::ZipReader reader(source);
    BlobWriter writer(folder, write);
    StoredArchive stored;
    stored.name = name;
    stored.archive_size = reader.archive_size();

    // One archive entry: its whole SHA-256, plus the position (first, count) of its chunks within
    // stored.chunks. The index entries are built from these once every chunk is known.
    struct Cut {
        std::string name;
        Digest sha256;
        std::size_t first = 0;
        std::size_t count = 0;
    };
    std::vector<Cut> cuts;
    // A large entry is cut, hashed and compressed on every core; blobs land
    // in the store in whatever order the threads finish them, which a
    // content-addressed store does not mind.
    chunks::ParallelChunker chunker(
        std::max(1u, jobs),
        [&](const ChunkRef& chunk, std::span<const unsigned char> bytes) {
            // Called from the chunker's worker threads; BlobWriter's mutex makes concurrent put
            // calls consistent. The blob's stored size is returned to the chunker.
            return writer.put(chunk.digest,
                              {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        },
        true);
    // Each entry is streamed through the chunker and closed with finish, so each Cut covers
    // exactly the chunks returned for that entry.
    for (const game::ZipEntry& entry : reader.entries()) {
        reader.read_entry(entry, [&](std::string_view bytes) {
            chunker.write({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
        });
        chunks::ParallelChunker::Result cut = chunker.finish();
        // `first` is the size of stored.chunks before this entry's chunks are appended, so the
        // entry's chunks start at that position.
        cuts.push_back({entry.name, cut.sha256, stored.chunks.size(), cut.chunks.size()});
        stored.chunks.insert(stored.chunks.end(), cut.chunks.begin(), cut.chunks.end());
    }

    // Chunk lists that make_entry stores go through the same writer, so they are deduplicated and
    // counted like chunks.
    const auto store_list = [&](std::string_view list) {
        return writer.put(chunks::digest_of(list), list);
    };
    for (Cut& cut : cuts) {
        // Spans are taken only after every entry is cut, because the insert into stored.chunks can
        // reallocate it and would leave earlier pointers dangling.
        const std::span<const ChunkRef> run(stored.chunks.data() + cut.first, cut.count);
        stored.index.entries.push_back(
            chunks::make_entry(std::move(cut.name), cut.sha256, run, store_list));
    }
    const std::string bytes = chunks::index_bytes(stored.index);
    stored.signed_index = release::describe_bytes(bytes);
    // The index last: a store that lists an index holds all it names.
    stored.index_stored_size = writer.put(chunks::digest_of(bytes), bytes);
    // The counts cover chunks, lists and the index alike.
    stored.new_blobs = writer.new_blobs();
    stored.new_bytes = writer.new_bytes();
    return stored;
}

std::string download_line(const std::filesystem::path& folder, const StoredArchive& archive,
                          const std::optional<release::Manifest>& previous) {
    // Without a usable previous index, the line counts the whole archive. min keeps the line from
    // ever claiming more than the archive's size.
    std::uint64_t bytes = archive.archive_size;
    const release::SignedFile* previous_index =
        previous ? previous->find_chunk_index(archive.name) : nullptr;
    if (previous_index != nullptr) {
        try {
            bytes = std::min(bytes,
                             download_size(folder, archive, read_index(folder, *previous_index)));
        } catch (const chunks::ChunkError&) {
            // The previous index is gone or damaged: launchers fetch the
            // whole archive, as the line then says.
        }
    }
    // Example line: "data.zip: 12.4 MiB of 1.02 GiB".
    return archive.name + ": " + binary_size(bytes) + " of " + binary_size(archive.archive_size);
}

std::chrono::seconds chunk_grace(const ServerConfig& config) {
    const auto found = config.find(CHUNK_GRACE_KEY);
    // A missing or null key gives the default of 7 days.
    if (found == config.end() || found->is_null()) {
        return std::chrono::seconds(std::llround(DEFAULT_GRACE_DAYS * 86400));
    }
    // Anything that is not a number, or lies outside 0 to MAX_EXPIRY_DAYS, fails the publish. Zero
    // is allowed and removes a blob on the first run it is found unused.
    if (!found->is_number() || found->get<double>() < 0 || found->get<double>() > MAX_EXPIRY_DAYS) {
        throw PublishError(std::string("The server configuration's \"") + CHUNK_GRACE_KEY +
                           "\" must be a number of days from 0 to " +
                           std::to_string(MAX_EXPIRY_DAYS) + ", not " + found->dump());
    }
    // Days are turned into seconds and rounded; for example, 1.5 days gives 129600 seconds.
    return std::chrono::seconds(std::llround(found->get<double>() * 86400));
}

void collect_unused_blobs(const std::filesystem::path& folder, const release::Manifest& current,
                          const std::optional<release::Manifest>& previous,
                          std::chrono::seconds grace, release::Clock::time_point now,
                          const Say& say) {
    const std::filesystem::path store = folder / path_from_utf8(chunks::STORE_FOLDER);
    std::error_code absent;
    // Without a store folder there is nothing to collect, and no record is written.
    if (!std::filesystem::is_directory(store, absent)) {
        return;
    }
    std::set<Digest> used;
    try {
        const auto keep = [&](const Digest& digest) { used.insert(digest); };
        each_used_blob(folder, current, keep);
        // Blobs named by the previous manifest also count as used, so nothing it names is removed.
        if (previous) {
            each_used_blob(folder, *previous, keep);
        }
    } catch (const chunks::ChunkError& error) {
        // A partial used set would make live blobs look unused, so on any read failure nothing is
        // removed and the record is left as it was.
        say(std::string("Kept every stored piece: ") + error.what());
        return;
    }

    const std::filesystem::path record_file = store / path_from_utf8(UNUSED_RECORD);
    // A missing record is read as an empty object.
    const Json record = documents::load_json(record_file, Json::object());
    Json unused = Json::object();
    // The time of this run, floored to whole seconds. It is written for blobs first found unused
    // now.
    const std::string stamp =
        release::format_utc_time(std::chrono::floor<std::chrono::seconds>(now));
    std::uint64_t removed = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(store)) {
        // The path is taken relative to `folder`, not to the store, because store paths are formed
        // relative to the publish folder. Anything that does not parse as a blob's store path is
        // skipped.
        std::string relative = path_to_utf8(std::filesystem::relative(item.path(), folder));
        // Windows separators are turned into '/' so the path has the form store_path produces.
        std::replace(relative.begin(), relative.end(), '\\', '/');
        const std::optional<Digest> digest = chunks::digest_of_store_path(relative);
        if (!digest || used.contains(*digest)) {
            continue;
        }
        const std::string hex = chunks::to_hex(*digest);
        const auto since = record.find(hex);
        // A blob not yet in the record, or whose date is not a string or fails to parse, starts
        // its grace at this run.
        release::Clock::time_point unused_since = now;
        try {
            if (since != record.end() && since->is_string()) {
                unused_since = parse_time(*since);
            }
        } catch (const release::ReleaseError&) {
            // A damaged date starts the grace period anew.
        }
        // Example: with a 7-day grace, a blob recorded 8 days ago is removed. A failed removal is
        // not counted, and the blob drops out of the new record, so its grace starts anew on the
        // next run.
        if (now - unused_since >= grace) {
            std::error_code ignored;
            removed += std::filesystem::remove(item.path(), ignored) ? 1 : 0;
            continue;
        }
        // `since` is dereferenced only when a date was parsed, because only then does unused_since
        // differ from now. The stored text is kept unchanged.
        unused[hex] = unused_since == now ? stamp : since->get<std::string>();
    }
    // The record is rewritten on every run, so used and removed blobs drop out of it. A blob that
    // becomes used again loses its date.
    platform::write_file_atomically(record_file, documents::format_json(unused) + "\n");
    // Nothing is said when no blob was removed and none is waiting.
    if (removed > 0 || !unused.empty()) {
        say("Chunk store: removed " + std::to_string(removed) + " unused pieces, " +
            std::to_string(unused.size()) + " more unused and kept for the grace period");
    }
}

std::vector<std::string> store_problems(const std::filesystem::path& folder,
                                        const release::Manifest& manifest, ChunkReading reading) {
    // Every fault is collected rather than stopping at the first. Each message is prefixed with
    // the archive whose index it concerns.
    std::vector<std::string> problems;
    for (const auto& [name, signed_index] : manifest.chunk_indexes) {
        const auto problem = [&](const std::string& what) {
            problems.push_back("Chunk index of " + name + ": " + what);
        };
        chunks::ChunkIndex index;
        try {
            index = read_index(folder, signed_index);
        } catch (const chunks::ChunkError& error) {
            problem(error.what());
            continue;
        }
        try {
            // Entry names and sizes are compared pair by pair, in order, with the archive that
            // archive_source finds for this name.
            game::ZipReader reader(archive_source(folder, name));
            const std::vector<game::ZipEntry> entries = reader.entries();
            bool same = entries.size() == index.entries.size();
            for (std::size_t i = 0; same && i < entries.size(); ++i) {
                same = entries[i].name == index.entries[i].name &&
                       entries[i].size == index.entries[i].size;
            }
            if (!same) {
                problem("its entries are not those of the archive");
            }
        } catch (const std::exception& error) {
            problem(std::string("the archive cannot be compared: ") + error.what());
        }
        for (const chunks::IndexEntry& entry : index.entries) {
            // Every fault of the entry is named, not only its first.
            std::vector<ChunkRef> pieces = entry.chunks;
            bool whole_list = true;
            for (const chunks::ChunkGroup& group : entry.groups) {
                try {
                    const std::vector<ChunkRef> listed = read_list(folder, group);
                    pieces.insert(pieces.end(), listed.begin(), listed.end());
                } catch (const chunks::ChunkError& error) {
                    problem(entry.name + ": " + error.what());
                    whole_list = false;
                }
            }
            hashing::Sha256 whole;
            // After an unreadable list or blob the hash is incomplete, so the content comparison
            // is skipped rather than reporting a second, misleading fault.
            bool all_read = whole_list;
            for (const ChunkRef& chunk : pieces) {
                try {
                    // Only file sizes are compared here; no blob is read and no hash is built.
                    if (reading == ChunkReading::size_only) {
                        check_stored_size(folder, chunk);
                        continue;
                    }
                    // read_blob is given the chunk's uncompressed size, whereas check_stored_size
                    // uses the stored (compressed) size.
                    const std::string bytes = read_blob(folder, chunk.digest, chunk.size);
                    whole.update(bytes.data(), bytes.size());
                } catch (const chunks::ChunkError& error) {
                    problem(entry.name + ": " + error.what());
                    all_read = false;
                }
            }
            if (reading == ChunkReading::every_byte && all_read &&
                *chunks::digest_from_hex(whole.hex_digest()) != entry.sha256) {
                problem("the pieces of " + entry.name + " do not make up its content");
            }
        }
    }
    return problems;
}

// For each readable index, returns the index blob's name plus up to `per_index` more names.
// Entries are walked in order, taking each one's first and last chunk and its first and last group
// list until the limit is reached. Example: with per_index 3 and a first entry holding chunks and
// groups, its first chunk, last chunk and first list are taken. An entry with a single chunk gives
// that chunk's name twice.
std::vector<std::string> sample_blobs(const std::filesystem::path& folder,
                                      const release::Manifest& manifest, std::size_t per_index) {
    std::vector<std::string> sample;
    for (const auto& [name, signed_index] : manifest.chunk_indexes) {
        chunks::ChunkIndex index;
        try {
            index = read_index(folder, signed_index);
        } catch (const chunks::ChunkError&) {
            continue; // verify and the release gate report it
        }
        sample.push_back(blob_name(*signed_digest(signed_index)));
        std::size_t taken = 0;
        const auto take = [&](const Digest& digest) {
            if (taken < per_index) {
                sample.push_back(blob_name(digest));
                ++taken;
            }
        };
        for (const chunks::IndexEntry& entry : index.entries) {
            if (!entry.chunks.empty()) {
                take(entry.chunks.front().digest);
                take(entry.chunks.back().digest);
            }
            if (!entry.groups.empty()) {
                take(entry.groups.front().list);
                take(entry.groups.back().list);
            }
        }
    }
    return sample;
}

} // namespace brenmoor::publisher::detail
