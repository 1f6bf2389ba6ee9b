/*
 * Tests the game folder helpers: recognising locale folder names, forming a realmlist line,
 * finding and rewriting each realmlist.wtf under Data and its locale folders, refusing links that
 * lead outside the game folder, and moving foreign MPQ archives into a backup folder. Most tests
 * build a game folder in a fresh temporary directory. They run pending_realmlists to see which
 * files would change and write_realmlist to change them, then read the files back. The link tests
 * skip themselves where the system does not let tests make links.
 */
#include "shared/defaults.h"
#include "shared/game/data_folder.h"
#include "shared/game/extract_paths.h"
#include "shared/text.h"
#include "tests/support/links.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace brenmoor::game {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

const std::string LINE = "set realmlist 127.0.0.1";
// A written realmlist holds the line and one platform line end, so tests compare whole files with
// this.
const std::string FILE_CONTENT = text::with_platform_line_ends(LINE + "\n");

// Each test gets its own temporary game folder; these helpers name paths inside it.
class GameFolder : public ::testing::Test {
protected:
    fs::path root() const { return _dir.path(); }
    fs::path data() const { return _dir / "Data"; }
    // An empty locale names Data's own realmlist.wtf; any other names the one in that locale's
    // folder.
    fs::path realmlist(const std::string& locale) const {
        return locale.empty() ? data() / "realmlist.wtf" : data() / locale / "realmlist.wtf";
    }

private:
    TempDir _dir;
};

TEST(LocaleFolder, KnownCodesAndTheirShape) {
    // A locale folder name is two lowercase ASCII letters then two uppercase ones, known or not;
    // wrong case, wrong length, digits and non-ASCII letters are refused.
    for (std::string_view known : KNOWN_LOCALES) {
        EXPECT_TRUE(is_locale_folder(known)) << known;
    }
    for (std::string_view name : {"xxYY", "enAU"}) {
        EXPECT_TRUE(is_locale_folder(name)) << name;
    }
    for (std::string_view name :
         {"ENUS", "enus", "EnUS", "enUSx", "enU", "", "_brenmoor_backup", "e1US", "énUS"}) {
        EXPECT_FALSE(is_locale_folder(name)) << name;
    }
}

TEST(RealmlistLine, PrefixedUnlessItIsASetCommand) {
    // The value is trimmed of surrounding spaces and line ends, then prefixed with "set realmlist
    // " unless it already starts with that command, SET in capitals included; "setrealmlist" lacks
    // the space and so is prefixed.
    const std::pair<std::string, std::string> cases[] = {
        {"127.0.0.1", "set realmlist 127.0.0.1"},
        {"  logon.example \r\n", "set realmlist logon.example"},
        {"set realmlist 127.0.0.1", "set realmlist 127.0.0.1"},
        {"SET realmlist 127.0.0.1", "SET realmlist 127.0.0.1"},
        {"setrealmlist x", "set realmlist setrealmlist x"},
    };
    for (const auto& [value, line] : cases) {
        EXPECT_EQ(realmlist_line(value), line) << value;
    }
}

TEST(RealmlistLine, ControlCharactersAreRefused) {
    // A newline would let a value add another command to the file; tabs, escape sequences, NUL and
    // DEL are refused alike.
    const std::string_view values[] = {
        "logon.example\nset patchlist evil.example",
        "logon.example\r\nset x y",
        "set realmlist a\tb",
        "logon\x1B[2J.example",
        std::string_view("logon\0x", 7),
        "logon\x7F",
    };
    for (const std::string_view value : values) {
        EXPECT_THROW(realmlist_line(value), RealmlistRefused) << value;
    }
}

TEST_F(GameFolder, ARefusedRealmlistWritesNothing) {
    // The enUS folder is a target, yet neither call creates its file once the value is refused.
    fs::create_directories(data() / "enUS");
    EXPECT_THROW(pending_realmlists(root(), "a\nset patchlist b"), RealmlistRefused);
    EXPECT_THROW(write_realmlist(root(), "a\nset patchlist b"), RealmlistRefused);
    EXPECT_FALSE(fs::exists(realmlist("enUS")));
}

TEST_F(GameFolder, TargetsAreTheDataFileThenLocalesByName) {
    // An empty game folder has no Data, so no targets are found and no locales detected.
    EXPECT_TRUE(find_realmlist_files(root()).empty());
    EXPECT_TRUE(detected_locales(root()).empty());

    write_file(realmlist(""), "old");
    // Of these folders, only enUS, enGB and ruRU have a locale's shape; the file named xxYY is not
    // a folder and is ignored too.
    for (const char* folder : {"enUS", "enGB", "ruRU", "ENUS", "Interface", "_brenmoor_backup"}) {
        fs::create_directories(data() / folder);
    }
    write_file(data() / "xxYY", "a file named like a locale");

    // Data's own file, present here, comes first, then the locale folders in name order, whether
    // or not their file exists yet.
    const std::vector<fs::path> expected = {realmlist(""), realmlist("enGB"), realmlist("enUS"),
                                            realmlist("ruRU")};
    EXPECT_EQ(find_realmlist_files(root()), expected);
    EXPECT_EQ(detected_locales(root()), (std::vector<std::string>{"enGB", "enUS", "ruRU"}));
}

TEST_F(GameFolder, WithoutDataFolderEnUsAndEnGbAreCreated) {
    // With no locale folder and no Data file, the targets are enUS then enGB, in that order rather
    // than by name; asking does not create Data.
    const std::vector<fs::path> fallback = {realmlist("enUS"), realmlist("enGB")};
    EXPECT_EQ(pending_realmlists(root(), "127.0.0.1"), fallback);
    EXPECT_FALSE(fs::exists(data()));

    EXPECT_EQ(write_realmlist(root(), "127.0.0.1"), fallback);
    for (const fs::path& file : fallback) {
        EXPECT_EQ(read_file(file), FILE_CONTENT);
    }
    // Once written, nothing is pending.
    EXPECT_TRUE(pending_realmlists(root(), "127.0.0.1").empty());
}

TEST_F(GameFolder, DataWithoutTargetsFallsBackToo) {
    fs::create_directories(data() / "Cache");
    EXPECT_EQ(write_realmlist(root(), LINE),
              (std::vector<fs::path>{realmlist("enUS"), realmlist("enGB")}));
}

TEST_F(GameFolder, OnlyFilesNotHoldingTheLineArePendingAndRewritten) {
    struct Case {
        std::string locale;
        std::string content; // "<none>": the locale folder has no file yet
        bool pending;
    };
    // A file is up to date when, with surrounding whitespace and blank lines trimmed, it holds
    // exactly the line; another host, other letter case, an extra command and a leading byte order
    // mark all make it pending. Cases are listed in target order, Data's file first and then
    // locales by name, because the expected lists are built in case order.
    const Case cases[] = {
        {"", LINE, false},
        {"deDE", "  " + LINE + "\r\n\r\n", false},
        {"enGB", LINE + "\n", false},
        {"enUS", "<none>", true},
        {"esES", "set realmlist other.example\n", true},
        {"esMX", "SET REALMLIST 127.0.0.1\n", true},
        {"frFR", LINE + "\nset patchlist 127.0.0.1\n", true},
        {"itIT", "\xEF\xBB\xBF" + LINE + "\n", true},
        // Bytes that are not UTF-8 are dropped before comparing.
        {"koKR", LINE + "\xFF\xFE\n", false},
    };
    fs::create_directories(data());
    std::vector<fs::path> all;
    std::vector<fs::path> expected_pending;
    for (const Case& c : cases) {
        const fs::path file = realmlist(c.locale);
        if (c.content == "<none>") {
            fs::create_directories(file.parent_path());
        } else {
            write_file(file, c.content);
        }
        all.push_back(file);
        if (c.pending) {
            expected_pending.push_back(file);
        }
    }

    EXPECT_EQ(pending_realmlists(root(), "127.0.0.1"), expected_pending);
    // write_realmlist returns every target, not just those it rewrote; files already up to date
    // keep their exact bytes.
    EXPECT_EQ(write_realmlist(root(), "127.0.0.1"), all);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const std::string now = read_file(realmlist(c.locale));
        EXPECT_EQ(now, c.pending ? FILE_CONTENT : c.content);
    }
    EXPECT_TRUE(pending_realmlists(root(), "127.0.0.1").empty());
}

TEST_F(GameFolder, UnreadableFileIsPending) {
    // A folder standing where the file should be cannot be read, so that target is pending.
    fs::create_directories(realmlist("enUS")); // a folder where the file should be
    write_file(realmlist("enGB"), LINE);
    fs::permissions(realmlist("enGB"), fs::perms::none);
    // Where permissions do not stop the owner (root, Windows), it still reads.
    const bool can_still_read = std::ifstream(realmlist("enGB")).good();
    std::vector<fs::path> expected = {realmlist("enUS")};
    if (!can_still_read) {
        // enGB sorts before enUS, so it goes first.
        expected.insert(expected.begin(), realmlist("enGB"));
    }
    EXPECT_EQ(pending_realmlists(root(), LINE), expected);
}

TEST_F(GameFolder, FileSystemErrorsReachTheCaller) {
    // With a file named Data, each call throws instead of treating the folder as missing, unlike
    // the missing game folder further down, which just gives no MPQs.
    write_file(data(), "a file where the Data folder should be");
    EXPECT_THROW(write_realmlist(root(), LINE), std::system_error);
    EXPECT_THROW(extra_mpq_files(root(), {}), std::system_error);
    EXPECT_THROW(find_realmlist_files(root()), std::system_error);
}

TEST_F(GameFolder, LinkedLocaleFoldersCountOnce) {
    fs::create_directories(data() / "enUS");
    // enGB is a link to enUS, so both resolve to one folder.
    if (!testing::make_directory_link(data() / "enUS", data() / "enGB")) {
        GTEST_SKIP() << "this system does not let tests make links";
    }

    // The pair counts once, under enGB, which comes first by name; the write lands in enUS's
    // folder through the link.
    EXPECT_EQ(pending_realmlists(root(), LINE), (std::vector<fs::path>{realmlist("enGB")}));
    EXPECT_EQ(write_realmlist(root(), LINE), (std::vector<fs::path>{realmlist("enGB")}));
    EXPECT_EQ(read_file(realmlist("enUS")), FILE_CONTENT);
}

// Links someone planted in Data that lead out of the game folder. The file
// outside is never written, nothing is created there, and no other realmlist
// is written either: the refusal comes before the first write.
TEST(PlantedLinks, RealmlistWritesAreNotLedOutOfTheGameFolder) {
    struct Case {
        std::string description;
        std::string link;    // below the game root
        std::string target;  // below the outside folder
        bool folder;         // a folder link, else a file link
        std::string refused; // the path the refusal names
    };
    const Case cases[] = {
        {"the Data folder's own file", "Data/realmlist.wtf", "victim.wtf", false,
         "Data/realmlist.wtf"},
        {"a locale's file", "Data/enUS/realmlist.wtf", "victim.wtf", false,
         "Data/enUS/realmlist.wtf"},
        {"a file link whose target is not there yet", "Data/enUS/realmlist.wtf", "new.wtf", false,
         "Data/enUS/realmlist.wtf"},
        {"a locale folder", "Data/enUS", "Locale", true, "Data/enUS/realmlist.wtf"},
        // Not a folder, so the fallback targets enUS: through the link.
        {"a locale folder link whose target is not there yet", "Data/enUS", "NoSuchFolder", true,
         "Data/enUS/realmlist.wtf"},
    };
    // Each case starts in a new temporary directory, with precious files outside the game folder
    // and an enGB folder that sorts before enUS.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        TempDir dir;
        const fs::path game = dir / "game";
        const fs::path outside = dir / "outside";
        write_file(outside / "victim.wtf", "precious");
        write_file(outside / "Locale" / "realmlist.wtf", "precious");
        fs::create_directories(game / "Data" / "enGB");
        fs::create_directories((game / c.link).parent_path());
        const bool made = c.folder ? testing::make_directory_link(outside / c.target, game / c.link)
                                   : testing::make_file_link(outside / c.target, game / c.link);
        if (!made) {
            GTEST_SKIP() << "this system does not let tests make links";
        }
        // Removing enGB leaves no locale folder, since the dangling enUS link is not one, so the
        // fallback picks enUS and would write through the link.
        if (c.target == "NoSuchFolder") {
            fs::remove_all(game / "Data" / "enGB");
        }

        // Both the dry run and the write are refused.
        EXPECT_THROW(pending_realmlists(game, LINE), LinkLeavesGameFolder);
        try {
            write_realmlist(game, LINE);
            ADD_FAILURE() << "written through the link";
        } catch (const LinkLeavesGameFolder& error) {
            const std::string text = error.what();
            // The message names the refused path relative to the game folder, with the platform's
            // separators.
            EXPECT_TRUE(text.starts_with(fs::path(c.refused).make_preferred().string() +
                                         " leads through a link to "))
                << text;
            EXPECT_TRUE(text.ends_with("outside the game folder; the realmlist was not written. "
                                       "Remove the link and update again."))
                << text;
        }
        EXPECT_EQ(read_file(outside / "victim.wtf"), "precious");
        EXPECT_EQ(read_file(outside / "Locale" / "realmlist.wtf"), "precious");
        EXPECT_FALSE(fs::exists(outside / "new.wtf"));
        EXPECT_FALSE(fs::exists(outside / "NoSuchFolder"));
        // enGB is first in target order, so its file staying absent shows that every target was
        // checked before anything was written.
        EXPECT_FALSE(fs::exists(game / "Data" / "enGB" / "realmlist.wtf"));
    }
}

TEST(PlantedLinks, LinksThatStayInsideStillWork) {
    TempDir dir;
    const fs::path game = dir / "game";
    fs::create_directories(game / "Data" / "enUS");
    fs::create_directories(game / "Data" / "enGB");
    fs::create_directories(game / "Shared");
    if (!testing::make_file_link(game / "Shared" / "realmlist.wtf",
                                 game / "Data" / "enUS" / "realmlist.wtf")) {
        GTEST_SKIP() << "this system does not let tests make links";
    }
    // A relative link target is taken from the link's own folder, so enGB's file reaches enUS's
    // link and, through it, Shared.
    ASSERT_TRUE(
        testing::make_file_link("../enUS/realmlist.wtf", game / "Data" / "enGB" / "realmlist.wtf"));

    // Both locale files lead to one file, so it is written once and listed under enGB.
    EXPECT_EQ(write_realmlist(game, LINE),
              (std::vector<fs::path>{game / "Data" / "enGB" / "realmlist.wtf"}));
    EXPECT_EQ(read_file(game / "Shared" / "realmlist.wtf"), FILE_CONTENT);
    EXPECT_TRUE(pending_realmlists(game, LINE).empty());
}

// Players move Data to another drive and link it back: what lies in it is
// the game's, for realmlists and cleaning alike.
TEST(PlantedLinks, ADataFolderLinkedFromAnotherDriveStillWorks) {
    TempDir dir;
    const fs::path game = dir / "game";
    fs::create_directories(game);
    fs::create_directories(dir / "OtherDrive" / "Data" / "enUS");
    write_file(dir / "OtherDrive" / "Data" / "patch-Z.mpq", "foreign");
    if (!testing::make_directory_link(dir / "OtherDrive" / "Data", game / "Data")) {
        GTEST_SKIP() << "this system does not let tests make links";
    }
    // Data itself is the link, so the one target is the enUS folder on the other side, and
    // cleaning moves patch-Z.mpq into a backup folder created there.
    EXPECT_EQ(write_realmlist(game, LINE).size(), 1u);
    EXPECT_EQ(read_file(dir / "OtherDrive" / "Data" / "enUS" / "realmlist.wtf"), FILE_CONTENT);
    EXPECT_EQ(clean_data_folder(game, {}).size(), 1u);
    EXPECT_EQ(read_file(dir / "OtherDrive" / "Data" / "_brenmoor_backup" / "patch-Z.mpq"),
              "foreign");
}

TEST(PlantedLinks, CleaningDoesNotMoveIntoABackupFolderOutside) {
    TempDir dir;
    const fs::path game = dir / "game";
    const fs::path backup = game / "Data" / "_brenmoor_backup";
    write_file(game / "Data" / "patch-Z.mpq", "foreign");
    fs::create_directories(dir / "outside");
    if (!testing::make_directory_link(dir / "outside", backup)) {
        GTEST_SKIP() << "this system does not let tests make links";
    }
    try {
        clean_data_folder(game, {});
        ADD_FAILURE() << "moved through the link";
    } catch (const LinkLeavesGameFolder& error) {
        // The message names the backup folder relative to the game folder and the resolved outside
        // folder, then what was not done.
        EXPECT_EQ(std::string(error.what()),
                  fs::path("Data/_brenmoor_backup").make_preferred().string() +
                      " leads through a link to " + resolved_path(dir / "outside").string() +
                      ", outside the game folder; no patch was moved out of Data. Remove the "
                      "link and update again.");
    }
    EXPECT_EQ(read_file(game / "Data" / "patch-Z.mpq"), "foreign");
    EXPECT_TRUE(fs::is_empty(dir / "outside"));
    // Nothing to move, nothing refused: the link only matters once used.
    write_file(game / "Data" / "common.MPQ", "base");
    fs::remove(game / "Data" / "patch-Z.mpq");
    EXPECT_TRUE(clean_data_folder(game, {"common.MPQ"}).empty());

    // A backup folder linked to another folder of the game is used.
    fs::remove(backup);
    write_file(game / "Data" / "patch-Y.mpq", "another");
    fs::create_directories(game / "Backups");
    // A backup link into another folder of the game is followed, and the moved path is reported
    // through the link's name.
    ASSERT_TRUE(testing::make_directory_link(game / "Backups", backup));
    EXPECT_EQ(clean_data_folder(game, {"common.MPQ"}),
              (std::vector<fs::path>{backup / "patch-Y.mpq"}));
    EXPECT_EQ(read_file(game / "Backups" / "patch-Y.mpq"), "another");
}

TEST(PlantedLinks, ABackupFolderLinkedBackToDataLosesNoPatch) {
    TempDir dir;
    const fs::path game = dir / "game";
    write_file(game / "Data" / "patch-Z.mpq", "foreign");
    if (!testing::make_directory_link(game / "Data", game / "Data" / "_brenmoor_backup")) {
        GTEST_SKIP() << "this system does not let tests make links";
    }
    // The backup link leads back into Data, so moving a patch there is refused and the patch stays
    // in place.
    EXPECT_THROW(clean_data_folder(game, {}), LinkLeavesGameFolder);
    EXPECT_EQ(read_file(game / "Data" / "patch-Z.mpq"), "foreign");
}

TEST_F(GameFolder, TargetsDifferingOnlyInLetterCaseAreOneFileWhereTheSystemSaysSo) {
    write_file(realmlist("enUS"), "set realmlist old.example");
    const fs::path spelled_otherwise = root() / "DATA" / "ENUS" / "REALMLIST.WTF";
#ifdef _WIN32
    // Windows compares paths ignoring case, so these name one file and the
    // realmlist is written to it once.
    EXPECT_EQ(same_file_key(realmlist("enUS")), same_file_key(spelled_otherwise));
#else
    // Elsewhere, paths that differ in case name different files, so the keys differ.
    EXPECT_NE(same_file_key(realmlist("enUS")), same_file_key(spelled_otherwise));
#endif
    // Links resolved: the same file reached through "." and ".." is one too.
    EXPECT_EQ(same_file_key(realmlist("enUS")),
              same_file_key(data() / "enUS" / ".." / "enUS" / "." / "realmlist.wtf"));
}

TEST_F(GameFolder, ExtraMpqFilesFollowTheKeepList) {
    // A folder named Old.mpq, a text file and an MPQ inside a locale folder are not counted. Only
    // files directly in Data with an .mpq extension, in any letter case, are.
    fs::create_directories(data() / "Old.mpq");
    fs::create_directories(data() / "enUS");
    for (const char* name :
         {"common.MPQ", "patch-4.mpq", "Custom.Mpq", "readme.txt", "enUS/locale-enUS.MPQ"}) {
        write_file(data() / name, name);
    }
    // The default keep list leaves only Custom.Mpq and patch-4.mpq here, as the expected result
    // shows.
    const std::vector<std::string> keep(defaults::DATA_KEEP_FILES.begin(),
                                        defaults::DATA_KEEP_FILES.end());

    std::vector<fs::path> extra = extra_mpq_files(root(), keep);
    std::sort(extra.begin(), extra.end());
    EXPECT_EQ(extra, (std::vector<fs::path>{data() / "Custom.Mpq", data() / "patch-4.mpq"}));

    std::vector<fs::path> everything = extra_mpq_files(root(), {});
    // With nothing kept, common.MPQ, patch-4.mpq and Custom.Mpq make three; a game folder that
    // does not exist gives none rather than an error.
    EXPECT_EQ(everything.size(), 3u); // the client's own common.MPQ included
    EXPECT_TRUE(extra_mpq_files(root() / "nowhere", {}).empty());
}

TEST_F(GameFolder, CleaningMovesForeignMpqsAndReplacesOlderBackups) {
    const fs::path backup = data() / "_brenmoor_backup";
    write_file(data() / "common.MPQ", "base");
    write_file(data() / "patch-4.mpq", "new foreign patch");
    write_file(data() / "patch-5.MPQ", "another");
    write_file(backup / "patch-4.mpq", "older backup");
    write_file(backup / "patch-9.mpq", "unrelated backup");

    // The keep list matches names ignoring letter case, so "COMMON.mpq" keeps common.MPQ.
    std::vector<fs::path> moved = clean_data_folder(root(), {"COMMON.mpq"});
    std::sort(moved.begin(), moved.end());

    // Returned paths are where the files landed. The older patch-4.mpq backup is replaced and the
    // unrelated patch-9.mpq is left alone.
    EXPECT_EQ(moved, (std::vector<fs::path>{backup / "patch-4.mpq", backup / "patch-5.MPQ"}));
    EXPECT_EQ(read_file(backup / "patch-4.mpq"), "new foreign patch");
    EXPECT_EQ(read_file(backup / "patch-9.mpq"), "unrelated backup");
    EXPECT_FALSE(fs::exists(data() / "patch-4.mpq"));
    EXPECT_TRUE(fs::exists(data() / "common.MPQ"));
    // The backup folder is a sub-folder and never looked into.
    EXPECT_TRUE(clean_data_folder(root(), {"COMMON.mpq"}).empty());
}

TEST_F(GameFolder, NothingToCleanCreatesNoBackupFolder) {
    write_file(data() / "common.MPQ", "base");
    EXPECT_TRUE(clean_data_folder(root(), {"common.MPQ"}).empty());
    // The backup folder is created only once something is moved.
    EXPECT_FALSE(fs::exists(data() / "_brenmoor_backup"));
}

} // namespace
} // namespace brenmoor::game
