/*
 * Tests the install-state helpers: resolving the game root from an executable, normalising and
 * classifying destination text, deriving add-on name candidates, judging whether a destination is
 * ready and what it should contain, deciding on updates from MD5 strings, and recording and
 * checking installed paths. Each test builds a throwaway tree under a TempDir with create_tree,
 * calls the helpers and compares against table rows. SCOPED_TRACE names the failing row. Expected
 * paths are canonical or lexically normalised, so spelling differences in the temporary path do
 * not cause mismatches.
 */
#include "shared/game/install_state.h"
#include "tests/support/links.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::game {
namespace {

namespace fs = std::filesystem;
using testing::ScopedCwd;
using testing::TempDir;
using testing::write_file;

// Creates each path below `root`: a trailing "/" makes a folder, anything
// else an empty file.
void create_tree(const fs::path& root, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        // The trailing slash is checked on the raw string, before it is joined to `root`.
        if (path.ends_with('/')) {
            fs::create_directories(root / path);
        } else {
            write_file(root / path, "");
        }
    }
}

TEST(GameRoot, IsTheResolvedFolderOfTheExecutable) {
    TempDir dir;
    create_tree(dir.path(), {"Games/WoW/Wow.exe", "Games/WoW/Old/"});
    // canonical needs the folder to exist, so the tree is created first. Resolving it also lets a
    // linked temp folder compare equal to what game_root_from_exe returns.
    const fs::path root = fs::canonical(dir / "Games" / "WoW");

    EXPECT_EQ(game_root_from_exe(dir / "Games" / "WoW" / "Wow.exe"), root);
    // Going through Old/.. shows the result is resolved, not just the text before the file name.
    EXPECT_EQ(game_root_from_exe(dir / "Games" / "WoW" / "Old" / ".." / "Wow.exe"), root);
    // make_directory_link returns false where links cannot be made, so the link check is skipped
    // there.
    if (testing::make_directory_link(dir / "Games" / "WoW", dir / "Shortcut")) {
        EXPECT_EQ(game_root_from_exe(dir / "Shortcut" / "Wow.exe"), root);
    }
    // Any executable the player confirmed, even one that is not there yet.
    EXPECT_EQ(game_root_from_exe(dir / "Games" / "WoW" / "Launcher.exe"), root);

    // A relative executable path is resolved against the current folder, so the current folder is
    // moved to Games first.
    ScopedCwd cwd(dir / "Games");
    EXPECT_EQ(game_root_from_exe("WoW/Wow.exe"), root);
    EXPECT_EQ(data_dir(root), root / "Data");
    EXPECT_EQ(addons_dir(root), root / "Interface" / "AddOns");
    // data_dir and addons_dir only compose paths; the Data folder is still absent afterwards.
    EXPECT_FALSE(fs::exists(data_dir(root)));
}

TEST(Destination, NormalisedAndClassified) {
    using enum DestinationClass;
    // for_state is what destination_class gives and for_extraction is what
    // extraction_destination_class gives. They differ only for "Game Root" text.
    struct Case {
        std::string destination;
        std::string normalized;
        DestinationClass for_state;
        DestinationClass for_extraction;
    };
    // Only lower-case "root" and "game" mean the root; capitalised forms are plain folders. Blanks
    // are trimmed and backslashes become slashes, but a trailing separator is kept. "" gives "."
    // yet "   " gives "". "AddOns" and "Interface\\addons\\" are addons, while "addons/" is a
    // folder. For example, " Game Root\t" trims to "Game Root", which is root for state but folder
    // for extraction.
    const Case cases[] = {
        {"", ".", root, root},
        {".", ".", root, root},
        {"   ", "", root, root},
        {"root", "root", root, root},
        {"game", "game", root, root},
        {"Root", "Root", folder, folder},
        {"GAME", "GAME", folder, folder},
        {"Game Root", "Game Root", root, folder},
        {" Game Root\t", "Game Root", root, folder},
        {"Data", "Data", data, data},
        {"data/", "data/", data, data},
        {"DATA\\", "DATA/", data, data},
        {"  Data  ", "Data", data, data},
        {"Data/enUS", "Data/enUS", folder, folder},
        {"Interface/AddOns", "Interface/AddOns", addons, addons},
        {"interface\\addons\\", "interface/addons/", addons, addons},
        {"AddOns", "AddOns", addons, addons},
        {"addons/", "addons/", folder, folder},
        {"Interface/AddOns/Foo", "Interface/AddOns/Foo", folder, folder},
        {"../Other", "../Other", folder, folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("destination '" + c.destination + "'");
        const std::string normalized = normalize_destination(c.destination);
        EXPECT_EQ(normalized, c.normalized);
        EXPECT_EQ(destination_class(normalized), c.for_state);
        EXPECT_EQ(extraction_destination_class(normalized), c.for_extraction);
    }
}

TEST(AddonCandidates, FollowTheStemsWords) {
    struct Case {
        std::string stem;
        std::vector<std::string> with_joined;
        std::vector<std::string> without_joined;
    };
    // Candidates come in order: the lower-cased stem, then forms with '-' or '_' removed, then
    // word tokens, then the joined tokens when the flag is true. "Cool-Bar_Mod" gives
    // "cool-bar_mod", "cool-barmod", "coolbar_mod", then "cool" and "bar", then "coolbar". A stem
    // of just "ui" gives nothing.
    const Case cases[] = {
        {"AIO_Client", {"aio_client", "aioclient", "aio"}, {"aio_client", "aioclient", "aio"}},
        {"RetailUI", {"retailui"}, {"retailui"}},
        // Only generic words: no tokens, but the compact forms remain.
        {"UI_Pack", {"ui_pack", "uipack"}, {"ui_pack", "uipack"}},
        {"Cool-Bar_Mod",
         {"cool-bar_mod", "cool-barmod", "coolbar_mod", "cool", "bar", "coolbar"},
         {"cool-bar_mod", "cool-barmod", "coolbar_mod", "cool", "bar"}},
        // Words too short to stand alone still count when run together.
        {"ab-cd_ui",
         {"ab-cd_ui", "ab-cdui", "abcd_ui", "abcd"},
         {"ab-cd_ui", "ab-cdui", "abcd_ui"}},
        {"ui", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        EXPECT_EQ(addon_name_candidates(c.stem, true), c.with_joined);
        EXPECT_EQ(addon_name_candidates(c.stem, false), c.without_joined);
    }
    // Only the last extension and any leading folders are dropped, so "Foo.tar.gz" keeps ".tar".
    EXPECT_EQ(archive_stem("Patch-J.zip"), "Patch-J");
    EXPECT_EQ(archive_stem("addons/Foo.tar.gz"), "Foo.tar");
    EXPECT_EQ(archive_stem("README"), "README");
}

struct StateCase {
    std::string description;
    // Entries use create_tree syntax: a trailing "/" makes a folder.
    std::vector<std::string> tree; // below the game root
    std::string destination;
    std::string archive;
    bool ready;
    std::string expected_output; // relative to the game root
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.description;
}

// The fixture is empty; it exists only so TEST_P can draw rows from STATE_CASES.
class InstallState : public ::testing::TestWithParam<StateCase> {};

TEST_P(InstallState, ReadyAndExpectedOutput) {
    const StateCase& c = GetParam();
    TempDir dir;
    const fs::path game = dir / "game";
    // The root is a subfolder of the temp folder, so "../Other" still lands inside TempDir and is
    // removed with it.
    fs::create_directories(game);
    create_tree(game, c.tree);

    EXPECT_EQ(destination_ready(game, c.destination, c.archive), c.ready);
    const std::vector<fs::path> outputs = expected_output_paths(game, c.destination, c.archive);
    // Every case expects exactly one output path; ASSERT stops the test before front() is read on
    // an empty vector.
    ASSERT_EQ(outputs.size(), 1u);
    // Both sides are normalised so ".", "" and "../Other" compare by location, not spelling.
    EXPECT_EQ(outputs.front().lexically_normal(), (game / c.expected_output).lexically_normal());
}

// Data is ready only when the stem's MPQ is a file directly in Data, in any case. The expected
// output then keeps the existing spelling. For AddOns, a toc name, joined tokens or a compact
// substring make the destination ready. The expected output names an existing folder only for the
// rows where it does, for example "UI-Pack" or "MyAIOTools"; otherwise it falls back to the stem.
// Root expects Wow.exe. Other folders are judged only by whether they exist.
const StateCase STATE_CASES[] = {
    // Data
    {"NoDataFolder", {}, "Data", "Patch-J.zip", false, "Data/Patch-J.mpq"},
    {"MpqInAnyCase",
     {"Data/patch-j.MPQ", "Data/common.MPQ"},
     "Data",
     "Patch-J.zip",
     true,
     "Data/patch-j.MPQ"},
    {"MpqInLocaleFolderDoesNotCount",
     {"Data/enUS/Patch-J.mpq"},
     "data/",
     "Patch-J.zip",
     false,
     "Data/Patch-J.mpq"},
    {"FolderNamedLikeTheMpq",
     {"Data/Patch-J.mpq/"},
     "Data",
     "Patch-J.zip",
     false,
     "Data/Patch-J.mpq"},
    {"OtherMpqOnly", {"Data/Patch-K.mpq"}, "Data", "Patch-J.zip", false, "Data/Patch-J.mpq"},
    // AddOns
    {"NoAddOnsFolder", {}, "Interface/AddOns", "RetailUI.zip", false, "Interface/AddOns/RetailUI"},
    {"GenericOnlyStemMatchesCompactName",
     {"Interface/AddOns/UI-Pack/"},
     "AddOns",
     "UI_Pack.zip",
     true,
     "Interface/AddOns/UI-Pack"},
    {"TokenMatchesBySubstring",
     {"Interface/AddOns/MyAIOTools/"},
     "AddOns",
     "AIO_Client.zip",
     true,
     "Interface/AddOns/MyAIOTools"},
    {"TocFileOnlyCountsForReady",
     {"Interface/AddOns/MyUI/RetailUI.toc"},
     "AddOns",
     "RetailUI.zip",
     true,
     "Interface/AddOns/RetailUI"},
    {"UpperCaseTocExtension",
     {"Interface/AddOns/MyUI/RetailUI.TOC"},
     "AddOns",
     "RetailUI.zip",
     true,
     "Interface/AddOns/RetailUI"},
    {"JoinedTokensOnlyCountForReady",
     {"Interface/AddOns/ABCD/"},
     "AddOns",
     "ab-cd_UI.zip",
     true,
     "Interface/AddOns/ab-cd_UI"},
    {"CompactSubstringOnlyCountsForReady",
     {"Interface/AddOns/Retail_UI_Plus/"},
     "AddOns",
     "RetailUI.zip",
     true,
     "Interface/AddOns/RetailUI"},
    {"FilesAreNotAddonFolders",
     {"Interface/AddOns/RetailUI"},
     "AddOns",
     "RetailUI.zip",
     false,
     "Interface/AddOns/RetailUI"},
    {"UnrelatedAddon",
     {"Interface/AddOns/Bartender4/Bartender4.toc"},
     "AddOns",
     "RetailUI.zip",
     false,
     "Interface/AddOns/RetailUI"},
    // Root
    {"RootWithWowExe", {"Wow.exe"}, ".", "Client.zip", true, "Wow.exe"},
    {"RootWithoutExecutable", {"Data/"}, "", "Client.zip", false, "Wow.exe"},
    {"GameRootTextIsTheRoot", {"Wow.exe"}, "Game Root", "Client.zip", true, "Wow.exe"},
    // Folder
    {"MissingFolder", {}, "Custom/Stuff", "Stuff.zip", false, "Custom/Stuff"},
    {"ExistingFolder", {"Custom/Stuff/"}, "Custom\\Stuff", "Stuff.zip", true, "Custom/Stuff"},
    {"FolderOutsideTheRootJudgedByExistence",
     {"../Other/"},
     "../Other",
     "Other.zip",
     true,
     "../Other"},
    {"CapitalisedRootIsAFolder", {"Wow.exe"}, "Root", "Client.zip", false, "Root"},
};

// GoogleTest needs parameter names to be unique and made of letters, digits and underscores, which
// the descriptions satisfy.
INSTANTIATE_TEST_SUITE_P(Cases, InstallState, ::testing::ValuesIn(STATE_CASES),
                         [](const auto& info) { return info.param.description; });

TEST(InstallState, LowerCaseExecutableIsNamedAsItIs) {
    TempDir dir;
    write_file(dir / "wow.exe", "");
    EXPECT_TRUE(destination_ready(dir.path(), "root", "Client.zip"));
    // Where the file system ignores case both spellings are the same file.
    const bool case_sensitive = !fs::exists(dir / "Wow.exe");
    // On a case-sensitive system the existing lower-case name is reported rather than the usual
    // Wow.exe spelling.
    EXPECT_EQ(expected_output_paths(dir.path(), "root", "Client.zip").front(),
              dir / (case_sensitive ? "wow.exe" : "Wow.exe"));
}

TEST(NeedsUpdate, FirstMatchingRowDecides) {
    using Md5 = std::optional<std::string>;
    struct Case {
        bool present;
        Md5 remote;
        Md5 local;
        bool force;
        bool expected;
    };
    // These are two distinct 32-digit hex strings used as remote and local digests.
    const std::string a = "0123456789abcdef0123456789abcdef";
    const std::string b = "fedcba9876543210fedcba9876543210";
    // Rows are ordered as needs_update checks them. Force wins, then an absent destination. A
    // local value that is empty, missing or not a digest means no update. A missing or blank
    // remote means no update. Digests are compared ignoring case and surrounding blanks, so only a
    // real difference between a and b returns true.
    const Case cases[] = {
        {true, a, a, true, true},                         // forced
        {false, std::nullopt, std::nullopt, false, true}, // destination empty
        {false, a, a, false, true},
        {true, a, std::nullopt, false, false}, // nothing recorded
        {true, a, "", false, false},
        {true, a, "present", false, false},
        {true, b, " Installed ", false, false},
        {true, a, "0123456789ABCDEF0123456789ABCDEF ", false, false}, // case and blanks
        {true, std::nullopt, a, false, false},                        // nothing published
        {true, "  ", a, false, false},
        {true, b, a, false, true},
        {true, " " + b + "\n", a, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "present=" << c.present << " remote=" << c.remote.value_or("<none>")
                     << " local=" << c.local.value_or("<none>") << " force=" << c.force);
        EXPECT_EQ(needs_update(c.present, c.remote, c.local, c.force), c.expected);
    }
}

TEST(InstalledPaths, KeepTheFirstComponentBelowTheUnpackFolder) {
    TempDir dir;
    // The root is canonical because written paths must be recognised as lying under it. Anything
    // outside it is dropped.
    const fs::path root = fs::canonical(dir.path());
    struct Case {
        const char* destination;
        std::vector<fs::path> written;
        std::vector<std::string> expected;
    };
    const fs::path addons = root / "Interface" / "AddOns";
    // Files below the destination collapse to their first component there, with duplicates dropped
    // and first-seen order kept. For example, ElvUI.toc and ElvUI/core/a.lua both give
    // "Interface/AddOns/ElvUI". A file outside the destination but inside the root, such as
    // FrameXML/x.xml, is kept as its full relative path.
    const Case cases[] = {
        // A pack of add-ons whose name matches none of them.
        {"Interface/AddOns",
         {addons / "ElvUI" / "ElvUI.toc", addons / "ElvUI" / "core" / "a.lua",
          addons / "Details" / "Details.toc"},
         {"Interface/AddOns/ElvUI", "Interface/AddOns/Details"}},
        // An Interface tree lands beside AddOns too.
        {"Interface/AddOns",
         {addons / "Foo" / "Foo.toc", root / "Interface" / "FrameXML" / "x.xml"},
         {"Interface/AddOns/Foo", "Interface/FrameXML/x.xml"}},
        {"Data", {root / "Data" / "patch-A.MPQ"}, {"Data/patch-A.MPQ"}},
        {".", {root / "Wow.exe", root / "dbghelp.dll"}, {"Wow.exe", "dbghelp.dll"}},
        {"Tools\\",
         {root / "Tools" / "x" / "y.txt", root / "Tools" / "z.txt"},
         {"Tools/x", "Tools/z.txt"}},
        // Written outside the game root (a linked folder): not recorded.
        {"Data", {dir.path().parent_path() / "elsewhere.MPQ"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        EXPECT_EQ(installed_paths(root, c.destination, c.written), c.expected);
    }
}

TEST(InstalledPaths, PresentOnlyWhenEveryRecordedPathExists) {
    TempDir dir;
    create_tree(dir.path(), {"Interface/AddOns/ElvUI/", "Interface/AddOns/Details/", "Data/a.MPQ"});
    struct Case {
        std::vector<std::string> recorded;
        bool expected;
    };
    // Every entry must exist. An empty list, an empty entry, a path containing "..", even one that
    // resolves to an existing folder, and an absolute path all give false.
    const Case cases[] = {
        {{"Interface/AddOns/ElvUI", "Interface/AddOns/Details", "Data/a.MPQ"}, true},
        {{"Interface/AddOns/ElvUI", "Interface/AddOns/Gone"}, false},
        {{}, false},
        {{""}, false},
        {{"Interface/AddOns/../AddOns/ElvUI"}, false},
        {{(dir / "Data" / "a.MPQ").generic_string()}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.recorded));
        EXPECT_EQ(recorded_paths_present(dir.path(), c.recorded), c.expected);
    }
}

} // namespace
} // namespace brenmoor::game
