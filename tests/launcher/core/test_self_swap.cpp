// The swap of the launcher's own executable on real files, with the renames
// refused on cue.
#include "launcher/core/self_swap.h"
#include "shared/platform/encoding.h"
#include "shared/platform/self_replace.h"
#include "tests/launcher/core/refusing_move.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::refusing_moves;
using testing::TempDir;
using testing::write_file;

// Fixture: each test starts with the old launcher at `current` and the new one at `fresh`, both
// inside `folder`. `aside` is only a path, and no file is there until a swap moves the old
// launcher to it.
class SelfSwapTest : public ::testing::Test {
protected:
    SelfSwapTest() {
        write_file(current, "old launcher");
        write_file(fresh, "new launcher");
    }

    TempDir dir;
    // The folder name holds an accented letter written as UTF-8 bytes, an apostrophe and a "%", so
    // every path crosses the UTF-8 conversions and any quoting.
    const fs::path folder = dir / platform::path_from_utf8("J\xC3\xB6ns' games 100%");
    const fs::path current = folder / "Brenmoor-Vantor.exe";
    const fs::path fresh = folder / "Brenmoor-Vantor-new.exe";
    // The tests fix the set-aside name as the launcher's own name with ".old" appended. Every
    // check on it goes by the file's content.
    const fs::path aside = folder / "Brenmoor-Vantor.exe.old";
};

TEST_F(SelfSwapTest, EachRefusalLeavesTheOldLauncherWhereItCanBeFound) {
    struct Row {
        const char* what;
        // refusing_moves numbers the calls to the move function from 1 in the order they are made.
        // Here 1 sets the running file aside, 2 moves the new file in, and 3 puts the old one
        // back.
        std::set<int> refused;              // 1: moving aside, 2: moving in, 3: putting back
        std::optional<SwapOutcome> outcome; // nothing: SwapError
        // This value is checked only when swap_executable throws. In that case it is compared with
        // SwapError::restored().
        bool restored;
        // Each field is the expected content of that file after the swap, and nullopt means the
        // file must not exist. For example, in the {2, 3} row the old launcher stays at `aside`
        // and `current` is left empty.
        std::optional<std::string> at_current, at_aside, at_fresh;
    };
    const Row rows[] = {
        {"nothing refused",
         {},
         SwapOutcome::swapped,
         true,
         "new launcher",
         "old launcher",
         std::nullopt},
        {"the running file held open",
         {1},
         SwapOutcome::refused,
         true,
         "old launcher",
         std::nullopt,
         "new launcher"},
        {"the new file cannot move in",
         {2},
         std::nullopt,
         true,
         "old launcher",
         std::nullopt,
         "new launcher"},
        {"nor the old one back",
         {2, 3},
         std::nullopt,
         false,
         std::nullopt,
         "old launcher",
         "new launcher"},
    };
    // Absence and content come back as one optional, so each table column checks both at once.
    const auto content = [](const fs::path& file) -> std::optional<std::string> {
        return fs::exists(file) ? std::optional(read_file(file)) : std::nullopt;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Earlier rows have moved files around, so each row removes the leftover aside and writes
        // both launchers again.
        fs::remove(aside);
        write_file(current, "old launcher");
        write_file(fresh, "new launcher");
        // The counter is reset for each row so that the refused numbers start at 1 again.
        int calls = 0;
        try {
            // A row that expects a SwapError has nullopt as its outcome. If nothing is thrown, the
            // returned value fails this comparison.
            EXPECT_EQ(swap_executable(fresh, current, refusing_moves(row.refused, &calls)),
                      row.outcome);
        } catch (const SwapError& error) {
            EXPECT_FALSE(row.outcome) << error.what();
            EXPECT_EQ(error.restored(), row.restored);
            const std::string message = error.what();
            // Every throwing row fails while moving the new file in, so the message always begins
            // by naming `fresh`.
            EXPECT_TRUE(message.starts_with("Cannot move " + platform::path_to_utf8(fresh)))
                << message;
            // The player can put it back by hand only when told where it is.
            EXPECT_EQ(message.find(platform::path_to_utf8(aside)) != std::string::npos,
                      !row.restored)
                << message;
        }
        // These checks run whether the swap returned or threw, so a failure also has to leave the
        // files where the row says.
        EXPECT_EQ(content(current), row.at_current);
        EXPECT_EQ(content(aside), row.at_aside);
        EXPECT_EQ(content(fresh), row.at_fresh);
    }
}

TEST_F(SelfSwapTest, ALeftOverFromAnEarlierSwapIsReplacedAndLaterRemoved) {
    // A stale aside file from an earlier swap must not block the set-aside step; the swap
    // overwrites it with the current launcher.
    write_file(aside, "the launcher before the old one");
    int calls = 0;
    // An empty refused set refuses nothing, so the real renames run while the calls are still
    // counted.
    ASSERT_EQ(swap_executable(fresh, current, refusing_moves({}, &calls)), SwapOutcome::swapped);
    EXPECT_EQ(read_file(aside), "old launcher");

    // remove_set_aside deletes only the aside file and leaves the swapped-in launcher alone.
    remove_set_aside(current);
    EXPECT_FALSE(fs::exists(aside));
    EXPECT_EQ(read_file(current), "new launcher");
    remove_set_aside(current); // nothing left: nothing to do
}

TEST_F(SelfSwapTest, UndoPutsTheOldLauncherBackOverTheNewOne) {
    int calls = 0;
    ASSERT_EQ(swap_executable(fresh, current, refusing_moves({}, &calls)), SwapOutcome::swapped);

    // The undo renames the aside file back over `current`, so afterwards the aside file no longer
    // exists.
    undo_swap(current, refusing_moves({}, &calls));
    EXPECT_EQ(read_file(current), "old launcher");
    EXPECT_FALSE(fs::exists(aside));

    // With nothing set aside the undo says so, naming where it looked.
    try {
        undo_swap(current, refusing_moves({}, &calls));
        // This line is reached only if the second undo does not throw.
        ADD_FAILURE() << "undid a swap that left nothing aside";
    } catch (const SwapError& error) {
        EXPECT_FALSE(error.restored());
        EXPECT_NE(std::string(error.what()).find(platform::path_to_utf8(aside)), std::string::npos);
    }
    // A failed undo leaves the launcher that is already in place unchanged.
    EXPECT_EQ(read_file(current), "old launcher");
}

} // namespace
} // namespace brenmoor::launcher
