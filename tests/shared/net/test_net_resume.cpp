// Downloads that continue where a broken connection left them: at the next
// address within one call, and from a partial file a later call takes up.
#include "shared/net/net.h"
#include "shared/net/transfer.h"
#include "tests/shared/net/download_bytes.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::net {
namespace {

namespace fs = std::filesystem;
using test_bytes::md5_of;
using test_bytes::patterned;
using test_bytes::sha256_of;
using testing::HttpServer;
using testing::Reply;

constexpr std::size_t SIZE = 1000000;
constexpr std::size_t CUT = SIZE * 6 / 10; // where the first address drops

std::string range_from(std::size_t first) {
    return "bytes=" + std::to_string(first) + "-";
}

// Two servers: the first drops its connection at 60 %, the second is
// scripted by each test.
class ResumeTest : public ::testing::Test {
protected:
    ResumeTest() { first.route("/Patch-J.zip", Reply::ok(good).drop_after_bytes(CUT)); }

    fs::path dest() const { return temp / "tmp" / "Patch-J.zip"; }
    fs::path part() const { return temp / "tmp" / "Patch-J.zip.part"; }

    DownloadOptions verified() const {
        DownloadOptions options;
        options.expect.md5 = md5_of(good);
        options.timeout = 5;
        return options;
    }

    std::string download(const DownloadOptions& options) {
        return download_file({first.url("/Patch-J.zip"), second.url("/Patch-J.zip")}, dest(),
                             options);
    }

    testing::TempDir temp;
    HttpServer first;
    HttpServer second;
    const std::string good = patterned(SIZE);
};

TEST_F(ResumeTest, NextAddressIsAskedForTheRestOnly) {
    second.route("/Patch-J.zip", Reply::ok(good));
    struct Case {
        const char* name;
        DownloadExpectation expect;
    };
    const Case cases[] = {
        {"md5", {md5_of(good), std::nullopt, std::nullopt}},
        {"sha256", {std::nullopt, sha256_of(good), std::nullopt}},
        {"all three", {md5_of(good), sha256_of(good), SIZE}},
    };
    for (const Case& check : cases) {
        DownloadOptions options = verified();
        options.expect = check.expect;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
        options.progress = [&](std::uint64_t done, std::uint64_t total, const std::string&) {
            progress.emplace_back(done, total);
        };

        EXPECT_EQ(download(options), second.url("/Patch-J.zip")) << check.name;

        EXPECT_EQ(testing::read_file(dest()), good) << check.name;
        EXPECT_EQ(second.last_header("/Patch-J.zip", "Range"), range_from(CUT)) << check.name;
        EXPECT_FALSE(fs::exists(part())) << check.name;
        // The second address continues the count and reports the whole size.
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), std::make_pair(std::uint64_t{SIZE}, std::uint64_t{SIZE}));
        for (std::size_t i = 1; i < progress.size(); ++i) {
            EXPECT_GT(progress[i].first, progress[i - 1].first) << check.name;
        }
    }
}

TEST_F(ResumeTest, ServerThatCannotContinueIsReadFromTheStart) {
    const std::pair<const char*, Reply> servers[] = {
        {"whole body (200)", Reply::ok(good).without_ranges()},
        {"range starting elsewhere", Reply::ok(good).with_range_from(1000)},
    };
    for (const auto& [name, reply] : servers) {
        second.route("/Patch-J.zip", reply);
        const std::size_t before = second.request_count("/Patch-J.zip");

        EXPECT_EQ(download(verified()), second.url("/Patch-J.zip")) << name;

        EXPECT_EQ(testing::read_file(dest()), good) << name;
        EXPECT_FALSE(fs::exists(part())) << name;
        // The misplaced range costs one more request, for the whole file.
        const std::size_t requests = second.request_count("/Patch-J.zip") - before;
        EXPECT_EQ(requests, reply.misplaced_range ? 2u : 1u) << name;
        if (reply.misplaced_range) {
            EXPECT_EQ(second.last_header("/Patch-J.zip", "Range"), std::nullopt) << name;
        }
    }
}

TEST_F(ResumeTest, DifferentFileOfTheSameLengthIsNeverPiecedIn) {
    const std::string other = patterned(SIZE, 1);
    second.route("/Patch-J.zip", Reply::ok(other));
    testing::write_file(dest(), "the installed archive");

    try {
        download(verified());
        FAIL() << "no error";
    } catch (const NetError& error) {
        EXPECT_EQ(error.reason(), NetError::Reason::md5_mismatch);
        // The second message is about the second server's own file: the
        // mix was discarded and the whole file fetched once more.
        EXPECT_EQ(std::string(error.what()), "MD5 mismatch from " + second.host() + ": expected " +
                                                 md5_of(good) + ", got " + md5_of(other));
    }
    EXPECT_EQ(second.request_count("/Patch-J.zip"), 2u);
    EXPECT_EQ(second.last_header("/Patch-J.zip", "Range"), std::nullopt);
    EXPECT_EQ(testing::read_file(dest()), "the installed archive");
    EXPECT_FALSE(fs::exists(part()));

    // A third address with the right file starts from the first byte.
    HttpServer third;
    third.route("/Patch-J.zip", Reply::ok(good));
    EXPECT_EQ(download_file({first.url("/Patch-J.zip"), second.url("/Patch-J.zip"),
                             third.url("/Patch-J.zip")},
                            dest(), verified()),
              third.url("/Patch-J.zip"));
    EXPECT_EQ(testing::read_file(dest()), good);
    EXPECT_EQ(third.last_header("/Patch-J.zip", "Range"), std::nullopt);
}

TEST_F(ResumeTest, WithoutADigestEveryAddressStartsFromTheFirstByte) {
    second.route("/Patch-J.zip", Reply::ok(good));
    DownloadOptions options = verified();
    options.expect = {};
    options.expect.size = SIZE; // a size alone cannot tell two files apart
    options.keep_partial = true;

    download(options);

    EXPECT_EQ(testing::read_file(dest()), good);
    EXPECT_EQ(second.last_header("/Patch-J.zip", "Range"), std::nullopt);

    // Nor is anything kept for a later call.
    second.route("/Patch-J.zip", Reply::status_only(503));
    EXPECT_THROW(download(options), NetError);
    EXPECT_FALSE(fs::exists(part()));
}

class KeptPartialTest : public ResumeTest {
protected:
    DownloadOptions keeping() const {
        DownloadOptions options = verified();
        options.keep_partial = true;
        options.partial = temp / "cache" / "downloads" / "Patch-J.zip.part";
        return options;
    }
    fs::path kept() const { return *keeping().partial; }
};

TEST_F(KeptPartialTest, FailedCallKeepsWhatArrivedAndTheNextContinuesIt) {
    second.route("/Patch-J.zip", Reply::status_only(503));
    EXPECT_THROW(download(keeping()), NetError);
    ASSERT_TRUE(fs::exists(kept()));
    EXPECT_EQ(testing::read_file(kept()), good.substr(0, CUT));
    EXPECT_FALSE(fs::exists(dest()));

    second.route("/Patch-J.zip", Reply::ok(good));
    EXPECT_EQ(download_file({second.url("/Patch-J.zip")}, dest(), keeping()),
              second.url("/Patch-J.zip"));
    EXPECT_EQ(second.last_header("/Patch-J.zip", "Range"), range_from(CUT));
    EXPECT_EQ(testing::read_file(dest()), good);
    EXPECT_FALSE(fs::exists(kept()));
}

TEST_F(KeptPartialTest, KeptBytesThatAreWrongCostOneWholeFetch) {
    // What a crash can leave: the right length, the wrong bytes at its end.
    testing::write_file(kept(), good.substr(0, CUT - 10) + std::string(10, '\0'));
    second.route("/Patch-J.zip", Reply::ok(good));

    download_file({second.url("/Patch-J.zip")}, dest(), keeping());

    EXPECT_EQ(testing::read_file(dest()), good);
    EXPECT_EQ(second.request_count("/Patch-J.zip"), 2u);
    EXPECT_EQ(second.last_header("/Patch-J.zip", "Range"), std::nullopt);
}

TEST_F(KeptPartialTest, CompleteOrOverlongKeptFiles) {
    second.route("/Patch-J.zip", Reply::ok(good));
    DownloadOptions sized = keeping();
    sized.expect.size = SIZE;

    // A whole file of the expected size is checked without any request.
    testing::write_file(kept(), good);
    download_file({second.url("/Patch-J.zip")}, dest(), sized);
    EXPECT_EQ(testing::read_file(dest()), good);
    EXPECT_EQ(second.request_count("/Patch-J.zip"), 0u);

    // Longer than the file can be: not a start of it.
    testing::write_file(kept(), good + "extra");
    download_file({second.url("/Patch-J.zip")}, dest(), sized);
    EXPECT_EQ(testing::read_file(dest()), good);
    EXPECT_EQ(second.last_header("/Patch-J.zip", "Range"), std::nullopt);

    // Without a size the server is asked for a rest that does not exist,
    // refuses (416), and the file is fetched whole.
    testing::write_file(kept(), good);
    const std::size_t before = second.request_count("/Patch-J.zip");
    download_file({second.url("/Patch-J.zip")}, dest(), keeping());
    EXPECT_EQ(testing::read_file(dest()), good);
    EXPECT_EQ(second.request_count("/Patch-J.zip") - before, 2u);
}

TEST(ContentRange, ParsesWhatServersSendAndRefusesTheRest) {
    struct Case {
        const char* value;
        std::optional<detail::ContentRange> expected;
    };
    const Case cases[] = {
        {"bytes 100-199/200", detail::ContentRange{100, 199, 200}},
        {"  BYTES 0-0/1 ", detail::ContentRange{0, 0, 1}},
        {"bytes 5-9/*", detail::ContentRange{5, 9, std::nullopt}},
        {"bytes */200", std::nullopt},
        {"bytes 9-5/200", std::nullopt},
        {"bytes 100-199/150", std::nullopt},
        {"items 1-2/3", std::nullopt},
        {"bytes 1-x/3", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& check : cases) {
        const auto got = detail::parse_content_range(check.value);
        ASSERT_EQ(got.has_value(), check.expected.has_value()) << check.value;
        if (got) {
            EXPECT_EQ(got->first, check.expected->first) << check.value;
            EXPECT_EQ(got->last, check.expected->last) << check.value;
            EXPECT_EQ(got->complete, check.expected->complete) << check.value;
        }
    }
}

} // namespace
} // namespace brenmoor::net
