// The launcher's artwork: the resource folder first, the copy compiled into
// the executable when the folder lacks it. This test program carries
// tests/shared/ui/assets_embedded/ as ":/assets/": "embedded-only.png" exists
// nowhere else, and its "theme.json" is not the one in assets/.
#include "shared/paths.h"
#include "shared/platform/encoding.h"
#include "shared/ui/assets.h"

#include <QImage>
#include <gtest/gtest.h>

namespace brenmoor::ui {
namespace {

QImage open(const std::filesystem::path& path) {
    return QImage(QString::fromStdString(platform::path_to_utf8(path)));
}

TEST(Assets, TheResourceFolderWinsOverTheEmbeddedCopy) {
    EXPECT_EQ(asset_path("logo.png"), paths::resource_path("assets", "logo.png"));
    EXPECT_TRUE(asset_exists("logo.png"));
    // theme.json is embedded here too, with other colours: the folder's is read.
    EXPECT_EQ(load_asset_theme().button.fill,
              load_theme(paths::resource_path("assets", "theme.json")).button.fill);
    EXPECT_NE(load_asset_theme().button.fill, "#123456");
}

TEST(Assets, TheEmbeddedCopyServesWhatTheFolderLacks) {
    const auto path = asset_path("embedded-only.png");
    // A Qt resource name, with '/' whatever the platform's separator.
    EXPECT_EQ(platform::path_to_utf8(path), ":/assets/embedded-only.png");
    EXPECT_TRUE(asset_exists("embedded-only.png"));
    const QImage image = open(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(3, 2));
}

TEST(Assets, AnAssetFoundNowhereLeavesTheFolderPathToFailOn) {
    EXPECT_EQ(asset_path("missing.png"), paths::resource_path("assets", "missing.png"));
    EXPECT_FALSE(asset_exists("missing.png"));
    EXPECT_TRUE(open(asset_path("missing.png")).isNull());
}

TEST(Assets, ADamagedOrNonObjectThemeDocumentGivesTheBuiltInColours) {
    const Theme builtin = builtin_theme();
    for (const char* text : {"[1, 2]", "\"text\"", "null"}) {
        const Theme theme = theme_from_document(documents::Json::parse(text));
        EXPECT_EQ(theme.button.fill, builtin.button.fill) << text;
        EXPECT_EQ(theme.text, builtin.text) << text;
    }
}

} // namespace
} // namespace brenmoor::ui
