// The update run of an archive the release publishes in chunks: only what
// changed is downloaded, the game folder ends as a whole download would leave
// it, and anything amiss sends the run to the whole archive.
#include "launcher/core/update_text.h"
#include "shared/chunks/chunks.h"
#include "tests/launcher/core/update_run_fixture.h"
#include "tests/support/chunk_store.h"
#include "tests/support/sample_files.h"

#include <algorithm>
#include <map>
#include <set>
#include <thread>

namespace brenmoor::launcher {
namespace {

using namespace update_run_test;
using Files = std::vector<std::pair<std::string, std::string>>;

constexpr const char* ARCHIVE = "patch-A.zip";
constexpr std::size_t KIB = 1024;
constexpr std::size_t MIB = 1024 * KIB;

// A patch large enough to span more than one chunk group.
const std::string& base() {
    static const std::string bytes = testing::random_bytes(MIB, 1);
    return bytes;
}

std::string rewritten(std::string bytes, std::size_t at, std::size_t length, std::uint32_t seed) {
    bytes.replace(at, length, testing::random_bytes(length, seed));
    return bytes;
}

std::string inserted(std::string bytes, std::size_t at, std::size_t length) {
    bytes.insert(at, testing::random_bytes(length, 3));
    return bytes;
}

std::string deleted(std::string bytes, std::size_t at, std::size_t length) {
    bytes.erase(at, length);
    return bytes;
}

std::set<std::string> difference(const std::vector<std::string>& from,
                                 const std::vector<std::string>& less) {
    std::set<std::string> left(from.begin(), from.end());
    for (const std::string& path : less) {
        left.erase(path);
    }
    return left;
}

class DeltaUpdateRunTest : public SignedUpdateRunBench {
protected:
    DeltaUpdateRunTest() { fresh_game(); }

    // An empty game folder whose realmlist already names the server, with
    // nothing recorded as installed.
    void fresh_game() {
        fs::remove_all(root);
        fs::create_directories(root / "Data");
        testing::write_file(root / "Wow.exe", "stand-in");
        realmlists_in_place();
        state->settings.update([](Json& settings) { settings["installed"] = Json::object(); });
        state->_set_auto_update(true);
        port = std::make_shared<FakeUiPort>();
    }

    // Publishes the archive of `files` as the only one, signed, with its
    // chunk store beside it, listed in the release unless `listed` is false.
    // Returns the store written.
    testing::WrittenStore release(const Files& files, bool listed = true) {
        hashes.clear();
        md5 = publish(ARCHIVE, files);
        manifest.files = {{ARCHIVE, release::describe_file(public_dir / ARCHIVE)}};
        testing::WrittenStore store = testing::write_chunk_store(public_dir, files);
        manifest.chunk_indexes.clear();
        if (listed) {
            manifest.chunk_indexes.push_back({ARCHIVE, store.index});
        }
        configure_signed({entry(ARCHIVE, destination.c_str())});
        return store;
    }

    void run_repair() {
        state->_force_repair = true;
        run_signed();
    }

    // Every file of the game folder (relative path -> content).
    std::map<std::string, std::string> game_files() const {
        std::map<std::string, std::string> files;
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            if (item.is_regular_file()) {
                files[fs::relative(item.path(), root).generic_string()] =
                    testing::read_file(item.path());
            }
        }
        return files;
    }

    std::size_t archive_requests() const {
        return server.request_count(std::string("/") + ARCHIVE);
    }

    std::size_t blob_requests(const std::set<std::string>& paths) const {
        std::size_t count = 0;
        for (const std::string& path : paths) {
            count += server.request_count("/" + path);
        }
        return count;
    }

    bool told_whole_archive() const {
        const auto calls = port->calls_of("set_detail");
        return std::any_of(calls.begin(), calls.end(), [](const PortCall& call) {
            return call.args[0].starts_with("whole_archive(" + std::string(ARCHIVE) + ", ");
        });
    }

    // The run ended ready, with the archive recorded as a whole install
    // records it, and no fetched chunk left behind.
    void expect_installed() const {
        EXPECT_TRUE(ready_posted());
        EXPECT_TRUE(port->calls_of("show_error").empty());
        EXPECT_EQ(stored_settings()["installed"], Json({{ARCHIVE, md5}}));
        EXPECT_FALSE(fs::exists(temp / "cache" / "chunks"));
    }

    std::string destination = "Data";
    std::string md5; // of the archive published last
};

TEST_F(DeltaUpdateRunTest, ChunksAndTheWholeArchiveLeaveTheSameGameFolder) {
    struct Edit {
        const char* what;
        const char* destination;
        Files before;
        Files after;
    };
    const std::string small = "## a few bytes of text";
    const Edit edits[] = {
        {"nothing changed (Repair)", "Data", {{"patch-A.MPQ", base()}}, {{"patch-A.MPQ", base()}}},
        {"bytes rewritten",
         "Data",
         {{"patch-A.MPQ", base()}},
         {{"patch-A.MPQ", rewritten(base(), 512 * KIB, 64 * KIB, 2)}}},
        {"bytes inserted",
         "Data",
         {{"patch-A.MPQ", base()}},
         {{"patch-A.MPQ", inserted(base(), 700 * KIB, 100 * KIB)}}},
        {"bytes deleted",
         "Data",
         {{"patch-A.MPQ", base()}},
         {{"patch-A.MPQ", deleted(base(), 300 * KIB, 200 * KIB)}}},
        {"a file added and another removed",
         "Data",
         {{"patch-A.MPQ", base()}, {"patch-B.MPQ", testing::random_bytes(40 * KIB, 4)}},
         {{"patch-A.MPQ", base()}, {"patch-C.MPQ", testing::random_bytes(40 * KIB, 5)}}},
        {"a file emptied",
         "Data",
         {{"patch-A.MPQ", base()}, {"patch-B.MPQ", small}},
         {{"patch-A.MPQ", rewritten(base(), 0, 1024, 6)}, {"patch-B.MPQ", ""}}},
        {"a file smaller than one chunk",
         "Data",
         {{"patch-A.MPQ", base()}, {"patch-B.MPQ", small}},
         {{"patch-A.MPQ", base()}, {"patch-B.MPQ", small + " and more"}}},
        // The second file is put together from the first one's old content,
        // which by then has been replaced.
        {"two files swap their contents",
         "Data",
         {{"patch-A.MPQ", base()}, {"patch-B.MPQ", testing::random_bytes(300 * KIB, 9)}},
         {{"patch-A.MPQ", testing::random_bytes(300 * KIB, 9)}, {"patch-B.MPQ", base()}}},
        {"an add-on tree",
         "Interface/AddOns",
         {{"PatchA/PatchA.toc", small}, {"PatchA/core.lua", base()}},
         {{"PatchA/PatchA.toc", small + "2"}, {"PatchA/core.lua", inserted(base(), 5, 3 * KIB)}}},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        destination = edit.destination;
        const bool same = edit.before == edit.after;

        // By chunks.
        fresh_game();
        release(edit.before);
        run_signed();
        ASSERT_TRUE(ready_posted());
        const std::size_t whole_downloads = archive_requests();
        release(edit.after);
        same ? run_repair() : run_signed();
        EXPECT_EQ(archive_requests(), whole_downloads) << "the whole archive was downloaded";
        EXPECT_FALSE(told_whole_archive());
        expect_installed();
        const auto by_chunks = game_files();

        // Whole.
        fresh_game();
        release(edit.before, false);
        run_signed();
        release(edit.after, false);
        same ? run_repair() : run_signed();
        EXPECT_GT(archive_requests(), whole_downloads + 1);
        expect_installed();
        EXPECT_EQ(game_files(), by_chunks);
    }
}

TEST_F(DeltaUpdateRunTest, ADamagedStoreSendsTheRunToTheWholeArchive) {
    struct Spoil {
        const char* what;
        std::function<void(const fs::path& blob)> spoil;
        bool index; // spoils the index rather than a new chunk
    };
    const Spoil spoils[] = {
        {"a corrupt chunk",
         [](const fs::path& blob) { testing::write_file(blob, chunks::compress_blob("other")); },
         false},
        {"a missing chunk", [](const fs::path& blob) { fs::remove(blob); }, false},
        {"a truncated index",
         [](const fs::path& blob) {
             const std::string bytes = testing::read_file(blob);
             testing::write_file(blob, bytes.substr(0, bytes.size() / 2));
         },
         true},
    };
    const std::string after = rewritten(base(), 600 * KIB, 64 * KIB, 7);
    for (const Spoil& spoil : spoils) {
        SCOPED_TRACE(spoil.what);
        fs::remove_all(public_dir / "chunks");
        fresh_game();
        const testing::WrittenStore old_store = release({{"patch-A.MPQ", base()}});
        run_signed();
        const std::size_t whole_downloads = archive_requests();
        const testing::WrittenStore new_store = release({{"patch-A.MPQ", after}});
        const std::set<std::string> fresh = difference(new_store.chunks, old_store.chunks);
        ASSERT_FALSE(fresh.empty());
        spoil.spoil(public_dir / (spoil.index ? new_store.index_path : *fresh.begin()));

        run_signed();

        EXPECT_EQ(archive_requests(), whole_downloads + 1);
        EXPECT_TRUE(told_whole_archive());
        EXPECT_EQ(testing::read_file(root / "Data" / "patch-A.MPQ"), after);
        expect_installed();
    }
}

TEST_F(DeltaUpdateRunTest, RepairFetchesOnlyTheDamagedChunks) {
    const testing::WrittenStore store = release({{"patch-A.MPQ", base()}});
    run_signed();
    const fs::path installed = root / "Data" / "patch-A.MPQ";
    std::string damaged = testing::read_file(installed);
    for (const std::size_t at : {100 * KIB, 450 * KIB, 900 * KIB}) {
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5a);
    }
    testing::write_file(installed, damaged);
    // What the player's copy lacks: the chunks of the damaged regions.
    std::vector<std::string> held;
    for (const chunks::ChunkRef& chunk : chunks::chunk_file(installed)) {
        held.push_back(chunks::store_path(chunk.digest));
    }
    const std::set<std::string> lacking = difference(store.chunks, held);
    const std::size_t whole_downloads = archive_requests();

    run_repair();

    EXPECT_EQ(testing::read_file(installed), base());
    EXPECT_EQ(archive_requests(), whole_downloads);
    const std::set<std::string> every(store.chunks.begin(), store.chunks.end());
    EXPECT_EQ(blob_requests(every), lacking.size());
    for (const std::string& path : lacking) {
        EXPECT_EQ(server.request_count("/" + path), 1u) << path;
    }
    // Three damaged regions; a changed byte can move one cut, so each costs
    // one chunk or two.
    EXPECT_GE(lacking.size(), 3u);
    EXPECT_LE(lacking.size(), 6u);
    expect_installed();
}

TEST_F(DeltaUpdateRunTest, TheReviewCountsTheChunksStillToFetch) {
    const testing::WrittenStore old_store = release({{"patch-A.MPQ", base()}});
    run_signed();
    const testing::WrittenStore new_store =
        release({{"patch-A.MPQ", rewritten(base(), 512 * KIB, 32 * KIB, 8)}});
    std::uint64_t fresh_bytes = 0;
    for (const std::string& path : difference(new_store.chunks, old_store.chunks)) {
        fresh_bytes += fs::file_size(public_dir / path);
    }
    state->_set_auto_update(false);
    port->script_confirm({true, false});

    run_signed();

    const auto requests = port->confirm_requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_TRUE(requests[0].total.has_value());
    EXPECT_EQ(requests[0].total->bytes, fresh_bytes);
    EXPECT_EQ(requests[0].total->unknown, 0u);
    EXPECT_LT(fresh_bytes, fs::file_size(public_dir / ARCHIVE) / 10);
    expect_installed();
}

// The player's buttons during an update by chunks: a pause holds every
// connection between chunks, a cancel ends the run without turning to the
// whole archive, and the next run fetches only the chunks not yet kept.
TEST_F(DeltaUpdateRunTest, PauseCancelAndTheNextRunFetchNoChunkTwice) {
    const testing::WrittenStore old_store = release({{"patch-A.MPQ", base()}});
    run_signed();
    const std::string after = rewritten(base(), 0, 512 * KIB, 9);
    const testing::WrittenStore new_store = release({{"patch-A.MPQ", after}});
    const std::set<std::string> fresh = difference(new_store.chunks, old_store.chunks);
    const std::size_t whole_downloads = archive_requests();
    const fs::path kept = temp / "cache" / "chunks";
    const auto kept_count = [&] {
        std::error_code error;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(kept, error), {}));
    };
    // Held to 64 KiB a second, the half MiB takes seconds: time to press.
    state->transfers->set_speed_limit(64 * KIB);

    std::thread first([&] { run_signed(); });
    ASSERT_TRUE(eventually([&] { return blob_requests(fresh) >= 3; }));
    state->transfers->pause();
    // Every connection waits: none is in the middle of a chunk.
    ASSERT_TRUE(eventually([&] { return state->transfers->waiting() == 4; }));
    const std::size_t fetched = blob_requests(fresh);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(blob_requests(fresh), fetched) << "chunks were fetched while paused";
    EXPECT_LT(fetched, fresh.size());
    state->transfers->cancel();
    first.join();

    EXPECT_EQ(details().back(), "update_cancelled @0");
    EXPECT_FALSE(told_whole_archive());
    EXPECT_EQ(archive_requests(), whole_downloads);
    EXPECT_EQ(kept_count(), fetched);
    EXPECT_EQ(testing::read_file(root / "Data" / "patch-A.MPQ"), base());

    state->transfers->set_speed_limit(0);
    run_signed();

    for (const std::string& path : fresh) {
        EXPECT_EQ(server.request_count("/" + path), 1u) << path;
    }
    EXPECT_EQ(archive_requests(), whole_downloads);
    EXPECT_EQ(testing::read_file(root / "Data" / "patch-A.MPQ"), after);
    expect_installed();
}

} // namespace
} // namespace brenmoor::launcher
