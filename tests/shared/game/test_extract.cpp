/*
 * Tests extract_archive and planned_extraction, which place the entries of a zip below a game root
 * by a layout that the destination text and the entry names choose, along with the helper rules
 * they rest on. Each fixture test builds an archive with ZipBuilder in its own TempDir and
 * extracts it into a game folder beside it. It then compares three things: the returned paths, the
 * plan made for a root that does not exist, and the files on disk. Refusal tests check the
 * UnsafeZipPath text and that nothing at all was written, so every target must be settled before
 * the first write. Later tests cover declared and real sizes, free space, links, damaged entries
 * and runs on several worker threads.
 */
#include "shared/game/extract.h"
#include "tests/support/links.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <map>

namespace brenmoor::game {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
using testing::ZipBuilder;

// One entry to build into a test archive; for a directory entry the content is ignored, since
// archive() passes only the name to ZipBuilder::directory.
struct Entry {
    std::string name; // a trailing "/" makes a directory entry
    std::string content;
};

// Relative, "/"-separated paths of every file below `root`, sorted.
std::vector<std::string> files_below(const fs::path& root) {
    std::vector<std::string> files;
    // A root that was never created, as after a refused extraction, yields an empty list instead
    // of the error a directory iterator raises on a missing folder.
    if (!fs::exists(root)) {
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Folders are left out, so an empty folder created on the way never counts as a written
        // file.
        if (entry.is_regular_file()) {
            files.push_back(entry.path().lexically_relative(root).generic_string());
        }
    }
    // Sorted so the result compares equal regardless of the order in which the filesystem lists
    // entries.
    std::sort(files.begin(), files.end());
    return files;
}

// Each test gets its own TempDir. The game folder is created up front, while outside() is a
// sibling that only some tests create.
class Extraction : public ::testing::Test {
protected:
    Extraction() { fs::create_directories(game()); }

    // A game folder with a blank in its name, as many are.
    fs::path game() const { return _dir / "World of Warcraft"; }
    fs::path outside() const { return _dir / "outside"; }

    // Names ending in "/" become directory entries. The counter names the archives archive-1.zip,
    // archive-2.zip and so on, so several archives built in one test never overwrite each other.
    fs::path archive(const std::vector<Entry>& entries) {
        ZipBuilder builder;
        for (const Entry& entry : entries) {
            if (entry.name.ends_with('/')) {
                builder.directory(entry.name);
            } else {
                builder.file(entry.name, entry.content);
            }
        }
        return builder.write(_dir / ("archive-" + std::to_string(++_archives) + ".zip"));
    }

    // The written paths relative to the game root, in the order written.
    std::vector<std::string> extract(const fs::path& zip, std::string_view destination) {
        // The written paths are made relative to the canonical game root rather than to game()
        // itself, since the returned paths are resolved; text like "Data/x.mpq" then comes out for
        // comparison.
        const fs::path root = fs::canonical(game());
        std::vector<std::string> written;
        for (const fs::path& path : extract_archive(zip, game(), destination)) {
            EXPECT_TRUE(path.is_absolute()) << path;
            written.push_back(path.lexically_relative(root).generic_string());
        }
        return written;
    }

    // Expects UnsafeZipPath with exactly this relative text.
    void expect_refused(const fs::path& zip, std::string_view destination,
                        const std::string& relative) {
        // The message, with its "Unsafe zip path: " prefix, and relative() must both name the same
        // text. An exception of any other type escapes and fails the test.
        try {
            extract_archive(zip, game(), destination);
            ADD_FAILURE() << "extraction into '" << destination << "' was not refused";
        } catch (const UnsafeZipPath& error) {
            EXPECT_EQ(std::string(error.what()), "Unsafe zip path: " + relative);
            EXPECT_EQ(error.relative(), relative);
        }
    }

    TempDir _dir;
    // Counts the archives built by archive(), giving each a unique file name.
    int _archives = 0;
};

// One row of the parameterised layout test. written may name a path twice when a later entry of
// the same flattened name overwrites an earlier one.
struct LayoutCase {
    std::string description;
    std::vector<Entry> entries;
    std::string destination;
    std::vector<std::string> written; // relative to the game root, in order
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.description;
}

class Layout : public Extraction, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, WritesExactlyTheSelectedEntries) {
    const LayoutCase& c = GetParam();
    // Every case runs in a fresh fixture, so the archive is always archive-1.zip and the game
    // folder starts empty.
    const fs::path zip = archive(c.entries);
    EXPECT_EQ(extract(zip, c.destination), c.written);

    // The plan of a release check: the same paths, below a game root that
    // does not exist and is not created.
    const fs::path absent = _dir / "no game yet";
    std::vector<std::string> planned;
    for (const fs::path& path :
         planned_extraction(_zip_files(ZipReader(zip)), absent, c.destination)) {
        planned.push_back(path.lexically_relative(resolved_path(absent)).generic_string());
    }
    EXPECT_EQ(planned, c.written);
    // Planning must not create the root it plans for.
    EXPECT_FALSE(fs::exists(absent));

    // On disk: exactly the written files, each with its entry's content.
    std::vector<std::string> unique = c.written;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    EXPECT_EQ(files_below(game()), unique);
    for (const std::string& file : unique) {
        const std::string content = read_file(game() / file);
        // This checks only that the content came from some entry, not from which one; the
        // later-wins rule is checked in ExistingFilesAreOverwritten.
        const bool from_some_entry =
            std::any_of(c.entries.begin(), c.entries.end(),
                        [&](const Entry& e) { return e.content == content; });
        EXPECT_TRUE(from_some_entry) << file << " holds '" << content << "'";
    }
}

// Destination keywords, as the cases show: "Data", "data" and "Data/" pick the Data layout, and
// ".", "root", "game" and "" pick the game root. "Root" and "Game Root" stay ordinary folders, so
// the root keyword match is exact in case. "AddOns" and "interface/addons/" both place into
// Interface/AddOns. A .toc file counts in any case (Foo.TOC), and a top-level .toc beside folder
// tocs is skipped together with other top-level files.
const LayoutCase LAYOUT_CASES[] = {
    // Data: MPQs flattened into Data.
    {"DataTakesOnlyTheMpq",
     {{"Patch-J/Patch-J.MPQ", "mpq"}, {"Patch-J/readme.txt", "readme"}},
     "Data",
     {"Data/Patch-J.MPQ"}},
    {"DataLocaleMpqLandsInData",
     {{"Data/enUS/x.MPQ", "x"}, {"Data/patch-Z.mpq", "z"}, {"notes.txt", "n"}},
     "data",
     {"Data/x.MPQ", "Data/patch-Z.mpq"}},
    {"DataWithoutMpqTakesEverything",
     {{"Data/enUS/x.txt", "x"}, {"notes.txt", "n"}},
     "Data/",
     {"Data/x.txt", "Data/notes.txt"}},
    {"DataLaterSameNameWins",
     {{"a/x.mpq", "first"}, {"b/x.mpq", "second"}},
     "Data",
     {"Data/x.mpq", "Data/x.mpq"}},
    // Root: client executables flattened, else everything less a top folder.
    {"RootTakesOnlyExecutables", {{"Wow.exe", "exe"}, {"Data/patch.MPQ", "mpq"}}, ".", {"Wow.exe"}},
    {"RootFlattensNestedClientFiles",
     {{"bin/Wow.exe", "exe"},
      {"bin/DivxDecoder.DLL", "dll"},
      {"bin/Wow.pdb", "pdb"},
      {"bin/readme.txt", "r"}},
     "root",
     {"Wow.exe", "DivxDecoder.DLL", "Wow.pdb"}},
    {"RootWithoutExecutablesLosesTheTopFolder",
     {{"Client/Data/x.MPQ", "x"}, {"Client/Interface/y.txt", "y"}},
     "game",
     {"Data/x.MPQ", "Interface/y.txt"}},
    {"RootPlainEntriesKeepTheirFolders",
     {{"Data/x.MPQ", "x"}, {"realmlist.wtf", "r"}},
     "",
     {"Data/x.MPQ", "realmlist.wtf"}},
    // AddOns: the four layouts.
    {"AddonsLooseTocMakesItsFolder",
     {{"Foo.toc", "toc"}, {"Foo.lua", "lua"}},
     "Interface/AddOns",
     {"Interface/AddOns/Foo/Foo.toc", "Interface/AddOns/Foo/Foo.lua"}},
    {"AddonsOneFolderPerToc",
     {{"Foo/Foo.toc", "ft"}, {"Foo/Foo.lua", "fl"}, {"Bar/Bar.toc", "bt"}, {"readme.txt", "r"}},
     "AddOns",
     {"Interface/AddOns/Foo/Foo.toc", "Interface/AddOns/Foo/Foo.lua",
      "Interface/AddOns/Bar/Bar.toc"}},
    {"AddonsTopTocSkippedBesideFolderTocs",
     {{"Top.toc", "tt"}, {"Foo/Foo.TOC", "ft"}, {"Foo/x.lua", "x"}, {"top.lua", "t"}},
     "AddOns",
     {"Interface/AddOns/Foo/Foo.TOC", "Interface/AddOns/Foo/x.lua"}},
    {"AddonsPackFolderIsTheAddonFolder",
     {{"Pack/Foo/Foo.toc", "t"}, {"Pack/Foo/x.lua", "x"}},
     "AddOns",
     {"Interface/AddOns/Pack/Foo/Foo.toc", "Interface/AddOns/Pack/Foo/x.lua"}},
    {"AddonsInterfaceTreeAtAnyDepth",
     {{"Pack/Interface/AddOns/Foo/Foo.toc", "f"},
      {"Interface/AddOns/Bar/Bar.toc", "b"},
      {"Pack/interface/FrameXML/x.xml", "x"},
      {"readme.txt", "r"}},
     "interface/addons/",
     {"Interface/AddOns/Foo/Foo.toc", "Interface/AddOns/Bar/Bar.toc", "interface/FrameXML/x.xml"}},
    {"AddonsCommonRootWithoutToc",
     {{"MyAddon/core.lua", "c"}, {"MyAddon/libs/lib.lua", "l"}},
     "AddOns",
     {"Interface/AddOns/MyAddon/core.lua", "Interface/AddOns/MyAddon/libs/lib.lua"}},
    {"AddonsPlainEntriesKeepTheirFolders",
     {{"Foo/a.lua", "a"}, {"Bar/b.lua", "b"}, {"c.txt", "c"}},
     "AddOns",
     {"Interface/AddOns/Foo/a.lua", "Interface/AddOns/Bar/b.lua", "Interface/AddOns/c.txt"}},
    // Folders.
    {"FolderLosesTheTopFolder",
     {{"Stuff/a.txt", "a"}, {"Stuff/sub/b.txt", "b"}},
     "Custom/Stuff",
     {"Custom/Stuff/a.txt", "Custom/Stuff/sub/b.txt"}},
    {"GameRootTextIsAFolderHere", {{"a.txt", "a"}}, "Game Root", {"Game Root/a.txt"}},
    {"CapitalisedRootIsAFolder", {{"a.txt", "a"}}, "Root", {"Root/a.txt"}},
    // Entry names.
    {"JunkIsNeverWritten",
     {{"__MACOSX/Foo/._a.lua", "j1"},
      {"Foo/.DS_Store", "j2"},
      {"Foo/Thumbs.db", "j3"},
      {"Foo/THUMBS.DB", "j4"},
      {"Foo/__MACOSX_extra/y.lua", "j5"},
      {"__macosx/kept.txt", "k"},
      {"Foo/a.lua", "a"}},
     "Custom",
     {"Custom/__macosx/kept.txt", "Custom/Foo/a.lua"}},
    {"BackslashesAreSeparators",
     {{"Foo\\Bar\\x.txt", "x"}, {"Foo\\y.txt", "y"}},
     "Custom",
     {"Custom/Bar/x.txt", "Custom/y.txt"}},
    {"DirectoryEntriesAreDropped",
     {{"Foo/", ""}, {"Foo/empty/", ""}, {"Foo/x.txt", "x"}},
     "Custom",
     {"Custom/x.txt"}},
    {"WindowsLookAlikesAreFine",
     {{"CONSOLE.txt", "1"},
      {"com10.txt", "2"},
      {"lpt0", "3"},
      {"auxiliary.lua", "4"},
      {"a..b.txt", "5"},
      {".hidden", "6"},
      {"CONIN.txt", "7"},
      {"backup~", "8"},
      {"a~1b.lua", "9"},
      {"v1~2.0.lua", "10"}},
     "Custom",
     {"Custom/CONSOLE.txt", "Custom/com10.txt", "Custom/lpt0", "Custom/auxiliary.lua",
      "Custom/a..b.txt", "Custom/.hidden", "Custom/CONIN.txt", "Custom/backup~", "Custom/a~1b.lua",
      "Custom/v1~2.0.lua"}},
};

// Test names come from each case's description, so a failure names the layout rule under test
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Cases, Layout, ::testing::ValuesIn(LAYOUT_CASES),
                         [](const auto& info) { return info.param.description; });

TEST_F(Extraction, ExistingFilesAreOverwritten) {
    // The old file is longer than the new content, so a write that did not truncate would leave a
    // tail behind and fail the equality below.
    write_file(game() / "Data" / "patch-Z.mpq", "old and much longer content");
    extract(archive({{"patch-Z.mpq", "new"}}), "Data");
    EXPECT_EQ(read_file(game() / "Data" / "patch-Z.mpq"), "new");

    // Flattened entries of the same name: the later one wins.
    extract(archive({{"a/x.mpq", "first"}, {"b/x.mpq", "second"}}), "Data");
    EXPECT_EQ(read_file(game() / "Data" / "x.mpq"), "second");
}

TEST_F(Extraction, NamesAreDecodedByTheZipRule) {
    // The first name carries the UTF-8 flag and is decoded as UTF-8. The two unflagged names are
    // read as code page 437 one byte per character, so the two UTF-8 bytes in the third name
    // become two characters, as the expected path in the last check shows.
    const fs::path zip =
        ZipBuilder()
            .file("\xC3\x9C"
                  "ber/\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt",
                  "utf8")
            .file("caf\x82.txt", "cp437", ZipBuilder::Method::stored, ZipBuilder::Names::unflagged)
            // UTF-8 bytes without the flag are still code page 437.
            .file("na\xC3\xAF"
                  "ve.txt",
                  "strict", ZipBuilder::Method::deflated, ZipBuilder::Names::unflagged)
            .write(_dir / "names.zip");

    extract(zip, "Custom");

    EXPECT_EQ(read_file(game() / "Custom" / fs::path(u8"Über/файл.txt")), "utf8");
    EXPECT_EQ(read_file(game() / "Custom" / fs::path(u8"café.txt")), "cp437");
    EXPECT_EQ(read_file(game() / "Custom" / fs::path(u8"na├»ve.txt")), "strict");
}

TEST_F(Extraction, StoredAndDeflatedEntriesStreamWhole) {
    // The buffer is just over 3 MiB with an odd remainder of 17 bytes, and each byte is computed
    // from its index.
    std::string big(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    // The same content is stored raw and deflated, and an empty deflated entry covers the
    // zero-length case; each file must read back whole.
    const fs::path zip = ZipBuilder()
                             .file("Big.MPQ", big, ZipBuilder::Method::stored)
                             .file("Big-2.MPQ", big, ZipBuilder::Method::deflated)
                             .file("empty.mpq", "", ZipBuilder::Method::deflated)
                             .write(_dir / "big.zip");
    extract(zip, "Data");
    EXPECT_EQ(read_file(game() / "Data" / "Big.MPQ"), big);
    EXPECT_EQ(read_file(game() / "Data" / "Big-2.MPQ"), big);
    EXPECT_EQ(read_file(game() / "Data" / "empty.mpq"), "");
}

// relative is the text the error names. It differs from entry when backslashes are turned into "/"
// or when a flattening layout keeps only the file name; "bin/WOW~1.EXE" into root, for example, is
// named "WOW~1.EXE".
struct UnsafeCase {
    std::string entry;
    std::string destination;
    std::string relative; // as the error names it
};

TEST_F(Extraction, UnsafeEntriesAreRefusedWithNothingWritten) {
    const UnsafeCase cases[] = {
        {"../evil.txt", "Custom", "../evil.txt"},
        {"Foo/../../evil.txt", "Custom", "Foo/../../evil.txt"},
        {"/tmp/evil.txt", "Custom", "/tmp/evil.txt"},
        {"..\\evil.txt", "Custom", "../evil.txt"},
        {"../evil.txt", ".", "../evil.txt"},
        {"../evil.txt", "AddOns", "../evil.txt"},
        // Names that Windows would read as drives, streams or devices.
        {"C:/evil.txt", "Custom", "C:/evil.txt"},
        {"C:evil.txt", "Custom", "C:evil.txt"},
        {"readme.txt:hidden", "Custom", "readme.txt:hidden"},
        {"CON", "Custom", "CON"},
        {"con.txt", "Custom", "con.txt"},
        {"Foo/aux.lua", "Custom", "Foo/aux.lua"},
        {"Foo/aux .lua", "Custom", "Foo/aux .lua"},
        {"NUL.tar.gz", "Custom", "NUL.tar.gz"},
        {"Com1", "Custom", "Com1"},
        {"lpt9.log", "Custom", "lpt9.log"},
        {"prn", "Custom", "prn"},
        {"CONIN$", "Custom", "CONIN$"},
        {"conout$.txt", "Custom", "conout$.txt"},
        {"Foo/CONIN$ .lua", "Custom", "Foo/CONIN$ .lua"},
        // COM and LPT with a superscript 1, 2 or 3 (U+00B9, U+00B2, U+00B3).
        {"COM\xC2\xB9", "Custom", "COM\xC2\xB9"},
        {"com\xC2\xB2.txt", "Custom", "com\xC2\xB2.txt"},
        {"Lpt\xC2\xB3.tar.gz", "Custom", "Lpt\xC2\xB3.tar.gz"},
        {"LPT\xC2\xB9", "Custom", "LPT\xC2\xB9"},
        // Short 8.3 names, which may already stand for another file or folder.
        {"PATCH-~1.MPQ", "Data", "PATCH-~1.MPQ"},
        {"patch-~12.mpq", "Data", "patch-~12.mpq"},
        {"LONGNA~12", "Custom", "LONGNA~12"},
        {"PROGRA~1/x.lua", "Custom", "PROGRA~1/x.lua"},
        {"bin/WOW~1.EXE", "root", "WOW~1.EXE"},
        {"trailing.", "Custom", "trailing."},
        {"trailing ", "Custom", "trailing "},
        {"dir./x.txt", "Custom", "dir./x.txt"},
        {"Foo/CON.mpq", "Data", "CON.mpq"},
        {"bin/aux.dll", "root", "aux.dll"},
    };
    for (const UnsafeCase& c : cases) {
        SCOPED_TRACE(c.entry + " into " + c.destination);
        // Each case gets a fresh folder whose game root is never created, so any folder or file
        // the extraction made would show below.
        TempDir dir;
        const fs::path game_root = dir / "game";
        // A first entry that the same layout writes.
        const std::string first = c.destination == "Data"   ? "good.mpq"
                                  : c.destination == "root" ? "good.exe"
                                                            : "good.txt";
        // The safe first entry suits the layout the destination picks: a .mpq for Data, an .exe
        // for the root, a .txt elsewhere. It would therefore be written if refusal came only when
        // the bad entry was reached.
        const fs::path zip =
            testing::write_zip(dir / "a.zip", {{first, "good"}, {c.entry, "evil"}});
        try {
            // Both the plan and the extraction must refuse, and with the same text.
            planned_extraction(_zip_files(ZipReader(zip)), dir / "absent", c.destination);
            ADD_FAILURE() << "not refused by the plan";
        } catch (const UnsafeZipPath& error) {
            EXPECT_EQ(std::string(error.what()), "Unsafe zip path: " + c.relative);
        }
        try {
            extract_archive(zip, game_root, c.destination);
            ADD_FAILURE() << "not refused";
        } catch (const UnsafeZipPath& error) {
            EXPECT_EQ(std::string(error.what()), "Unsafe zip path: " + c.relative);
        }
        // Every place is settled before anything is written: not even the
        // safe entry before it was, and nothing landed beside the game root.
        EXPECT_EQ(files_below(dir.path()), (std::vector<std::string>{"a.zip"}));
        EXPECT_FALSE(fs::exists(game_root));
    }
}

// Each destination with the folder its layout places into (relative to the
// game root) and entries that make the archive take that layout.
struct LayoutFolder {
    std::string destination;
    std::vector<Entry> layout_entries;
    // folder is "" for the root layouts, so there the bound is the game root itself.
    std::string folder;
};

// Some destinations have two rows, one for each way its layout can be chosen, for example Data
// with and without an MPQ. The Interface tree layouts place into Interface, not Interface/AddOns,
// because such a tree may hold FrameXML beside AddOns.
const LayoutFolder LAYOUT_FOLDERS[] = {
    {"Data", {{"Patch-J/Patch-J.MPQ", "mpq"}}, "Data"},
    {"Data", {{"notes.txt", "no MPQ at all"}}, "Data"},
    {"Interface/AddOns",
     {{"Interface/AddOns/Foo/Foo.toc", "tree"}, {"Interface/FrameXML/x.xml", "beside AddOns"}},
     "Interface"},
    {"AddOns",
     {{"Pack/Interface/AddOns/Foo/Foo.toc", "deep tree"}, {"Pack/Interface/Bar.lua", "b"}},
     "Interface"},
    {"Interface/AddOns", {{"Foo/Foo.toc", "toc"}}, "Interface/AddOns"},
    {"AddOns", {{"Foo.toc", "loose toc"}}, "Interface/AddOns"},
    {"AddOns", {{"a.lua", "plain"}}, "Interface/AddOns"},
    {".", {{"Wow.exe", "client"}}, ""},
    {"root", {{"Client/readme.txt", "no client files"}}, ""},
    {"Custom/Maps", {{"a.txt", "a"}}, "Custom/Maps"},
};

TEST_F(Extraction, EveryWrittenPathLiesInTheFolderItsLayoutPlacesInto) {
    // Names that every layout takes in or skips, none of which changes the
    // layout: some look as though they belonged elsewhere.
    const std::vector<Entry> names = {
        {"bin/Wow.exe", "1"}, {"Data/enUS/Patch-K.MPQ", "2"}, {"Foo/Foo.lua", "3"},
        {"readme.txt", "4"},  {"a/./b/c.txt", "5"},
    };
    for (const LayoutFolder& layout : LAYOUT_FOLDERS) {
        SCOPED_TRACE(layout.layout_entries.front().name + " into " + layout.destination);
        TempDir dir;
        std::vector<Entry> entries = layout.layout_entries;
        // The shared names are appended after the layout entries; the test relies on them leaving
        // each layout as it was.
        entries.insert(entries.end(), names.begin(), names.end());
        ZipBuilder builder;
        for (const Entry& entry : entries) {
            builder.file(entry.name, entry.content);
        }
        const fs::path zip = builder.write(dir / "a.zip");
        // Resolved, so that is_within compares the resolved written paths against a bound in the
        // same form.
        const fs::path folder = resolved_path(dir / "game" / layout.folder);

        const std::vector<fs::path> written =
            extract_archive(zip, dir / "game", layout.destination);
        // An empty result would pass the loop below trivially, so at least one write is required.
        EXPECT_FALSE(written.empty());
        for (const fs::path& path : written) {
            EXPECT_TRUE(is_within(resolved_path(path), folder)) << path;
        }
        for (const fs::path& path :
             planned_extraction(_zip_files(ZipReader(zip)), dir / "absent", layout.destination)) {
            EXPECT_TRUE(is_within(path, resolved_path(dir / "absent" / layout.folder))) << path;
        }
        // Nothing beside the archive and the game folder either.
        for (const auto& item : fs::directory_iterator(dir.path())) {
            // Only the archive and the game folder may sit in the temporary folder; anything else
            // means a write landed outside the game root.
            EXPECT_TRUE(item.path().filename() == "a.zip" || item.path().filename() == "game")
                << item.path();
        }
    }
}

TEST_F(Extraction, AClimbingNameRefusesTheArchiveInEveryLayout) {
    // Some of these would be skipped by a layout (a readme beside an MPQ,
    // an entry outside the Interface tree), flattened (Data, client files)
    // or would climb back inside: the archive is refused all the same.
    const std::pair<std::string, std::string> climbing[] = {
        {"Interface/../version.dll", "Interface/../version.dll"},
        {"Interface/../Wow.exe", "Interface/../Wow.exe"},
        {"Interface/AddOns/../../Wow.exe", "Interface/AddOns/../../Wow.exe"},
        {"../evil.txt", "../evil.txt"},
        {"docs/../../readme.txt", "docs/../../readme.txt"},
        {"Foo\\..\\..\\evil.dll", "Foo/../../evil.dll"},
        {"Foo/../stays-inside.txt", "Foo/../stays-inside.txt"},
        {"Foo/..", "Foo/.."},
    };
    // Every layout is combined with every climbing name, which is 10 layouts by 8 names, each in
    // its own temporary folder.
    for (const LayoutFolder& layout : LAYOUT_FOLDERS) {
        for (const auto& [name, relative] : climbing) {
            SCOPED_TRACE(name + " beside " + layout.layout_entries.front().name + " into " +
                         layout.destination);
            TempDir dir;
            ZipBuilder builder;
            for (const Entry& entry : layout.layout_entries) {
                builder.file(entry.name, entry.content);
            }
            // The climbing entry comes last, after entries that form the layout and would be
            // written, so a late refusal would show as written files.
            const fs::path zip = builder.file(name, "evil").write(dir / "a.zip");
            // The game root exists beforehand here, and the check after still expects only a.zip,
            // because files_below lists no folders.
            fs::create_directories(dir / "game");
            try {
                planned_extraction(_zip_files(ZipReader(zip)), dir / "absent", layout.destination);
                ADD_FAILURE() << "not refused by the plan";
            } catch (const UnsafeZipPath& error) {
                // The plan is checked through relative() and the extraction through the message.
                // Both carry the text with separators turned into "/", so "Foo\\..\\..\\evil.dll"
                // is named "Foo/../../evil.dll".
                EXPECT_EQ(error.relative(), relative);
            }
            try {
                extract_archive(zip, dir / "game", layout.destination);
                ADD_FAILURE() << "not refused";
            } catch (const UnsafeZipPath& error) {
                EXPECT_EQ(std::string(error.what()), "Unsafe zip path: " + relative);
            }
            EXPECT_EQ(files_below(dir.path()), (std::vector<std::string>{"a.zip"}));
        }
    }
}

TEST_F(Extraction, DestinationsOutsideTheGameRootAreRefusedBeforeWriting) {
    const fs::path zip = archive({{"a.txt", "a"}});
    // A backslash in the destination counts as a separator. An absolute destination is refused,
    // with its own full text as the relative part.
    expect_refused(zip, "../Other", "../Other");
    expect_refused(zip, "..\\Other", "../Other");
    expect_refused(zip, outside().string(), outside().string());
    // Neither Other beside the game folder nor any file below the game folder may appear.
    EXPECT_TRUE(files_below(_dir.path() / "Other").empty());
    EXPECT_TRUE(files_below(game()).empty());
    // A destination that only climbs back in is fine.
    EXPECT_EQ(extract(zip, "../World of Warcraft/Extra"),
              (std::vector<std::string>{"Extra/a.txt"}));
}

TEST_F(Extraction, ArchiveSuppliedFolderNamesMustStayInside) {
    // The add-on folder of a .toc entry and a shared top folder come from the
    // archive itself; climbing out with them is refused like any entry.
    expect_refused(archive({{"../Foo.toc", "t"}, {"../Foo.lua", "l"}}), "AddOns", "../Foo.toc");
    expect_refused(archive({{"../a.lua", "a"}, {"../b.lua", "b"}}), "AddOns", "../a.lua");
    // For a .toc entry the error names only the add-on folder derived from it, "C:" or "CON",
    // which shows that folder name is checked on its own.
    expect_refused(archive({{"C:/Foo.toc", "t"}}), "AddOns", "C:");
    expect_refused(archive({{"CON.toc", "t"}}), "AddOns", "CON");
    EXPECT_TRUE(files_below(_dir.path() / "World of Warcraft" / "Interface").empty());
}

TEST_F(Extraction, LinksInTheGameFolderDoNotLetEntriesEscape) {
    fs::create_directories(outside());
    write_file(outside() / "victim.mpq", "precious");
    fs::create_directories(game() / "Custom");
    fs::create_directories(game() / "Interface" / "AddOns");
    fs::create_directories(game() / "Data");
    // The first link also serves as a probe: if links cannot be made the test is skipped, and
    // after that every link must succeed.
    if (!testing::make_directory_link(outside(), game() / "Custom" / "out")) {
        GTEST_SKIP() << "this system does not let tests make links";
    }
    ASSERT_TRUE(
        testing::make_directory_link(outside(), game() / "Interface" / "AddOns" / "Linked"));
    // patch-X.mpq in Data is a file link to the outside victim, so an MPQ of that name would write
    // through it.
    ASSERT_TRUE(testing::make_file_link(outside() / "victim.mpq", game() / "Data" / "patch-X.mpq"));
    ASSERT_TRUE(testing::make_directory_link(outside(), game() / "Escape"));
    // A link in Custom whose target outside does not exist yet.
    ASSERT_TRUE(
        testing::make_file_link(outside() / "created-by-us.txt", game() / "Custom" / "dangling"));

    expect_refused(archive({{"good.txt", "g"}, {"out/evil.txt", "e"}}), "Custom", "out/evil.txt");
    // A folder that does not exist yet must not hide the link behind it.
    expect_refused(archive({{"good.txt", "g"}, {"nowhere/../out/evil.txt", "e"}}), "Custom",
                   "nowhere/../out/evil.txt");
    // Nor may a link whose target does not exist yet be followed out.
    expect_refused(archive({{"good.txt", "g"}, {"dangling", "e"}}), "Custom", "dangling");
    // For a loose-toc pack the error names the add-on folder "Linked", which is a link. For the
    // Interface tree layout it names the path below Interface.
    expect_refused(archive({{"Linked/Linked.toc", "e"}}), "AddOns", "Linked");
    expect_refused(archive({{"Pack/Interface/AddOns/Linked/Linked.toc", "e"}}), "AddOns",
                   "AddOns/Linked/Linked.toc");
    expect_refused(archive({{"patch-X.mpq", "e"}}), "Data", "patch-X.mpq");
    // The destination folder itself is a link out, so the refusal names "Escape".
    expect_refused(archive({{"a.txt", "e"}}), "Escape", "Escape");

    // The victim keeps its content and nothing new appears outside, not even the dangling link's
    // target. The safe good.txt entries were never written either.
    EXPECT_EQ(files_below(outside()), (std::vector<std::string>{"victim.mpq"}));
    EXPECT_EQ(read_file(outside() / "victim.mpq"), "precious");
    EXPECT_FALSE(fs::exists(game() / "Custom" / "good.txt"));
}

TEST_F(Extraction, LinkedGameFoldersStillWork) {
    // Players move Data to another drive and link it back; the base is
    // resolved along with every entry.
    fs::create_directories(outside() / "RealData");
    // The file is read back from the link's target outside the game folder, where it must have
    // landed.
    if (!testing::make_directory_link(outside() / "RealData", game() / "Data")) {
        GTEST_SKIP() << "this system does not let tests make links";
    }
    extract(archive({{"Patch-Z.mpq", "z"}}), "Data");
    EXPECT_EQ(read_file(outside() / "RealData" / "Patch-Z.mpq"), "z");
}

TEST_F(Extraction, PublicZipSlipSamplesAreRefused) {
    const auto fixtures = testing::shared_fixtures_dir();
    // The samples live in a shared fixtures folder that may be absent, in which case the test
    // skips instead of failing.
    if (!fixtures || !fs::is_directory(*fixtures / "zip-slip")) {
        GTEST_SKIP() << "shared fixtures are not beside this checkout";
    }
    int seen = 0;
    for (const auto& sample : fs::directory_iterator(*fixtures / "zip-slip")) {
        if (sample.path().extension() != ".zip") {
            continue;
        }
        ++seen;
        // Each sample is tried under a plain folder, the game root and the AddOns tree, each run
        // in its own TempDir.
        for (std::string_view destination : {"Custom", ".", "Interface/AddOns"}) {
            SCOPED_TRACE(sample.path().filename().string() + " into " + std::string(destination));
            TempDir dir;
            EXPECT_THROW(extract_archive(sample.path(), dir / "game", destination), UnsafeZipPath);
            // Not a single file may land in the temporary folder.
            EXPECT_TRUE(files_below(dir.path()).empty());
        }
        // Flattening into Data would drop the climbing folders, but an
        // archive holding such a name is refused whatever its layout.
        TempDir dir;
        EXPECT_THROW(extract_archive(sample.path(), dir / "game", "Data"), UnsafeZipPath);
        EXPECT_TRUE(files_below(dir.path()).empty());
    }
    // At least two samples must have been found, so an empty fixtures folder cannot pass silently.
    EXPECT_GE(seen, 2);
}

// --- archives that claim or take more than they should -----------------------------

// The entry's uncompressed size as its local and central headers declare it,
// rewritten: how an archive lies about what it unpacks to.
std::string with_declared_size(std::string bytes, std::uint32_t size) {
    // Finds the first header with the given signature and writes size there as four little-endian
    // bytes. If the signature is missing, ASSERT_NE fails the test and returns from the lambda
    // only.
    const auto patch = [&](const std::string& signature, std::size_t offset) {
        const std::size_t at = bytes.find(signature);
        ASSERT_NE(at, std::string::npos);
        for (int i = 0; i < 4; ++i) {
            bytes[at + offset + static_cast<std::size_t>(i)] = static_cast<char>(size >> (8 * i));
        }
    };
    // In the zip format the uncompressed size sits at offset 22 of a local file header and offset
    // 24 of a central directory header. Only the first of each is patched, which covers a
    // one-entry archive.
    patch(std::string("PK\x03\x04", 4), 22);
    patch(std::string("PK\x01\x02", 4), 24);
    return bytes;
}

TEST_F(Extraction, AZipBombIsRefusedWithTheFolderUnchanged) {
    // An installed patch of the same name must survive the refusal unchanged.
    write_file(game() / "Data" / "Patch-Z.mpq", "the installed patch");
    // 128 MiB of zeros deflate to about 128 KiB.
    const fs::path zip = ZipBuilder()
                             .file("Patch-Z.mpq", std::string(std::size_t{128} << 20, '\0'))
                             .write(_dir / "bomb.zip");
    try {
        extract_archive(zip, game(), "Data");
        ADD_FAILURE() << "zip bomb accepted";
    } catch (const ArchiveError& error) {
        // 128 << 20 bytes are reported as "128.0 MB", so the message counts a MB as 1024 * 1024
        // bytes. Only the start is fixed, because the compressed size that follows depends on
        // deflate.
        EXPECT_TRUE(std::string(error.what())
                        .starts_with("Refused bomb.zip: its files would "
                                     "unpack to 128.0 MB from "))
            << error.what();
    }
    EXPECT_EQ(files_below(game()), (std::vector<std::string>{"Data/Patch-Z.mpq"}));
    EXPECT_EQ(read_file(game() / "Data" / "Patch-Z.mpq"), "the installed patch");
}

TEST_F(Extraction, AnEntryInflatingPastItsDeclaredSizeIsStopped) {
    const std::string content(200000, 'x');
    const fs::path honest = ZipBuilder().file("Patch-Z.mpq", content).write(_dir / "honest.zip");
    // The liar declares 1000 bytes but inflates to 200000. Extraction must fail, and no file, not
    // even a partial Patch-Z.mpq, may remain.
    write_file(_dir / "liar.zip", with_declared_size(read_file(honest), 1000));
    EXPECT_THROW(extract_archive(_dir / "liar.zip", game(), "Data"), ArchiveError);
    EXPECT_TRUE(files_below(game()).empty()) << ::testing::PrintToString(files_below(game()));
}

TEST_F(Extraction, AnArchiveLargerThanTheFreeSpaceIsRefusedWithTheFolderUnchanged) {
    const fs::path zip =
        archive({{"Patch-Y.mpq", std::string(3000, 'y')}, {"Patch-Z.mpq", std::string(3000, 'z')}});
    ExtractOptions options;
    std::vector<fs::path> asked;
    // Reports 5000 bytes free and records each folder it was asked about.
    options.free_space = [&](const fs::path& folder) {
        asked.push_back(folder);
        return std::uint64_t{5000};
    };
    try {
        extract_archive(zip, game(), "Data", {}, options);
        ADD_FAILURE() << "an archive larger than the free space was unpacked";
    } catch (const NotEnoughSpace& error) {
        // The two 3000-byte entries need 6000 bytes. 6000 / 1024 = 5.86 shows as 5.9 KB and 5000 /
        // 1024 = 4.88 as 4.9 KB, so a KB is 1024 bytes and one decimal is kept.
        EXPECT_EQ(std::string(error.what()), "Not enough free space to unpack " +
                                                 zip.filename().string() +
                                                 ": 5.9 KB needed, 4.9 KB free.");
    }
    // Space is asked exactly once, for the game root and not for the Data folder beneath it.
    EXPECT_EQ(asked, std::vector<fs::path>{game()});
    EXPECT_TRUE(files_below(game()).empty());

    // Replacing installed files needs only the room of one file at a time
    // (the new one is written beside the old), as a Repair on a full disk.
    write_file(game() / "Data" / "Patch-Y.mpq", std::string(3000, 'o'));
    write_file(game() / "Data" / "Patch-Z.mpq", std::string(3000, 'o'));
    extract_archive(zip, game(), "Data", {}, options);
    EXPECT_EQ(read_file(game() / "Data" / "Patch-Z.mpq"), std::string(3000, 'z'));
}

// A link someone plants at a target after every place was checked (here
// between the checks and the writing) is replaced, never written through.
TEST_F(Extraction, ALinkPlantedAtATargetAfterTheCheckIsNotFollowed) {
    fs::create_directories(outside());
    write_file(outside() / "victim.dll", "precious");
    const fs::path zip = archive({{"Wow.exe", "MZ new client"}, {"fmod.dll", "new library"}});
    ExtractOptions options;
    bool planted = false;
    // free_space is called after the checks and before writing, so it serves as the hook that
    // plants the link. Returning the maximum keeps the space check from refusing.
    options.free_space = [&](const fs::path&) {
        planted = testing::make_file_link(outside() / "victim.dll", game() / "fmod.dll");
        return std::numeric_limits<std::uint64_t>::max();
    };
    extract_archive(zip, game(), ".", {}, options);
    // Whether a link could be planted is known only after the extraction ran, so the skip comes
    // late.
    if (!planted) {
        GTEST_SKIP() << "this system does not let tests make links";
    }
    EXPECT_EQ(read_file(outside() / "victim.dll"), "precious");
    EXPECT_FALSE(fs::is_symlink(game() / "fmod.dll"));
    EXPECT_EQ(read_file(game() / "fmod.dll"), "new library");
}

TEST_F(Extraction, ArchiveAndFileErrorsPropagate) {
    write_file(_dir / "not-a-zip.zip", "this is not an archive");
    // A file that is not a zip raises ArchiveError, while a missing archive raises
    // std::system_error.
    EXPECT_THROW(extract_archive(_dir / "not-a-zip.zip", game(), "Data"), ArchiveError);
    EXPECT_THROW(extract_archive(_dir / "missing.zip", game(), "Data"), std::system_error);

    // A damaged entry fails its CRC check while streaming.
    const std::string content(100000, 'x');
    // The entry is stored, so its bytes appear raw in the archive and can be changed in place.
    const fs::path zip = ZipBuilder()
                             .file("Patch-Z.mpq", content, ZipBuilder::Method::stored)
                             .write(_dir / "bad.zip");
    std::string bytes = read_file(zip);
    // The changed byte lies 5000 bytes into the run of x's, well inside the 100000-byte content,
    // so the entry's CRC no longer matches.
    bytes[bytes.find("xxxx") + 5000] = 'y';
    write_file(zip, bytes);
    write_file(game() / "Data" / "Patch-Z.mpq", "the installed patch");
    try {
        extract_archive(zip, game(), "Data");
        ADD_FAILURE() << "damaged entry accepted";
    } catch (const ArchiveError& error) {
        // The error names the archive file.
        EXPECT_NE(std::string(error.what()).find("bad.zip"), std::string::npos) << error.what();
    }
    // No half-unpacked file: the installed one is as it was, nothing beside it.
    EXPECT_EQ(read_file(game() / "Data" / "Patch-Z.mpq"), "the installed patch");
    EXPECT_EQ(files_below(game()), (std::vector<std::string>{"Data/Patch-Z.mpq"}));

    // An entry that needs a password: the launcher has none to give, and the
    // reader says so before reading it, as the release checks ask.
    const fs::path locked =
        ZipBuilder().encrypted_file("Patch-L.mpq", "l", "secret").write(_dir / "locked.zip");
    // unreadable_reason judges an entry without extracting it: it gives a text for the encrypted
    // entry and nullopt for the ordinary stored one.
    EXPECT_EQ(ZipReader(locked).unreadable_reason(_zip_files(ZipReader(locked)).front()),
              "it is encrypted");
    EXPECT_EQ(ZipReader(zip).unreadable_reason(_zip_files(ZipReader(zip)).front()), std::nullopt);
    EXPECT_THROW(extract_archive(locked, game(), "Data"), ArchiveError);

    // A file standing where a folder must be created.
    write_file(game() / "Custom", "a file");
    EXPECT_THROW(extract_archive(archive({{"a/b.txt", "b"}, {"c.txt", "c"}}), game(), "Custom"),
                 fs::filesystem_error);
}

// --- many files at once -------------------------------------------------------

// Every file below `root` with its content, by "/"-separated relative path.
std::map<std::string, std::string> tree_below(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const std::string& file : files_below(root)) {
        tree[file] = read_file(root / file);
    }
    return tree;
}

// Content that names its entry, so a file written from the wrong entry shows.
std::string numbered(std::size_t index, std::size_t size) {
    std::string text;
    while (text.size() < size) {
        text += "entry " + std::to_string(index) + " of the add-on pack\n";
    }
    text.resize(size);
    return text;
}

TEST_F(Extraction, ManyFilesOnSeveralThreadsGiveTheTreeOneThreadGives) {
    struct Case {
        const char* destination;
        std::vector<Entry> entries;
    };
    std::vector<Entry> pack;    // an Interface tree of add-ons, as UI packs ship
    std::vector<Entry> patches; // flattened into Data: same names, the later wins
    // 400 modules with unique names spread over the seven folders Addon0 to Addon6 give 400 files.
    // The patches reuse the 40 names patch-0 to patch-39, so they give 40 files, each name written
    // ten times.
    for (std::size_t i = 0; i < 400; ++i) {
        pack.push_back({"Interface/AddOns/Addon" + std::to_string(i % 7) + "/module" +
                            std::to_string(i) + ".lua",
                        numbered(i, 500 + i * 37 % 3000)});
        patches.push_back({"part" + std::to_string(i) + "/patch-" + std::to_string(i % 40) + ".MPQ",
                           numbered(i, 200)});
    }
    for (const Case& c : {Case{"Interface/AddOns", pack}, Case{"Data", patches}}) {
        SCOPED_TRACE(c.destination);
        const fs::path zip = archive(c.entries);
        std::map<unsigned, std::map<std::string, std::string>> trees;
        std::map<unsigned, std::vector<fs::path>> written;
        for (const unsigned workers : {1u, 4u}) {
            // Each worker count starts from an empty game folder, so each tree holds only what
            // that run wrote.
            fs::remove_all(game());
            ExtractOptions options;
            options.workers = workers;
            std::vector<fs::path> paths = extract_archive(zip, game(), c.destination, {}, options);
            for (fs::path& path : paths) {
                path = path.lexically_relative(fs::canonical(game()));
            }
            written[workers] = paths;
            trees[workers] = tree_below(game());
        }
        // The returned paths must match in order, not just the resulting trees.
        EXPECT_EQ(written[4], written[1]);
        EXPECT_EQ(trees[4].size(), c.destination == std::string("Data") ? 40u : 400u);
        EXPECT_TRUE(trees[4] == trees[1]) << "the trees differ";
    }
    // The later of two entries of one name wins on every thread count.
    EXPECT_EQ(read_file(game() / "Data" / "patch-0.MPQ"), numbered(360, 200));
}

TEST_F(Extraction, ADamagedEntryAmongManyLeavesOnlyWholeFiles) {
    constexpr std::size_t COUNT = 200;
    constexpr std::size_t DAMAGED = 90;
    ZipBuilder builder;
    std::vector<std::string> contents;
    for (std::size_t i = 0; i < COUNT; ++i) {
        contents.push_back(numbered(i, 4000));
        builder.file("Pack/file" + std::to_string(i) + ".txt", contents.back(),
                     ZipBuilder::Method::stored);
    }
    const fs::path zip = builder.write(_dir / "bad.zip");
    std::string bytes = read_file(zip);
    // The entries are stored, so contents[90] appears raw in the archive. Flipping bit 0x20 of the
    // byte 2000 in changes that byte without changing the length.
    bytes[bytes.find(contents[DAMAGED]) + 2000] ^= 0x20; // fails the entry's CRC
    write_file(zip, bytes);

    std::map<unsigned, std::string> errors;
    for (const unsigned workers : {1u, 4u}) {
        SCOPED_TRACE(workers);
        fs::remove_all(game());
        // An installed file with the damaged entry's name must be left as it was.
        write_file(game() / "Custom" / ("file" + std::to_string(DAMAGED) + ".txt"), "installed");
        ExtractOptions options;
        options.workers = workers;
        try {
            extract_archive(zip, game(), "Custom", {}, options);
            ADD_FAILURE() << "damaged entry accepted";
        } catch (const ArchiveError& error) {
            errors[workers] = error.what();
        }
        // Each file is whole: an entry's own bytes, or the one installed before.
        for (const auto& [file, content] : tree_below(game() / "Custom")) {
            // Files are named "file<N>.txt": substr(4) leaves, for example, "90.txt", and stoul
            // stops at the dot, giving 90.
            const std::size_t index = std::stoul(file.substr(4));
            // Entries other than the damaged one may or may not have been written when the error
            // stops the run, but any file present must be whole.
            EXPECT_EQ(content, index == DAMAGED ? "installed" : contents[index]) << file;
        }
    }
    // Both runs must report the same entry, whatever order the workers finish in.
    EXPECT_EQ(errors[4], errors[1]) << "the first damaged entry is the one reported";
    EXPECT_NE(errors[1].find("file" + std::to_string(DAMAGED)), std::string::npos) << errors[1];
}

TEST(ExtractRules, CommonRoot) {
    // The shared top folder is compared case-sensitively, so "Foo" and "foo" share none. A name
    // sitting at the top, or one that is itself "Foo", breaks it. A folder must match whole, so
    // "Foobar" shares nothing with "Foo", and an empty list gives "".
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, ""},
        {{"a.txt"}, ""},
        {{"Foo/a.txt"}, "Foo"},
        {{"Foo/a.txt", "Foo/b/c.txt"}, "Foo"},
        {{"Foo/a.txt", "foo/b.txt"}, ""},
        {{"Foo/a.txt", "Foo"}, ""},
        {{"Foo/a.txt", "Foobar/b.txt"}, ""},
        {{"Foo/a.txt", "b.txt"}, ""},
    };
    for (const auto& [names, root] : cases) {
        EXPECT_EQ(_common_root(names), root) << ::testing::PrintToString(names);
    }
}

TEST(ExtractRules, SafeExtractPathResolvesAgainstTheBase) {
    TempDir dir;
    const fs::path base = fs::canonical(dir.path());
    EXPECT_EQ(_safe_extract_path(base, "a/b.txt"), base / "a" / "b.txt");
    // ".." in the relative part is resolved against the base, so a/../b.txt stays inside and lands
    // directly in base.
    EXPECT_EQ(_safe_extract_path(base, "a/../b.txt"), base / "b.txt");
    EXPECT_EQ(_safe_extract_path(base, "."), base);
    // The base itself may hold "..", which is resolved before the check.
    EXPECT_EQ(_safe_extract_path(base / "x" / "..", "b.txt"), base / "b.txt");
    EXPECT_THROW(_safe_extract_path(base / "sub", "../sub2/x"), UnsafeZipPath);
    // A sibling whose name merely begins with the base's name is outside.
    EXPECT_THROW(_safe_extract_path(base / "game", "../game2/x"), UnsafeZipPath);
    // ".." after a link climbs from the link's target, as the system does.
    fs::create_directories(base / "outside" / "deep");
    fs::create_directories(base / "game");
    if (!testing::make_directory_link(base / "outside" / "deep", base / "game" / "up")) {
        GTEST_SKIP() << "this system does not let tests make links";
    }
    // up links to outside/deep, so up/.. is the outside folder, not the game folder, and the path
    // is refused.
    EXPECT_THROW(_safe_extract_path(base / "game", "up/../x"), UnsafeZipPath);
    EXPECT_EQ(resolved_path(base / "game" / "up" / ".." / "x"), base / "outside" / "x");
    // missing does not exist, so its ".." is removed by text, leaving game/up, which resolves to
    // the link's target.
    EXPECT_EQ(resolved_path(base / "game" / "missing" / ".." / "up"), base / "outside" / "deep");
}

TEST(ExtractRules, JunkNames) {
    // __MACOSX counts when a path component begins with it in upper case. .DS_Store and Thumbs.db
    // count in any case, but only as the whole last component, as the kept names show.
    for (std::string_view junk : {"__MACOSX/a", "a/__MACOSX/b", "__MACOSXfoo/a", ".DS_Store",
                                  "a/.ds_store", "a/b/Thumbs.db", "THUMBS.DB"}) {
        EXPECT_TRUE(_is_junk(junk)) << junk;
    }
    for (std::string_view kept :
         {"__macosx/a", "a/x__MACOSX/b", "Thumbs.db.txt", "DS_Store", "Thumbs.db/readme.txt"}) {
        EXPECT_FALSE(_is_junk(kept)) << kept;
    }
}

} // namespace
} // namespace brenmoor::game
