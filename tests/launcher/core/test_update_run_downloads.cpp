// The update run's downloads across runs: a partial file kept in the cache
// and continued by the next run, dropped when the archive changes, and the
// review's download total.
#include "launcher/core/update_text.h"
#include "tests/launcher/core/update_run_fixture.h"
#include "tests/support/sample_files.h"

#include <thread>

namespace brenmoor::launcher {
namespace {

using namespace update_run_test;
using testing::Reply;

class KeptDownloadTest : public UpdateRunTest {
protected:
    // Publishes Client.zip holding `content`, unpacked into Extras; returns
    // the archive's bytes.
    std::string publish_client(const std::string& content) {
        hashes.clear();
        md5 = publish("Client.zip", {{"data.bin", content}});
        return testing::read_file(public_dir / "Client.zip");
    }

    fs::path kept_partial() const { return kept_folder() / (md5 + "-Client.zip.part"); }

    // A run, automatic updating on, whose download breaks at `cut` bytes.
    void run_cut_at(const std::string& archive, std::size_t cut) {
        server.route("/Client.zip", Reply::ok(archive).drop_after_bytes(cut));
        run();
        ASSERT_EQ(port->calls_of("show_error").size(), 1u);
        EXPECT_EQ(port->calls_of("show_error")[0].args[0].rfind("download_failed(Client.zip, ", 0),
                  0u);
        port = std::make_shared<FakeUiPort>();
    }

    std::string md5;
};

TEST_F(KeptDownloadTest, RunEndedMidDownloadIsContinuedByTheNextRun) {
    const std::string archive = publish_client(testing::random_bytes(400000, 1));
    const std::size_t cut = archive.size() * 6 / 10;
    configure({entry("Client.zip", "Extras")});
    state->_set_auto_update(true);
    run_cut_at(archive, cut);

    // What arrived is kept under the archive's name and MD5.
    ASSERT_TRUE(fs::exists(kept_partial()));
    EXPECT_EQ(testing::read_file(kept_partial()), archive.substr(0, cut));

    // The review knows only the rest is still to come.
    state->_set_auto_update(false);
    run();
    ASSERT_EQ(port->confirm_requests().size(), 1u);
    EXPECT_EQ(port->confirm_requests()[0].total, (DownloadTotal{1, archive.size() - cut, 0}));
    EXPECT_TRUE(fs::exists(kept_partial())) << "declining keeps it";

    port = std::make_shared<FakeUiPort>();
    server.route("/Client.zip", Reply::ok(archive));
    state->_set_auto_update(true);
    run();

    EXPECT_TRUE(port->calls_of("show_error").empty());
    EXPECT_EQ(server.last_header("/Client.zip", "Range"), "bytes=" + std::to_string(cut) + "-");
    EXPECT_EQ(testing::read_file(root / "Extras" / "data.bin"), testing::random_bytes(400000, 1));
    EXPECT_EQ(stored_settings()["installed"]["Client.zip"], md5);
    EXPECT_TRUE(fs::is_empty(kept_folder()));
    EXPECT_TRUE(ready_posted());
}

// The player's buttons during a run: Cancel ends it quietly and keeps what
// arrived; the next start (a new launcher) continues it, and a pause there
// holds the download until Resume, which fetches only the rest.
TEST_F(KeptDownloadTest, CancelPauseAndResumeFetchNoByteTwice) {
    constexpr std::size_t PIECE = 8192;
    const std::string archive = publish_client(testing::random_bytes(800000, 3));
    configure({entry("Client.zip", "Extras")});
    state->_set_auto_update(true);
    server.route("/Client.zip", Reply::ok(archive).trickle(PIECE, 4ms));
    const auto kept_bytes = [&] {
        std::error_code error;
        const auto size = fs::file_size(kept_partial(), error);
        return error ? 0 : size;
    };

    std::thread first([&] { run(); });
    // The partial file is written in pieces of DOWNLOAD_CHUNK_SIZE.
    EXPECT_TRUE(eventually([&] { return kept_bytes() >= net::DOWNLOAD_CHUNK_SIZE; }));
    state->transfers->cancel();
    first.join();

    EXPECT_TRUE(port->calls_of("show_error").empty());
    EXPECT_EQ(details().back(), "update_cancelled @0");
    EXPECT_FALSE(ready_posted());
    EXPECT_EQ(last_status("client"), "needs_update");
    EXPECT_EQ(port->calls_of("show_transfer_controls"),
              (std::vector<PortCall>{{"show_transfer_controls", {"true"}},
                                     {"show_transfer_controls", {"false"}}}));
    const std::uintmax_t kept = kept_bytes();
    EXPECT_EQ(testing::read_file(kept_partial()), archive.substr(0, kept));
    EXPECT_FALSE(stored_settings()["installed"].contains("Client.zip"));

    // Started again, as after closing the launcher: the kept bytes are not
    // asked for, and a pause keeps the connection closed until Resume.
    state = std::make_shared<LauncherState>(temp / "appdata" / "settings.json");
    configure({entry("Client.zip", "Extras")});
    port = std::make_shared<FakeUiPort>();
    std::thread second([&] { run(); });
    ASSERT_TRUE(eventually([&] { return server.request_count("/Client.zip") == 2; }));
    EXPECT_EQ(server.last_header("/Client.zip", "Range"), "bytes=" + std::to_string(kept) + "-");
    state->transfers->pause();
    EXPECT_TRUE(eventually([&] { return state->transfers->waiting() == 1; }));
    const std::size_t requests = server.request_count("/Client.zip");
    state->transfers->resume();
    second.join();

    EXPECT_TRUE(port->calls_of("show_error").empty());
    EXPECT_EQ(server.request_count("/Client.zip"), requests + 1);
    EXPECT_EQ(testing::read_file(root / "Extras" / "data.bin"), testing::random_bytes(800000, 3));
    EXPECT_EQ(stored_settings()["installed"]["Client.zip"], md5);
    // Only what was in the connection when it closed came twice.
    EXPECT_LE(server.bytes_sent("/Client.zip"), archive.size() + 8 * PIECE);
    EXPECT_TRUE(ready_posted());
}

TEST_F(KeptDownloadTest, ChangedOrWithdrawnArchivesLoseTheirKeptFiles) {
    const std::string old_archive = publish_client(testing::random_bytes(200000, 1));
    configure({entry("Client.zip", "Extras")});
    state->_set_auto_update(true);
    run_cut_at(old_archive, old_archive.size() / 2);
    const fs::path old_partial = kept_partial();
    // A leftover of an archive the server no longer lists at all.
    testing::write_file(kept_folder() / (std::string(32, 'a') + "-Retired.zip.part"), "old");

    // A new release: the kept start of the old one is worth nothing now.
    const std::string new_archive = publish_client(testing::random_bytes(200000, 2));
    configure({entry("Client.zip", "Extras")});
    server.route("/Client.zip", Reply::ok(new_archive));
    run();

    EXPECT_TRUE(port->calls_of("show_error").empty());
    EXPECT_EQ(server.last_header("/Client.zip", "Range"), std::nullopt);
    EXPECT_EQ(testing::read_file(root / "Extras" / "data.bin"), testing::random_bytes(200000, 2));
    EXPECT_FALSE(fs::exists(old_partial));
    EXPECT_TRUE(fs::is_empty(kept_folder()));
}

TEST_F(KeptDownloadTest, WithoutAHashListNothingKeptIsDropped) {
    const std::string archive = publish_client(testing::random_bytes(200000, 1));
    configure({entry("Client.zip", "Extras")});
    state->_set_auto_update(true);
    run_cut_at(archive, archive.size() / 2);

    // The server could not be reached for md5.txt: what is published is
    // unknown, so the kept file stays for a run that knows.
    hashes.clear();
    configure({entry("Client.zip", "Extras")});
    server.route("/Client.zip", Reply::status_only(503));
    run();
    EXPECT_TRUE(fs::exists(kept_partial()));
}

TEST_F(KeptDownloadTest, ReviewTellsTheDownloadTotalOrThatItIsUnknown) {
    publish("patch-A.zip", {{"patch-A.MPQ", testing::random_bytes(5000, 1)}});
    publish("patch-B.zip", {{"patch-B.MPQ", testing::random_bytes(7000, 2)}});
    const std::uint64_t both =
        fs::file_size(public_dir / "patch-A.zip") + fs::file_size(public_dir / "patch-B.zip");
    struct Case {
        const char* name;
        std::function<void()> prepare;
        DownloadTotal total;
    };
    const Case cases[] = {
        {"every size published", [] {}, {2, both, 0}},
        {"one size missing",
         [&] { hashes[1].second.size.reset(); },
         {2, fs::file_size(public_dir / "patch-A.zip"), 1}},
        {"no size published",
         [&] {
             hashes[0].second.size.reset();
             hashes[1].second.size.reset();
         },
         {2, 0, 2}},
    };
    for (const Case& check : cases) {
        SCOPED_TRACE(check.name);
        port = std::make_shared<FakeUiPort>();
        check.prepare();
        configure({entry("patch-A.zip", "Data"), entry("patch-B.zip", "Data")});
        run();
        ASSERT_EQ(port->confirm_requests().size(), 1u);
        EXPECT_EQ(port->confirm_requests()[0].total, check.total);
    }
}

TEST_F(KeptDownloadTest, RepairTellsTheTotalToo) {
    publish("patch-A.zip", {{"patch-A.MPQ", "mpq"}});
    configure({entry("patch-A.zip", "Data")});
    state->_set_auto_update(true);
    run();
    ASSERT_TRUE(ready_posted());

    port = std::make_shared<FakeUiPort>();
    state->_set_auto_update(false);
    state->_force_repair = true;
    run();
    ASSERT_EQ(port->confirm_requests().size(), 1u);
    EXPECT_EQ(port->confirm_requests()[0].total,
              (DownloadTotal{1, fs::file_size(public_dir / "patch-A.zip"), 0}));

    // Nothing to download, nothing to tell: only a realmlist to write.
    port = std::make_shared<FakeUiPort>();
    fs::remove(root / "Data" / "enUS" / "realmlist.wtf");
    run();
    ASSERT_EQ(port->confirm_requests().size(), 1u);
    EXPECT_EQ(port->confirm_requests()[0].total, std::nullopt);
}

} // namespace
} // namespace brenmoor::launcher
