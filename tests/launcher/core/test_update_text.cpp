#include "launcher/core/archive_target.h"
#include "launcher/core/update_text.h"
#include "shared/ui/palette.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;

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
        EXPECT_EQ(format_bytes(bytes), text) << bytes;
    }
}

TEST(FileKind, DestinationsByKindLabelAndKey) {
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
    EXPECT_EQ(status_key(FileKind::patches), "patches");
    EXPECT_EQ(status_key(FileKind::addons), "addons");
    EXPECT_EQ(status_key(FileKind::client), "client");
    EXPECT_EQ(review_label(FileKind::patches), "Patch");
    EXPECT_EQ(review_label(FileKind::addons), "Addon");
    EXPECT_EQ(review_label(FileKind::client), "Client");
}

std::string native(const char* generic) {
    return fs::path(generic).make_preferred().string();
}

TEST(Rel, InsideRootRelativeOutsideWhole) {
    const fs::path root = fs::path("/games") / "WoW";
    EXPECT_EQ(_rel(root, root / "Data" / "patch-4.MPQ"), native("Data/patch-4.MPQ"));
    EXPECT_EQ(_rel(root, root / "Wow.exe"), "Wow.exe");
    EXPECT_EQ(_rel(root / "", root / "Data"), "Data"); // a root with a trailing separator
    // A sibling whose name merely starts like the root is outside it.
    const fs::path sibling = fs::path("/games") / "WoW2" / "Data";
    EXPECT_EQ(_rel(root, sibling), sibling.string());
    const fs::path elsewhere = fs::path("/tmp") / "x";
    EXPECT_EQ(_rel(root, elsewhere), elsewhere.string());
}

TEST(ReviewSections, LinesByteExactWithArrowsAndLabels) {
    testing::TempDir game;
    const fs::path root = game.path();
    fs::create_directories(root / "Data" / "enUS");
    testing::write_file(root / "Data" / "patch-4.MPQ", "old");
    testing::write_file(root / "Data" / "patch-Z.MPQ", "foreign");

    const std::vector<PlannedOutput> plan = {
        {"patch-4.zip", FileKind::patches, {root / "Data" / "patch-4.MPQ"}},
        {"addons.zip",
         FileKind::addons,
         {root / "Interface" / "AddOns" / "Alpha", root / "Interface" / "AddOns" / "Beta"}},
        {"client.zip", FileKind::client, {root / "Fonts"}},
    };
    const auto sections =
        review_sections(root, plan, {root / "Data" / "patch-Z.MPQ"},
                        {root / "Data" / "enUS" / "realmlist.wtf"}, "set realmlist 127.0.0.1");

    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0].title, "INSTALL");
    EXPECT_EQ(sections[0].color, ui::OK);
    EXPECT_EQ(
        sections[0].items,
        (std::vector<std::string>{
            "addons.zip  \xE2\x86\x92  " + native("Interface/AddOns/Alpha") + "  (Addon, new)",
            "addons.zip  \xE2\x86\x92  " + native("Interface/AddOns/Beta") + "  (Addon, new)",
            "client.zip  \xE2\x86\x92  Fonts  (Client, new)",
        }));
    EXPECT_EQ(sections[1].title, "MODIFY");
    EXPECT_EQ(sections[1].color, ui::WARN);
    EXPECT_EQ(sections[1].items,
              (std::vector<std::string>{"patch-4.zip  \xE2\x86\x92  " + native("Data/patch-4.MPQ") +
                                        "  (Patch, existing file)"}));
    EXPECT_EQ(sections[2].title, "DELETE / MOVE OUT OF DATA");
    EXPECT_EQ(sections[2].color, ui::ERR);
    // The backup target keeps "/" on every platform.
    EXPECT_EQ(sections[2].items,
              (std::vector<std::string>{native("Data/patch-Z.MPQ") +
                                        "  \xE2\x86\x92  Data/_brenmoor_backup/patch-Z.MPQ"}));
    EXPECT_EQ(sections[3].title, "REALMLIST");
    EXPECT_EQ(sections[3].color, ui::GOLD);
    EXPECT_EQ(sections[3].items,
              (std::vector<std::string>{native("Data/enUS/realmlist.wtf") +
                                        "  \xE2\x86\x92  set realmlist 127.0.0.1"}));
}

TEST(ReviewSections, NothingToDoGivesFourEmptySections) {
    testing::TempDir game;
    const auto sections = review_sections(game.path(), {}, {}, {}, "x");
    ASSERT_EQ(sections.size(), 4u);
    for (const auto& section : sections) {
        EXPECT_TRUE(section.items.empty()) << section.title;
    }
}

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
