/*
 * Tests the cache of downloads kept between attempts: files named by digest and archive, pruned to
 * what is published now, and a finished download renamed back to partial. Also tests the download
 * totals shown before updating, which subtract the bytes already kept.
 */
#include "launcher/core/archive_target.h"
#include "launcher/core/download_total.h"
#include "launcher/core/kept_downloads.h"
#include "launcher/core/update_text.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;

// Two well-formed digests of 32 hex digits, used to tell releases of one archive apart.
const std::string MD5_A = "0123456789abcdef0123456789abcdef";
const std::string MD5_B = "fedcba9876543210fedcba9876543210";

TEST(KeptDownloads, NamedByDigestAndArchiveOnlyForRealDigestsAndPlainNames) {
    const fs::path folder = kept_downloads_folder("cache");
    EXPECT_EQ(folder, fs::path("cache") / "downloads");
    EXPECT_EQ(kept_download_path(folder, "Patch-J.zip", MD5_A), folder / (MD5_A + "-Patch-J.zip"));
    EXPECT_EQ(partial_path(folder / "x.zip"), folder / "x.zip.part");
    // Anything but 32 hex digits gives no path, a path-like digest included, whereas an unsafe
    // archive name throws.
    for (const char* md5 : {"", "abc", "0123456789abcdef0123456789abcdeg", "../../etc/passwd"}) {
        EXPECT_EQ(kept_download_path(folder, "Patch-J.zip", md5), std::nullopt) << md5;
    }
    EXPECT_THROW(kept_download_path(folder, "../Patch-J.zip", MD5_A), UnsafeArchiveName);
}

TEST(KeptDownloads, PruneKeepsOnlyDownloadsOfWhatIsPublishedNow) {
    testing::TempDir temp;
    const fs::path folder = temp / "downloads";
    // These match a published archive and its current digest, one partial and one finished, so
    // both must survive.
    const std::vector<std::string> kept = {
        MD5_A + "-Patch-J.zip.part", // published with this MD5, partial
        MD5_A + "-Client.zip",       // published, finished but never unpacked
    };
    const std::vector<std::string> dropped = {
        MD5_B + "-Patch-J.zip.part", // an older release of a published archive
        MD5_A + "-Retired.zip.part", // no longer published
        "stray.tmp",
    };
    for (const auto& name : kept) {
        testing::write_file(folder / name, "x");
    }
    for (const auto& name : dropped) {
        testing::write_file(folder / name, "x");
    }

    // The unsafe "../x" entry among the published pairs does not stop the pruning.
    prune_kept_downloads(folder, {{"Patch-J.zip", MD5_A}, {"Client.zip", MD5_A}, {"../x", MD5_A}});

    for (const auto& name : kept) {
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    }
    for (const auto& name : dropped) {
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    }
    // A missing folder is no error.
    prune_kept_downloads(temp / "missing", {}); // no folder yet: nothing to do
}

TEST(KeptDownloads, AFinishedDownloadIsTakenUpAsPartialAndCounted) {
    testing::TempDir temp;
    const fs::path folder = temp / "downloads";
    const fs::path download = *kept_download_path(folder, "Client.zip", MD5_A);
    EXPECT_EQ(kept_bytes(folder, "Client.zip", MD5_A), 0u);

    testing::write_file(download, "12345");
    EXPECT_EQ(kept_bytes(folder, "Client.zip", MD5_A), 5u);
    // The finished file becomes the .part one, and kept_bytes counts either form: 5 before and
    // after, 0 under another digest.
    take_up_finished_download(download);
    EXPECT_FALSE(fs::exists(download));
    EXPECT_EQ(testing::read_file(partial_path(download)), "12345");
    EXPECT_EQ(kept_bytes(folder, "Client.zip", MD5_A), 5u);
    EXPECT_EQ(kept_bytes(folder, "Client.zip", MD5_B), 0u);

    // A partial file already there wins; the finished one is left alone.
    testing::write_file(download, "other");
    take_up_finished_download(download);
    EXPECT_EQ(testing::read_file(partial_path(download)), "12345");
}

TEST(DownloadTotal, TheReviewTellsATotalOnlyWhenSomethingIsDownloaded) {
    // The fields are archives, bytes and unknown sizes; with no archive there is no total, while
    // one archive, even of zero bytes, gives one.
    EXPECT_EQ(review_total({0, 0, 0}), std::nullopt);
    EXPECT_EQ(review_total({1, 0, 0}), (DownloadTotal{1, 0, 0}));
    EXPECT_EQ(review_total({3, 1536, 1}), (DownloadTotal{3, 1536, 1}));
    EXPECT_EQ(review_total({2, 0, 2}), (DownloadTotal{2, 0, 2}));
}

TEST(DownloadTotal, PublishedSizesLessWhatIsKept) {
    testing::TempDir temp;
    const fs::path folder = temp / "downloads";
    hashing::HashList hashes;
    hashes.set("A.zip", {MD5_A, 1000});
    hashes.set("B.zip", {MD5_B, 300});
    // C's size is unpublished, so it can only be counted as unknown.
    hashes.set("C.zip", {MD5_A, std::nullopt});
    // 400 of A's 1000 bytes are already kept, so A still costs 600.
    testing::write_file(partial_path(*kept_download_path(folder, "A.zip", MD5_A)),
                        std::string(400, 'a'));
    // Longer than the archive: dropped when the download starts, so it saves nothing.
    testing::write_file(partial_path(*kept_download_path(folder, "B.zip", MD5_B)),
                        std::string(301, 'b'));

    const auto planned = [](const char* archive, bool hash_check = true) {
        FileEntry entry;
        entry.archive = archive;
        entry.hash_check = hash_check;
        return entry;
    };
    const FileEntry a = planned("A.zip");
    const FileEntry b = planned("B.zip");
    const FileEntry c = planned("C.zip");
    const FileEntry unchecked = planned("A.zip", false);

    // Three archives: A's 600, B's whole 300 because its 301-byte partial saves nothing, and C
    // adding one unknown and no bytes.
    const DownloadTotal total = planned_download_total({a, b, c}, hashes, folder);
    EXPECT_EQ(total.archives, 3u);
    EXPECT_EQ(total.bytes, 600u + 300u);
    EXPECT_EQ(total.unknown, 1u);
    // Without a digest check nothing is kept, so nothing is subtracted.
    EXPECT_EQ(planned_download_total({unchecked}, hashes, folder).bytes, 1000u);
    // Without a kept folder, as without a digest check, A costs its full 1000.
    EXPECT_EQ(planned_download_total({a}, hashes, std::nullopt).bytes, 1000u);
}

} // namespace
} // namespace brenmoor::launcher
