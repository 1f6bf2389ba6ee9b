/*
 * Checks the update run's pure text helpers in isolation: byte counts as display text, a
 * destination folder's file kind and status line, paths shown relative to the game root, the
 * ordered review list and the refusal of unsafe archive names. Most tests walk a table of input
 * and expected output, and each row streams its input into the failure message. The review test
 * builds a small game folder in a TempDir, because whether a target file already exists decides
 * its change.
 */
#include "launcher/core/archive_target.h"
#include "launcher/core/update_text.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;

// Units step by 1024 with one decimal from KB up: 1536 / 1024 = 1.5 gives "1.5 KB". 1073741823 is
// one byte short of 1024 * 1048576, so it stays in MB at 1023.99…, printed as "1024.0 MB".
// 2199023255552 / 1073741824 = 2048 stays in GB.
TEST(FormatBytes, UnitsAndOneDecimal) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1048576, "1.0 MB"},
        {1073741823, "1024.0 MB"}, // below 1024 MB, rounds up in the display
        {5368709120, "5.0 GB"},
        {2199023255552, "2048.0 GB"}, // GB is the last unit
    };
    for (const auto& [bytes, text] : cases) {
        // Streaming the input names the failing row, since a loop shares one source line.
        EXPECT_EQ(format_bytes(bytes), text) << bytes;
    }
}

// Only Data itself counts as patches, whatever its case, surrounding spaces or trailing slash or
// backslash; Data/enUS is client. Both separators and both cases of Interface/AddOns give addons.
// The table also expects "MyAddon" to give addons while "Cache", ".", and "" give client.
TEST(FileKind, DestinationsByKindAndTheirStatusLine) {
    const std::pair<const char*, FileKind> cases[] = {
        {"Data", FileKind::patches},
        {"data/", FileKind::patches},
        {"Data\\", FileKind::patches},
        {"  DATA  ", FileKind::patches},
        {"Data/enUS", FileKind::client},
        {"Interface\\AddOns", FileKind::addons},
        {"interface/addons/", FileKind::addons},
        {"MyAddon", FileKind::addons},
        {".", FileKind::client},
        {"", FileKind::client},
        {"Cache", FileKind::client},
    };
    for (const auto& [destination, kind] : cases) {
        EXPECT_EQ(_file_kind(destination), kind) << destination;
    }
    EXPECT_EQ(status_line(FileKind::patches), StatusLine::patches);
    EXPECT_EQ(status_line(FileKind::addons), StatusLine::addons);
    EXPECT_EQ(status_line(FileKind::client), StatusLine::client);
}

// Expected paths are written with "/", and make_preferred turns them into the platform's separator
// so the comparison holds on Windows as well as POSIX.
std::string native(const char* generic) {
    return fs::path(generic).make_preferred().string();
}

TEST(Rel, InsideRootRelativeOutsideWhole) {
    const fs::path root = fs::path("/games") / "WoW";
    EXPECT_EQ(_rel(root, root / "Data" / "patch-4.MPQ"), native("Data/patch-4.MPQ"));
    EXPECT_EQ(_rel(root, root / "Wow.exe"), "Wow.exe");
    // root / "" appends an empty element, so the root ends in a separator, yet the result must
    // still be plain "Data".
    EXPECT_EQ(_rel(root / "", root / "Data"), "Data"); // a root with a trailing separator
    // A sibling whose name merely starts like the root is outside it.
    const fs::path sibling = fs::path("/games") / "WoW2" / "Data";
    // A plain string-prefix test would take "/games/WoW2" as inside "/games/WoW", so the expected
    // result is the whole path.
    EXPECT_EQ(_rel(root, sibling), sibling.string());
    const fs::path elsewhere = fs::path("/tmp") / "x";
    EXPECT_EQ(_rel(root, elsewhere), elsewhere.string());
}

// Expected order: each plan entry's targets in plan order, a target that exists being modify and
// one that does not being install; then each foreign patch as move_out; then each realmlist file.
TEST(ReviewItems, OutputsByExistenceThenForeignPatchesThenRealmlists) {
    testing::TempDir game;
    const fs::path root = game.path();
    fs::create_directories(root / "Data" / "enUS");
    testing::write_file(root / "Data" / "patch-4.MPQ", "old");
    // patch-4.MPQ exists, so its plan entry must be modify. patch-Z.MPQ is the file passed as
    // foreign below.
    testing::write_file(root / "Data" / "patch-Z.MPQ", "foreign");

    const std::vector<PlannedOutput> plan = {
        {"patch-4.zip", FileKind::patches, {root / "Data" / "patch-4.MPQ"}},
        {"addons.zip",
         FileKind::addons,
         {root / "Interface" / "AddOns" / "Alpha", root / "Interface" / "AddOns" / "Beta"}},
        {"client.zip", FileKind::client, {root / "Fonts"}},
    };
    // The arguments are the root, the plan, the foreign patches, the realmlist files and the
    // realmlist text. Data/enUS/realmlist.wtf is never written, yet it still gets a realmlist
    // item.
    const auto items =
        review_items(root, plan, {root / "Data" / "patch-Z.MPQ"},
                     {root / "Data" / "enUS" / "realmlist.wtf"}, "set realmlist 127.0.0.1");

    EXPECT_EQ(items, (std::vector<ReviewItem>{
                         {ReviewChange::modify, "patch-4.zip", native("Data/patch-4.MPQ"),
                          FileKind::patches},
                         {ReviewChange::install, "addons.zip", native("Interface/AddOns/Alpha"),
                          FileKind::addons},
                         {ReviewChange::install, "addons.zip", native("Interface/AddOns/Beta"),
                          FileKind::addons},
                         {ReviewChange::install, "client.zip", "Fonts", FileKind::client},
                         // The backup target keeps "/" on every platform.
                         {ReviewChange::move_out, native("Data/patch-Z.MPQ"),
                          "Data/_brenmoor_backup/patch-Z.MPQ", FileKind::client},
                         {ReviewChange::realmlist, native("Data/enUS/realmlist.wtf"),
                          "set realmlist 127.0.0.1", FileKind::client},
                     }));
}

// Empty plan, foreign and realmlist lists give an empty review even though a realmlist text is
// passed.
TEST(ReviewItems, NothingToDoGivesNone) {
    testing::TempDir game;
    EXPECT_TRUE(review_items(game.path(), {}, {}, {}, "x").empty());
}

// Only a bare file name is accepted. "..patch.zip" is a name that merely starts with dots, not a
// parent step. Every refused form is empty, "." or "..", holds a separator of either kind, is
// rooted, or carries a drive letter with or without a separator.
TEST(ArchiveTarget, PlainNamesLandInTheTemporaryFolderOthersAreRefused) {
    const fs::path temporary = fs::path("game") / ".brenmoor_tmp";
    EXPECT_EQ(archive_target(temporary, "patch-4.zip"), temporary / "patch-4.zip");
    EXPECT_EQ(archive_target(temporary, "..patch.zip"), temporary / "..patch.zip");
    const char* refused[] = {"",           ".",          "..",          "../Wow.exe", "..\\Wow.exe",
                             "Data/x.zip", "/etc/x.zip", "\\server\\x", "C:x.zip",    "C:\\x.zip"};
    for (const char* name : refused) {
        EXPECT_THROW(archive_target(temporary, name), UnsafeArchiveName) << name;
    }
}

} // namespace
} // namespace brenmoor::launcher
