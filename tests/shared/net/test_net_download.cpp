/*
 * Tests download_file against a loopback HttpServer with scripted replies. Addresses are tried in
 * order past error statuses, digest mismatches, stalls and a throwing progress callback, and the
 * last failure is what the caller sees. MD5 is compared ignoring case, and an existing destination
 * is replaced only by a body that passed. It also checks that BackgroundDigest's hashing thread
 * matches inline digests and can be dropped mid-stream, and that a self-signed TLS server is
 * refused.
 */
#include "shared/net/background_digest.h"
#include "shared/net/net.h"
#include "tests/shared/net/download_bytes.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::net {
namespace {

namespace fs = std::filesystem;
using testing::HttpServer;
using testing::Reply;

using test_bytes::md5_of;
using test_bytes::patterned;
using test_bytes::sha256_of;

// The unsigned char cast keeps std::toupper defined for bytes above 127.
std::string to_upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// The three arguments of one progress call, kept for checking after the download.
struct ProgressCall {
    std::uint64_t written;
    std::uint64_t total;
    std::string host;
};

class DownloadTest : public ::testing::Test {
protected:
    // game/Data does not exist beforehand, so each download must create it.
    fs::path dest() const { return temp / "game" / "Data" / "Patch-J.zip"; }
    // The working file sits beside the destination with ".part" appended.
    fs::path part() const { return temp / "game" / "Data" / "Patch-J.zip.part"; }

    testing::TempDir temp;
    HttpServer server;
    const std::string good = patterned(300000);
    const std::string good_md5 = md5_of(good);
};

// The returned string is the address that served the body, and the good address is asked only
// once.
TEST_F(DownloadTest, FallsBackPastAnErrorStatusAndCreatesFolders) {
    server.route("/a/Patch-J.zip", Reply::status_only(404));
    server.route("/b/Patch-J.zip", Reply::ok(good));

    // Arguments are the addresses, destination, expected MD5, no progress callback and a 5-second
    // time-out.
    const std::string used = download_file(
        {server.url("/a/Patch-J.zip"), server.url("/b/Patch-J.zip")}, dest(), good_md5, {}, 5);

    EXPECT_EQ(used, server.url("/b/Patch-J.zip"));
    EXPECT_EQ(testing::read_file(dest()), good);
    EXPECT_FALSE(fs::exists(part()));
    EXPECT_EQ(server.request_count("/b/Patch-J.zip"), 1u);
}

TEST_F(DownloadTest, MismatchingFileIsDiscardedAndTheNextAddressTried) {
    server.route("/wrong/Patch-J.zip", Reply::ok("not the archive"));
    server.route("/right/Patch-J.zip", Reply::ok(good));

    const std::string used =
        download_file({server.url("/wrong/Patch-J.zip"), server.url("/right/Patch-J.zip")}, dest(),
                      good_md5, {}, 5);

    EXPECT_EQ(used, server.url("/right/Patch-J.zip"));
    EXPECT_EQ(testing::read_file(dest()), good);
    EXPECT_FALSE(fs::exists(part()));
}

// The error names the last host and shows the expected digest as given, upper case, against the
// received lower-case one, while the old file stays.
TEST_F(DownloadTest, EveryAddressMismatchingNamesTheLastHostAndKeepsTheOldFile) {
    HttpServer second;
    server.route("/Patch-J.zip", Reply::ok("first wrong body"));
    second.route("/Patch-J.zip", Reply::ok("second wrong body"));
    testing::write_file(dest(), "the installed archive");

    try {
        download_file({server.url("/Patch-J.zip"), second.url("/Patch-J.zip")}, dest(),
                      to_upper(good_md5), {}, 5);
        FAIL() << "no error";
    } catch (const NetError& error) {
        EXPECT_EQ(error.reason(), NetError::Reason::md5_mismatch);
        EXPECT_EQ(std::string(error.what()), "MD5 mismatch from " + second.host() + ": expected " +
                                                 to_upper(good_md5) + ", got " +
                                                 md5_of("second wrong body"));
    }
    EXPECT_EQ(testing::read_file(dest()), "the installed archive");
    EXPECT_FALSE(fs::exists(part()));
}

TEST_F(DownloadTest, ExpectedDigestIsComparedIgnoringCase) {
    server.route("/Patch-J.zip", Reply::ok(good));
    download_file({server.url("/Patch-J.zip")}, dest(), to_upper(good_md5), {}, 5);
    EXPECT_EQ(testing::read_file(dest()), good);
}

// Both no value and an empty string mean that nothing is checked.
TEST_F(DownloadTest, WithoutExpectedDigestTheFileReplacesTheDestinationUnchecked) {
    testing::write_file(dest(), "old");
    server.route("/Patch-J.zip", Reply::ok("anything at all"));
    for (const std::optional<std::string>& none :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        download_file({server.url("/Patch-J.zip")}, dest(), none, {}, 5);
        EXPECT_EQ(testing::read_file(dest()), "anything at all");
    }
}

TEST_F(DownloadTest, ProgressReportsPiecesTotalAndHost) {
    // Three whole chunks plus 12345 bytes force several progress reports, the last one partial.
    const std::string big = patterned(3 * DOWNLOAD_CHUNK_SIZE + 12345);
    server.route("/sized.zip", Reply::ok(big));
    server.route("/chunked.zip", Reply::ok(big).without_length());

    for (const auto& [path, total] :
         {std::pair{"/sized.zip", big.size()}, std::pair{"/chunked.zip", std::size_t{0}}}) {
        std::vector<ProgressCall> calls;
        download_file(
            {server.url(path)}, dest(), md5_of(big),
            [&calls](std::uint64_t written, std::uint64_t announced, const std::string& host) {
                calls.push_back({written, announced, host});
            },
            5);
        ASSERT_FALSE(calls.empty()) << path;
        EXPECT_EQ(calls.back().written, big.size()) << path;
        std::uint64_t previous = 0;
        for (const auto& call : calls) {
            EXPECT_GT(call.written, previous) << path; // empty pieces are never reported
            // No single report advances by more than one chunk.
            EXPECT_LE(call.written - previous, DOWNLOAD_CHUNK_SIZE) << path;
            EXPECT_EQ(call.total, total) << path;
            EXPECT_EQ(call.host, server.host()) << path;
            previous = call.written;
        }
        EXPECT_EQ(testing::read_file(dest()), big);
    }
}

// The stale part is longer than the real body, so appending to it or resuming from it would fail
// the digest check.
TEST_F(DownloadTest, LeftoverPartFileIsOverwrittenNotAppended) {
    testing::write_file(part(), std::string(500000, 'L'));
    server.route("/Patch-J.zip", Reply::ok(good));
    download_file({server.url("/Patch-J.zip")}, dest(), good_md5, {}, 5);
    EXPECT_EQ(testing::read_file(dest()), good);
    EXPECT_FALSE(fs::exists(part()));
}

// The error thrown is the last address's failure, the stall after 1000 bytes with a 0.3-second
// time-out, not the 404.
TEST_F(DownloadTest, EveryAddressFailingLeavesTheDestinationAlone) {
    testing::write_file(dest(), "the installed archive");
    server.route("/gone.zip", Reply::status_only(404));
    server.route("/cut.zip", Reply::ok(good).stall_after_bytes(1000));

    try {
        download_file({server.url("/gone.zip"), server.url("/cut.zip")}, dest(), good_md5, {}, 0.3);
        FAIL() << "no error";
    } catch (const NetError& error) {
        EXPECT_STREQ(error.what(), ("No data from " + server.host() + " for 0.3 seconds").c_str());
    }
    EXPECT_EQ(testing::read_file(dest()), "the installed archive");
    EXPECT_FALSE(fs::exists(part()));
}

TEST_F(DownloadTest, SlowButSteadyServerCompletes) {
    const std::string body = patterned(4000);
    // Eight pauses of 200 ms: longer in all than the time-out, each wait
    // well inside it.
    server.route("/slow.zip", Reply::ok(body).trickle(500, std::chrono::milliseconds(200)));
    // 4000 bytes in pieces of 500 take about 1.6 s in all, so the 1-second time-out must measure
    // silence, not the whole transfer.
    download_file({server.url("/slow.zip")}, dest(), md5_of(body), {}, 1.0);
    EXPECT_EQ(testing::read_file(dest()), body);
}

TEST_F(DownloadTest, RedirectedDownloadReturnsTheListedAddress) {
    server.route("/Patch-J.zip", Reply::redirect("/files/v2/Patch-J.zip"));
    server.route("/files/v2/Patch-J.zip", Reply::ok(good));
    // After a redirect the listed address is returned, not the one redirected to.
    EXPECT_EQ(download_file({server.url("/Patch-J.zip")}, dest(), good_md5, {}, 5),
              server.url("/Patch-J.zip"));
    EXPECT_EQ(testing::read_file(dest()), good);
}

TEST_F(DownloadTest, ArchiveNamesWithBlanksDownloadFromAServedFolder) {
    testing::write_file(temp / "public" / "dl" / "Big Patch.zip", good);
    server.serve_folder(temp / "public");

    // The name is joined to each base; the request carries the blank as %20 while the returned
    // address keeps it.
    const UrlList urls = expand_file_urls("Big Patch.zip", {}, {server.url("/dl")});
    EXPECT_EQ(download_file(urls, dest(), good_md5, {}, 5), server.url("/dl/Big Patch.zip"));

    EXPECT_EQ(testing::read_file(dest()), good);
    EXPECT_EQ(server.last_target("/dl/Big Patch.zip"), "/dl/Big%20Patch.zip");
}

// A zero-length body with the digest of nothing yields an empty file, not a missing one.
TEST_F(DownloadTest, EmptyBodyIsAFileOfItsOwn) {
    server.route("/empty.zip", Reply::ok(""));
    download_file({server.url("/empty.zip")}, dest(), md5_of(""), {}, 5);
    EXPECT_TRUE(fs::exists(dest()));
    EXPECT_EQ(fs::file_size(dest()), 0u);
}

// An exception from the callback ends that address; with no other address it reaches the caller as
// thrown.
TEST_F(DownloadTest, FailingProgressCallbackFailsThatAddress) {
    server.route("/Patch-J.zip", Reply::ok(good));
    int calls = 0;
    const ProgressCb refuse_first = [&calls](std::uint64_t, std::uint64_t, const std::string&) {
        if (++calls == 1) {
            throw std::runtime_error("stopped by the caller");
        }
    };

    try {
        download_file({server.url("/Patch-J.zip")}, dest(), good_md5, refuse_first, 5);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "stopped by the caller");
    }
    EXPECT_FALSE(fs::exists(part()));
    EXPECT_FALSE(fs::exists(dest()));

    HttpServer mirror;
    mirror.route("/Patch-J.zip", Reply::ok(good));
    calls = 0;
    // Only the first report throws, so the mirror, whose reports come later, succeeds.
    EXPECT_EQ(download_file({server.url("/Patch-J.zip"), mirror.url("/Patch-J.zip")}, dest(),
                            good_md5, refuse_first, 5),
              mirror.url("/Patch-J.zip"));
}

TEST_F(DownloadTest, DestinationThatCannotBeReplacedFailsWithoutLeftovers) {
    // A directory in the destination's place cannot be replaced, which fails as a file error.
    fs::create_directories(dest() / "occupied");
    server.route("/Patch-J.zip", Reply::ok(good));
    try {
        download_file({server.url("/Patch-J.zip")}, dest(), good_md5, {}, 5);
        FAIL() << "no error";
    } catch (const NetError& error) {
        EXPECT_EQ(error.reason(), NetError::Reason::file);
    }
    EXPECT_TRUE(fs::is_directory(dest() / "occupied"));
    EXPECT_FALSE(fs::exists(part()));
}

TEST_F(DownloadTest, EmptyListFailsButStillCreatesTheFolder) {
    // No bases yield an empty list, and blank entries count as no address either.
    for (const UrlList& urls : {expand_file_urls("Patch-J.zip", {}, {}), UrlList{" ", ""}}) {
        try {
            download_file(urls, dest(), good_md5);
            FAIL() << "no error";
        } catch (const NetError& error) {
            EXPECT_EQ(error.reason(), NetError::Reason::no_addresses);
            EXPECT_STREQ(error.what(), "All download locations failed");
        }
    }
    EXPECT_TRUE(fs::is_directory(dest().parent_path()));
}

TEST(BackgroundDigest, DigestsEqualTheInlineOnes) {
    const std::string bytes = patterned(200003);
    // More buffers than the hasher owns pass through it, so take_empty()
    // must wait for the hashing thread to return them.
    for (const detail::DigestChoice choice :
         {detail::DigestChoice{true, false}, detail::DigestChoice{false, true},
          detail::DigestChoice{true, true}}) {
        // Buffers of 1000 bytes; the choice selects which digests are computed.
        detail::BackgroundDigest digest(1000, choice);
        // 200003 bytes pass as 200 full buffers and a last one of 3 bytes.
        for (std::size_t offset = 0; offset < bytes.size(); offset += 1000) {
            std::vector<char> buffer = digest.take_empty();
            const std::string_view piece = std::string_view(bytes).substr(offset, 1000);
            buffer.assign(piece.begin(), piece.end());
            digest.submit(std::move(buffer));
        }
        const detail::Digests got = digest.hex_digests();
        // An unselected digest comes back as an empty string.
        EXPECT_EQ(got.md5, choice.md5 ? md5_of(bytes) : "");
        EXPECT_EQ(got.sha256, choice.sha256 ? sha256_of(bytes) : "");
    }

    // A failed download drops its hasher mid-stream.
    detail::BackgroundDigest abandoned(16, {true, true});
    // SLOTS buffers are submitted with no take_empty and no digest read; destruction must still
    // end the hashing thread.
    for (std::size_t i = 0; i < detail::BackgroundDigest::SLOTS; ++i) {
        abandoned.submit(std::vector<char>(16, 'x'));
    }
}

// The certificate is refused as a transport error and no file is written.
TEST(DownloadTls, SelfSignedServerIsRefused) {
    testing::TempDir temp;
    HttpServer secure(HttpServer::Tls::self_signed);
    secure.route("/Patch-J.zip", Reply::ok("archive"));
    try {
        download_file({secure.url("/Patch-J.zip")}, temp / "Patch-J.zip", std::nullopt, {}, 5);
        FAIL() << "no error";
    } catch (const NetError& error) {
        EXPECT_EQ(error.reason(), NetError::Reason::transport);
    }
    EXPECT_FALSE(fs::exists(temp / "Patch-J.zip"));
}

} // namespace
} // namespace brenmoor::net
