/*
 * Checks the review section helpers and the theme loader. visible_items drops items made only of
 * whitespace and keeps the others untrimmed, and an empty title or colour falls back to a default.
 * A theme file overrides a built-in value only where its value passes the hex colour rule;
 * anything else keeps the built-in value for that key, and a missing file gives the built-in
 * theme. The packaged theme file is checked against the same rule.
 */
#include "shared/documents.h"
#include "shared/paths.h"
#include "shared/ui/palette.h"
#include "shared/ui/review_section.h"
#include "shared/ui/theme.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::ui {
namespace {

TEST(ReviewSection, BlankItemsAreDroppedOthersKeptAsGiven) {
    // Items made only of spaces, tabs or newlines count as blank. " Data/a.MPQ " keeps its
    // surrounding spaces in the output.
    const ReviewSection section{"INSTALL", "#6BCB8E", {"", "  ", "\t\n", " Data/a.MPQ ", "42", "b"}};
    EXPECT_EQ(visible_items(section), (std::vector<std::string>{" Data/a.MPQ ", "42", "b"}));
    EXPECT_TRUE(visible_items(ReviewSection{"X", "", {" ", ""}}).empty());
}

TEST(ReviewSection, EmptyTitleAndColourFallBack) {
    // An empty title becomes "Changes" and an empty colour becomes the palette's TEXT. Non-empty
    // values pass through unchanged.
    EXPECT_EQ(section_title({"", "", {}}), "Changes");
    EXPECT_EQ(section_color({"", "", {}}), TEXT);
    EXPECT_EQ(section_title({"DELETE / MOVE", ERR.data(), {}}), "DELETE / MOVE");
    EXPECT_EQ(section_color({"DELETE / MOVE", "#E07A5F", {}}), "#E07A5F");
    // The item goes after the bullet unchanged, with its own leading and trailing spaces.
    EXPECT_EQ(bullet_line(" x "), "\xE2\x80\xA2   x ");
}

TEST(Theme, FileOverridesOnlyWellFormedColours) {
    testing::TempDir dir;
    // "red" is not in hex form, 5 is not a string, and "label" is not an object. Each of these
    // must leave the built-in value in place, while the two well-formed hex values replace theirs.
    testing::write_file(dir / "theme.json", R"({
        "button": {"fill": "#123456", "hover": "red", "text": 5},
        "progressBar": {"track": "#ABCDEF"},
        "label": "not a group"
    })");
    const Theme builtin = builtin_theme();
    const Theme theme = load_theme(dir / "theme.json");
    EXPECT_EQ(theme.button.fill, "#123456");
    EXPECT_EQ(theme.button.hover, builtin.button.hover);
    EXPECT_EQ(theme.button.text, builtin.button.text);
    EXPECT_EQ(theme.progress.track, "#ABCDEF");
    EXPECT_EQ(theme.text, builtin.text);

    // A file that does not exist gives the built-in theme rather than an error.
    const Theme missing = load_theme(dir / "missing.json");
    EXPECT_EQ(missing.button.fill, builtin.button.fill);
}

TEST(Theme, PackagedThemeFileIsComplete) {
    const auto packaged = paths::resource_path("assets", "theme.json");
    const auto document = documents::load_json(packaged, documents::Json());
    ASSERT_TRUE(document.is_object()) << packaged;
    // Each of these four groups must be present, and every value in them must be a string that
    // passes is_hex_color.
    for (const char* group : {"button", "progressBar", "checkBox", "label"}) {
        ASSERT_TRUE(document.contains(group)) << group;
        for (const auto& [key, value] : document[group].items()) {
            EXPECT_TRUE(is_hex_color(value.get<std::string>())) << group << "." << key;
        }
    }
}

TEST(Theme, HexColourRule) {
    // The accepted form is '#' followed by exactly six hex digits in either case. A missing '#',
    // five or seven digits, or a non-hex letter is refused.
    EXPECT_TRUE(is_hex_color("#a0B9fF"));
    EXPECT_FALSE(is_hex_color("a0B9fF"));
    EXPECT_FALSE(is_hex_color("#a0B9f"));
    EXPECT_FALSE(is_hex_color("#a0B9fG"));
    EXPECT_FALSE(is_hex_color("#a0B9fF0"));
}

} // namespace
} // namespace brenmoor::ui
