// The chunk store a signed publish run keeps beside the archives.
#include "shared/chunks/chunks.h"
#include "shared/platform/encoding.h"
#include "shared/publish/publisher.h"
#include "shared/publish/release_checks.h"
#include "tests/support/sample_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <regex>
#include <set>

namespace brenmoor::publisher {
namespace {

using namespace std::chrono_literals;
using platform::path_to_utf8;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// A fixed publish time fed in through the release clock. Expiry and grace-period arithmetic then
// depends only on the tests' own `now += ...` steps.
const release::Clock::time_point PUBLISHED{std::chrono::sys_days(std::chrono::year(2026) / 10 / 2) +
                                           12h};

// Every blob file of the store, by its path in the public folder.
std::set<std::string> stored_blobs(const std::filesystem::path& site) {
    std::set<std::string> blobs;
    std::error_code absent;
    // A missing chunks folder (before the first run, or with the store turned off) gives an empty
    // set instead of an iterator error.
    if (!std::filesystem::is_directory(site / "chunks", absent)) {
        return blobs;
    }
    for (const auto& item : std::filesystem::recursive_directory_iterator(site / "chunks")) {
        const std::string relative = std::filesystem::relative(item.path(), site).generic_string();
        // Only paths that parse back to a digest count, so any other file under chunks/ is
        // ignored.
        if (chunks::digest_of_store_path(relative)) {
            blobs.insert(relative);
        }
    }
    return blobs;
}

std::string open_stored(const std::filesystem::path& site, const chunks::Digest& digest,
                        std::uint64_t size) {
    // `size` is the unpacked size taken from the manifest or index. The stored file is unpacked
    // and checked against both the digest and that size.
    return chunks::open_blob(read_file(site / chunks::store_path(digest)), digest, size);
}

// What a launcher rebuilds from the store: every entry's bytes, by name;
// and the blobs it read on the way into `used`.
std::map<std::string, std::string> rebuild(const std::filesystem::path& site,
                                           const release::Manifest& manifest,
                                           const std::string& archive,
                                           std::set<std::string>* used = nullptr) {
    // The signed manifest holds an index entry only for archives that got one; a null here fails
    // the test and yields no files.
    const release::SignedFile* signed_index = manifest.find_chunk_index(archive);
    EXPECT_NE(signed_index, nullptr) << archive;
    if (signed_index == nullptr) {
        return {};
    }
    // The signed SHA-256 of the index names the blob that holds it, which ties the whole store
    // back to the signature.
    const chunks::Digest index_digest = *chunks::digest_from_hex(signed_index->sha256);
    // Records the store path of every blob read, so a test can compare what a launcher needs with
    // what the store holds.
    const auto use = [&](const chunks::Digest& digest) {
        if (used) {
            used->insert(chunks::store_path(digest));
        }
    };
    use(index_digest);
    const chunks::ChunkIndex index =
        chunks::parse_index(open_stored(site, index_digest, signed_index->size));
    std::map<std::string, std::string> files;
    // What the index says a player downloads is what the store holds.
    const auto stored_size = [&](const chunks::Digest& digest) {
        return std::filesystem::file_size(site / chunks::store_path(digest));
    };
    // An entry's bytes are its direct chunks, followed by the chunks listed in each group's list
    // blob, all in order. A list is itself a stored blob and is counted as used.
    for (const chunks::IndexEntry& entry : index.entries) {
        std::vector<chunks::ChunkRef> pieces = entry.chunks;
        for (const chunks::ChunkGroup& group : entry.groups) {
            use(group.list);
            // The stored size the index declares for a list must equal the size of the blob on
            // disk.
            EXPECT_EQ(group.list_stored_size, stored_size(group.list));
            for (const chunks::ChunkRef& chunk :
                 chunks::parse_chunk_list(open_stored(site, group.list, group.list_size), group)) {
                pieces.push_back(chunk);
            }
        }
        std::string& bytes = files[entry.name];
        for (const chunks::ChunkRef& chunk : pieces) {
            use(chunk.digest);
            EXPECT_EQ(chunk.stored_size, stored_size(chunk.digest));
            bytes += open_stored(site, chunk.digest, chunk.size);
        }
        // Hashing the reassembled bytes against the entry's SHA-256 checks both the order and the
        // completeness of the pieces.
        EXPECT_EQ(chunks::digest_of(bytes), entry.sha256) << entry.name;
    }
    return files;
}

// Fixture with one real ZIP and one non-ZIP file under the public folder. The ZIP holds a
// directory, a 3 MiB MPQ stored uncompressed, a small text and an empty file. The fixture also
// saves a signing key and provides a clock the tests move.
class ChunkPublishTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(site);
        std::filesystem::create_directories(key_file.parent_path());
        key.save_private(key_file);
        config = default_server_config();
        config["publicFolder"] = path_to_utf8(site);
        config["logoPath"] = "";
        config["files"] = Json::array({{{"archive", "Patch-B.zip"}}, {{"archive", "Notes.zip"}}});
        config[SIGNING_KEY_KEY] = path_to_utf8(key_file);
        config[EXPIRY_DAYS_KEY] = 30;
        options.resource_dir = temp / "no-resources";
        // Every run reads the member `now`, which tests advance between runs to get later publish
        // times.
        options.release_clock = [this] { return now; };
        // Two hashing jobs by default; the thread test overrides this with 1 and 3.
        options.hash_jobs = 2;
        // 3 << 20 is 3,145,728 random bytes: incompressible content large enough to be cut into
        // many chunks.
        write_archive(testing::random_bytes(3 << 20, 1));
        // Not a ZIP archive: published as before, without an index.
        write_file(site / "Notes.zip", "plain notes");
    }

    // Keeps the MPQ content so tests can splice bytes into it and compare the rebuilt file against
    // it.
    void write_archive(const std::string& mpq) {
        mpq_bytes = mpq;
        testing::ZipBuilder()
            .directory("Data")
            .file("Data/patch-B.MPQ", mpq, testing::ZipBuilder::Method::stored)
            .file("Data/readme.txt", "small and compressible text\n")
            .file("Data/empty.txt", "")
            .write(site / "Patch-B.zip");
    }

    // Sets `dry_run` on every call, so a dry run never carries over into the next call. `result`
    // keeps the latest run's outcome.
    std::vector<std::string> publish_now(bool dry_run = false) {
        std::vector<std::string> lines;
        options.dry_run = dry_run;
        result = publish(
            config, [&](const std::string& line) { lines.push_back(line); }, options);
        return lines;
    }

    // The blobs the latest signed release needs for Patch-B.zip, found by rebuilding it.
    std::set<std::string> used_blobs() {
        std::set<std::string> used;
        rebuild(site, *result.release, "Patch-B.zip", &used);
        return used;
    }

    // Verifies the public folder against the fixture's public key at the current `now`.
    VerifyReport verify() {
        ReleaseCheck check;
        check.key = key.public_key();
        check.now = now;
        return verify_public_folder(site, {}, 1, check);
    }

    TempDir temp;
    std::filesystem::path site = temp / "public";
    std::filesystem::path key_file = temp / "keys" / "signing-key.pem";
    release::SigningKey key = release::SigningKey::generate();
    release::Clock::time_point now = PUBLISHED;
    ServerConfig config;
    PublishOptions options;
    PublishResult result;
    std::string mpq_bytes;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    return all;
}

// Only Patch-B.zip is a ZIP, so exactly one index is signed; Notes.zip gets a log line instead.
// The directory entry "Data/" is in the index too. Comparing stored blobs with used blobs proves
// that no stray blob was written.
TEST_F(ChunkPublishTest, ASignedRunStoresEveryEntryAndListsItsIndex) {
    const std::string log = joined(publish_now());
    ASSERT_TRUE(result.release);
    // Signed as the launcher reads it.
    const release::Manifest served = release::parse_manifest(read_file(site / "release.json"));
    EXPECT_EQ(served.chunk_indexes, result.release->chunk_indexes);
    ASSERT_EQ(served.chunk_indexes.size(), 1u) << log;
    EXPECT_NE(log.find("No chunk index for Notes.zip"), std::string::npos) << log;

    const auto files = rebuild(site, served, "Patch-B.zip");
    EXPECT_EQ(files.at("Data/patch-B.MPQ"), mpq_bytes);
    EXPECT_EQ(files.at("Data/readme.txt"), "small and compressible text\n");
    EXPECT_EQ(files.at("Data/empty.txt"), "");
    EXPECT_EQ(files.count("Data/"), 1u);
    EXPECT_EQ(stored_blobs(site), used_blobs()) << "every blob written is one the release uses";
    EXPECT_TRUE(verify().ok()) << joined(verify().problems);
}

TEST_F(ChunkPublishTest, TheStoreIsTheSameWhateverTheNumberOfThreads) {
    // Each chunk stored whole and once, the index byte for byte the same:
    // one thread cuts the MPQ alone, three cut segments of it side by side.
    const auto store_with = [&](unsigned jobs) {
        // The chunks folder is cleared before each run, so the store holds only what this job
        // count wrote and not blobs left by the other.
        std::filesystem::remove_all(site / "chunks");
        options.hash_jobs = jobs;
        publish_now();
        std::map<std::string, std::string> blobs;
        for (const std::string& blob : stored_blobs(site)) {
            blobs[blob] = read_file(site / blob);
        }
        return std::pair(blobs, result.release->chunk_indexes);
    };
    // The MPQ is random data, then 200,000 zero bytes, then more random data, about 3.3 MiB in
    // all. Segments cut by separate threads therefore meet varied content.
    write_archive(testing::random_bytes(3 << 20, 5) + std::string(200000, '\0') +
                  testing::random_bytes(100000, 6));
    const auto alone = store_with(1);
    EXPECT_EQ(store_with(3), alone);
    // More than 300 blobs, so the comparison covers a store of many chunks rather than a trivial
    // one.
    EXPECT_GT(alone.first.size(), 300u);
}

TEST_F(ChunkPublishTest, AChangedArchiveAddsOnlyItsNewChunks) {
    publish_now();
    const std::set<std::string> first = stored_blobs(site);
    // Inserting 15 bytes in the middle shifts every byte after it. Only a handful of blobs may be
    // new, which shows the cut points resynchronise after the insertion.
    const std::size_t middle = mpq_bytes.size() / 2;
    write_archive(mpq_bytes.substr(0, middle) + "a few new bytes" + mpq_bytes.substr(middle));
    // An hour later, so the second release gets a later publish time.
    now += 1h;
    const std::string log = joined(publish_now());
    const std::set<std::string> second = stored_blobs(site);
    // The chunks around the insertion, the list of its group and the index.
    EXPECT_LE(second.size() - first.size(), 6u) << log;
    EXPECT_GE(second.size() - first.size(), 3u) << log;
    // Every blob of the first release is still present after the second run.
    EXPECT_TRUE(std::includes(second.begin(), second.end(), first.begin(), first.end()));
    EXPECT_EQ(rebuild(site, *result.release, "Patch-B.zip").at("Data/patch-B.MPQ"), mpq_bytes);

    now += 1h;
    publish_now();
    // A third run over the identical archive must write no new blob.
    EXPECT_EQ(stored_blobs(site), second) << "an unchanged archive adds nothing";
}

TEST_F(ChunkPublishTest, ADryRunSaysWhatAPlayerDownloadsAndWritesNothing) {
    publish_now();
    const std::set<std::string> before = stored_blobs(site);
    const std::string manifest = read_file(site / "release.json");
    const std::size_t middle = mpq_bytes.size() / 2;
    write_archive(mpq_bytes.substr(0, middle) + testing::random_bytes(100000, 5) +
                  mpq_bytes.substr(middle));
    now += 1h;
    const std::vector<std::string> lines = publish_now(true);
    // The whole log line must match. The group captures the KiB a player would download, and 3.xx
    // MiB is the archive's full size, about 3.1 MiB after the insertion.
    const std::regex line(R"(Patch-B\.zip: (\d+) KiB of 3\.\d\d MiB)");
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& text) {
        return std::regex_match(text, line);
    });
    ASSERT_NE(found, lines.end()) << joined(lines);
    std::smatch match;
    std::regex_match(*found, match, line);
    // The 98 KiB inserted and a chunk or two around it, far from the whole.
    EXPECT_GE(std::stoi(match[1]), 98);
    EXPECT_LE(std::stoi(match[1]), 200);
    // The dry run leaves both the store and release.json byte for byte as they were.
    EXPECT_EQ(stored_blobs(site), before);
    EXPECT_EQ(read_file(site / "release.json"), manifest);
}

// A seven-day grace period, then three releases an hour apart, each with a different 1 MiB MPQ.
TEST_F(ChunkPublishTest, UnusedChunksStayForTheGracePeriodAndThenGo) {
    config[CHUNK_GRACE_KEY] = 7;
    publish_now();
    const std::set<std::string> first = used_blobs();
    write_archive(testing::random_bytes(1 << 20, 2));
    now += 1h;
    publish_now();
    const std::set<std::string> second = used_blobs();
    write_archive(testing::random_bytes(1 << 20, 3));
    now += 1h;
    publish_now();
    const std::set<std::string> third = used_blobs();

    // The first release's blobs are two releases old now: unused, but kept.
    std::set<std::string> first_only;
    std::set_difference(first.begin(), first.end(), second.begin(), second.end(),
                        std::inserter(first_only, first_only.end()));
    ASSERT_FALSE(first_only.empty());
    const std::set<std::string> stored = stored_blobs(site);
    EXPECT_TRUE(std::includes(stored.begin(), stored.end(), first.begin(), first.end()));

    // Eight days on, the same archive again: the first release's blobs go,
    // the previous release's stay (a launcher may have read it a minute ago).
    now += 8 * 24h;
    publish_now();
    const std::set<std::string> after = stored_blobs(site);
    for (const std::string& blob : first_only) {
        // A blob the third release reuses is still in use, so it is exempt from removal.
        if (!third.contains(blob)) {
            EXPECT_FALSE(after.contains(blob)) << blob;
        }
    }
    // The second release's blobs are also more than seven days unused by now, yet they stay. Blobs
    // of the release just replaced are kept whatever their age.
    EXPECT_TRUE(std::includes(after.begin(), after.end(), second.begin(), second.end()));
    EXPECT_TRUE(std::includes(after.begin(), after.end(), third.begin(), third.end()));

    // And eight days after that, the second release's blobs go too.
    now += 8 * 24h;
    publish_now();
    // At this run the release just replaced is the day-eight one, which used only the third
    // release's blobs. The second release's blobs, now past the grace period and no longer
    // protected, go.
    EXPECT_EQ(stored_blobs(site), third);
}

TEST_F(ChunkPublishTest, VerifyFindsAMissingAndADamagedChunk) {
    publish_now();
    ASSERT_TRUE(verify().ok()) << joined(verify().problems);
    const chunks::ChunkIndex index = chunks::parse_index(
        open_stored(site, *chunks::digest_from_hex(result.release->chunk_indexes[0].second.sha256),
                    result.release->chunk_indexes[0].second.size));
    const chunks::IndexEntry* readme = index.find("Data/readme.txt");
    ASSERT_NE(readme, nullptr);
    // The small readme fits in one direct chunk, so deleting that chunk's blob makes it
    // unreadable.
    ASSERT_EQ(readme->chunks.size(), 1u);
    const std::string readme_blob = chunks::store_path(readme->chunks[0].digest);
    const chunks::IndexEntry* mpq = index.find("Data/patch-B.MPQ");
    ASSERT_NE(mpq, nullptr);
    const std::string list_blob = chunks::store_path(mpq->groups[0].list);

    std::filesystem::remove(site / readme_blob);
    // compress_blob yields a well-formed blob whose content no longer matches its digest, so
    // verify must detect damage by content, not by format.
    write_file(site / list_blob, chunks::compress_blob("other bytes"));
    const VerifyReport report = verify();
    const std::string problems = joined(report.problems);
    EXPECT_NE(problems.find(readme_blob + " is missing"), std::string::npos) << problems;
    EXPECT_NE(problems.find(list_blob + " is damaged"), std::string::npos) << problems;

    // An index that no longer matches its archive.
    write_archive(mpq_bytes + "grown");
    EXPECT_NE(joined(verify().problems).find("not those of the archive"), std::string::npos);
}

TEST_F(ChunkPublishTest, TheReleaseGateWarnsAboutAGapInTheStore) {
    publish_now();
    const auto store_findings = [&] {
        std::string lines;
        // Store gaps from the release gate are warnings of kind CHUNK_STORE. A clean publish must
        // yield none.
        for (const Finding& finding : check_release(config)) {
            if (finding.kind == finding_kind::CHUNK_STORE) {
                EXPECT_EQ(finding.severity, Severity::warning);
                lines += finding.message + "\n";
            }
        }
        return lines;
    };
    EXPECT_EQ(store_findings(), "");

    const std::set<std::string> used = used_blobs();
    std::vector<std::string> chunk_blobs;
    for (const std::string& blob : used) {
        // Not the index: a chunk or a list, either will do.
        if (blob != chunks::store_path(
                        *chunks::digest_from_hex(result.release->chunk_indexes[0].second.sha256))) {
            chunk_blobs.push_back(blob);
        }
    }
    ASSERT_GE(chunk_blobs.size(), 2u);
    std::filesystem::remove(site / chunk_blobs[0]);
    // "short" is not even a well-formed blob, and it is reported as damaged rather than missing.
    write_file(site / chunk_blobs[1], "short");
    const std::string found = store_findings();
    EXPECT_NE(found.find(chunk_blobs[0] + " is missing"), std::string::npos) << found;
    EXPECT_NE(found.find(chunk_blobs[1] + " is damaged"), std::string::npos) << found;

    // A negative grace period is reported as an invalid configuration that names the setting.
    config[CHUNK_GRACE_KEY] = -1;
    const std::vector<Finding> findings = check_release(config);
    EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [](const Finding& finding) {
        return finding.kind == finding_kind::CONFIG_INVALID &&
               finding.message.find(CHUNK_GRACE_KEY) != std::string::npos;
    }));
}

TEST_F(ChunkPublishTest, ResigningKeepsTheIndexesAndTheStoreCanBeTurnedOff) {
    publish_now();
    const auto indexes = result.release->chunk_indexes;
    now += 1h;
    // Signing again an hour later keeps the signed chunk indexes exactly as they were.
    EXPECT_EQ(resign_release(config, {}, options).chunk_indexes, indexes);

    config[CHUNK_STORE_KEY] = false;
    now += 1h;
    publish_now();
    // With the store turned off the release lists no indexes. A string such as "yes" is refused,
    // so the setting must be a real boolean.
    EXPECT_TRUE(result.release->chunk_indexes.empty());
    config[CHUNK_STORE_KEY] = "yes";
    EXPECT_THROW(publish_now(), PublishError);
}

} // namespace
} // namespace brenmoor::publisher
