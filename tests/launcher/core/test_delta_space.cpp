/*
 * Checks two things. delta_space_needed gives the bytes a delta update needs for its missing
 * chunks plus the files it rewrites. check_delta_space compares that need with the free space of
 * the game root and of the chunk cache, through an injected lookup, and throws
 * game::NotEnoughSpace when either falls short.
 */
#include "launcher/core/delta_update.h"
#include "shared/game/extract.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;

chunks::ChunkRef chunk_of(std::uint32_t size, unsigned char tag) {
    chunks::ChunkRef chunk;
    chunk.digest.fill(tag);
    chunk.size = size;
    // Stored size is half the size, yet the cases expect 30 for chunks of 10 and 20, so the count
    // uses full sizes.
    chunk.stored_size = size / 2;
    return chunk;
}

FileUpdate file_update(const fs::path& target, std::uint64_t size, bool unchanged = false) {
    FileUpdate file;
    file.target = target;
    file.size = size;
    file.unchanged = unchanged;
    return file;
}

class DeltaSpaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These old sizes, 100 and 1000 bytes, are what each case's new sizes are measured
        // against.
        testing::write_file(_temp / "game" / "Data" / "a.MPQ", std::string(100, 'a'));
        testing::write_file(_temp / "game" / "Data" / "b.MPQ", std::string(1000, 'b'));
        _store.kept = _temp / "cache" / "chunks";
    }

    fs::path game(const char* name) const { return _temp / "game" / "Data" / name; }

    testing::TempDir _temp;
    ChunkStore _store;
};

TEST_F(DeltaSpaceTest, CountsChunksToFetchAndEachNewFileBesideItsOldOne) {
    struct Case {
        const char* what;
        std::vector<FileUpdate> files;
        bool one_chunk_kept;
        std::uint64_t needed;
    };
    // Measured against those: 30 is the chunks' 10 + 20, a grown a costs its whole 150, and a b
    // flagged unchanged costs nothing. Case four adds a's growth of 300 to b's whole 1200, and
    // case five counts new.MPQ's 70 and a's rewritten 100 in full.
    const Case cases[] = {
        {"a grown file: the chunks and the whole new file at once",
         {file_update(game("a.MPQ"), 150), file_update(game("b.MPQ"), 1000, true)},
         false,
         30 + 150},
        {"a chunk kept from an earlier attempt costs nothing more",
         {file_update(game("a.MPQ"), 150)},
         true,
         20 + 150},
        {"a file that shrank leaves room for the next one",
         {file_update(game("a.MPQ"), 50), file_update(game("b.MPQ"), 1200)},
         false,
         1200},
        {"growth adds up over the files",
         {file_update(game("a.MPQ"), 400), file_update(game("b.MPQ"), 1200)},
         false,
         30 + 300 + 1200},
        {"a file new to the folder",
         {file_update(game("new.MPQ"), 70), file_update(game("a.MPQ"), 100)},
         false,
         30 + 70 + 100},
    };
    for (const Case& c : cases) {
        DeltaPlan plan;
        plan.files = c.files;
        plan.missing = {chunk_of(10, 1), chunk_of(20, 2)};
        // Clearing the store each round keeps the chunk kept for case two from lowering later
        // cases.
        fs::remove_all(_store.kept);
        if (c.one_chunk_kept) {
            testing::write_file(kept_chunk_path(_store, plan.missing[0].digest),
                                std::string(10, 'k'));
        }
        EXPECT_EQ(delta_space_needed(plan, _store), c.needed) << c.what;
    }
}

TEST_F(DeltaSpaceTest, RefusesBeforeFetchingWhenEitherDiskIsTooFull) {
    DeltaPlan plan;
    plan.files = {file_update(game("a.MPQ"), 150)};
    plan.missing = {chunk_of(10, 1), chunk_of(20, 2)};
    const fs::path root = _temp / "game";
    // The game root gets game_free and every other folder cache_free; this plan needs 180 on the
    // game disk and 30 on the cache disk, hence the one-byte-short failures below.
    const auto free_space = [&](std::uint64_t game_free, std::uint64_t cache_free) {
        return [=](const fs::path& folder) { return folder == root ? game_free : cache_free; };
    };

    EXPECT_NO_THROW(check_delta_space(plan, _store, "Patch-A.zip", root, free_space(180, 30)));
    try {
        check_delta_space(plan, _store, "Patch-A.zip", root, free_space(179, 1000));
        FAIL() << "a game disk one byte short was accepted";
    } catch (const game::NotEnoughSpace& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Not enough free space to update Patch-A.zip: 180 B needed, 179 B free.");
    }
    EXPECT_THROW(check_delta_space(plan, _store, "Patch-A.zip", root, free_space(1000, 29)),
                 game::NotEnoughSpace);
}

} // namespace
} // namespace brenmoor::launcher
