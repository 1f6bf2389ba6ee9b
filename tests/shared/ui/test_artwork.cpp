/*
 * Tests how launcher artwork is found. A file in the assets folder of the first given folder that
 * holds it wins; otherwise the copy compiled into the build is used as a ":/" resource; otherwise
 * nothing is returned. It also checks that every listed piece is built in and decodes. It covers
 * the one-line report of missing pieces, and that theme text falls back to the built-in colours
 * unless it is a JSON object.
 */
#include "shared/paths.h"
#include "shared/platform/encoding.h"
#include "shared/ui/artwork.h"
#include "tests/support/temp_dir.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace brenmoor::ui {
namespace {

using testing::TempDir;

QString qpath(const std::filesystem::path& path) {
    // Converts through UTF-8, so the expected strings match however the platform spells the path.
    return QString::fromStdString(platform::path_to_utf8(path));
}

QByteArray bytes_of(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Artwork, FromTheFirstFolderThatHoldsItThenBuiltIn) {
    TempDir dir;
    const std::vector<std::filesystem::path> folders = {dir / "beside", dir / "share"};
    testing::write_file(dir / "share" / "assets" / "logo.png", "share logo");
    testing::write_file(dir / "beside" / "assets" / "icon.png", "beside icon");

    EXPECT_EQ(artwork_path_among(folders, "logo.png"),
              qpath(dir / "share" / "assets" / "logo.png"));
    // Each name is looked up on its own: logo exists only in share and icon only in beside, so the
    // search runs per file, not per folder.
    EXPECT_EQ(artwork_path_among(folders, "icon.png"),
              qpath(dir / "beside" / "assets" / "icon.png"));
    // Not on disk: the copy compiled into this build, the same bytes as the
    // source tree's.
    const QString banner = artwork_path_among(folders, "banner.png");
    EXPECT_TRUE(banner.startsWith(":/")) << banner.toStdString();
    // The embedded banner must hold the same bytes as assets/banner.png in the source tree.
    EXPECT_EQ(bytes_of(banner), bytes_of(qpath(paths::project_root() / "assets" / "banner.png")));
    // Not artwork at all: nowhere.
    EXPECT_TRUE(artwork_path_among(folders, "nothing.png").isEmpty());
}

TEST(Artwork, EveryPieceIsBuiltInAndDecodes) {
    TempDir empty;
    ASSERT_TRUE(artwork_embedded());
    // Only an empty folder is searched, so every result below comes from the built-in copies.
    EXPECT_TRUE(missing_artwork_among({empty.path()}).empty());
    for (const std::string_view name : LAUNCHER_ARTWORK) {
        const QString path = artwork_path_among({empty.path()}, name);
        if (name.ends_with(".png")) {
            // PNG pieces must decode to an image; other pieces need only be non-empty.
            EXPECT_FALSE(QImage(path).isNull()) << name;
        } else {
            EXPECT_FALSE(bytes_of(path).isEmpty()) << name;
        }
    }
    // The source tree's theme, read from the compiled-in copy, is a real one.
    EXPECT_EQ(artwork_theme().button.fill,
              load_theme(paths::project_root() / "assets" / "theme.json").button.fill);
}

TEST(Artwork, TheMissingPiecesAndWhereTheyWereLookedForInOneLine) {
    const std::vector<std::filesystem::path> searched = {"/opt/x/bin",
                                                         "/opt/x/share/brenmoor-launcher"};
    // Each searched folder is listed with /assets appended, and names are joined with commas.
    // Passing false adds the note that the build has none built in.
    EXPECT_EQ(missing_artwork_text({"logo.png", "banner.png"}, searched, false),
              "artwork not found: logo.png, banner.png (looked in /opt/x/bin/assets, "
              "/opt/x/share/brenmoor-launcher/assets; this build has none built in); "
              "starting without it");
    EXPECT_EQ(missing_artwork_text({"icon.ico"}, {"/a"}, true),
              "artwork not found: icon.ico (looked in /a/assets); starting without it");
}

TEST(Artwork, ThemeTextThatIsNotAnObjectGivesTheBuiltInColours) {
    const Theme builtin = builtin_theme();
    EXPECT_EQ(theme_from_text(R"({"button": {"fill": "#123456"}})").button.fill, "#123456");
    // Empty text, an array, broken JSON and a bare string all fall back to the built-in button
    // fill.
    for (const char* text : {"", "[1, 2]", "{not json", "\"#123456\""}) {
        EXPECT_EQ(theme_from_text(text).button.fill, builtin.button.fill) << text;
    }
}

} // namespace
} // namespace brenmoor::ui
