/*
 * Tests display helpers: progress clamping, the fallback order for link addresses, and the
 * realmlist text offered for copying.
 */
#include "launcher/core/display.h"

#include <cmath>
#include <gtest/gtest.h>

namespace brenmoor::launcher {
namespace {

using defaults::default_launcher_config;
using documents::Json;

TEST(ClampProgress, StaysWithinZeroAndOne) {
    EXPECT_EQ(clamp_progress(1.7), 1.0);
    EXPECT_EQ(clamp_progress(-0.2), 0.0);
    EXPECT_EQ(clamp_progress(0.35), 0.35);
    // NaN, which fails every comparison, still comes out as 0.
    EXPECT_EQ(clamp_progress(std::nan("")), 0.0);
}

TEST(LinkAddress, ConfiguredLinkThenBaseUrlThenBuiltInRoot) {
    Json config = default_launcher_config();
    config["links"]["store"] = "https://shop.test/items";
    config["links"]["vote"] = "";
    config["baseUrl"] = "https://site.test";
    EXPECT_EQ(link_address(config, "store"), "https://shop.test/items");
    // An empty link counts as absent and falls back to baseUrl, as an unknown name does.
    EXPECT_EQ(link_address(config, "vote"), "https://site.test");
    EXPECT_EQ(link_address(config, "unknown"), "https://site.test");

    config["baseUrl"] = "";
    EXPECT_EQ(link_address(config, "vote"), defaults::DEFAULT_BASE_URL);
    config.erase("links");
    // Without a links object every name falls back too, here to the built-in root since baseUrl is
    // empty.
    EXPECT_EQ(link_address(config, "store"), defaults::DEFAULT_BASE_URL);
}

TEST(RealmlistCopyText, LabelFirstThenConfigurationTrimmed) {
    Json config = default_launcher_config();
    config["realmlist"] = "  set realmlist logon.test \n";
    EXPECT_EQ(realmlist_copy_text(" set realmlist shown.test ", config),
              "set realmlist shown.test");
    EXPECT_EQ(realmlist_copy_text("", config), "set realmlist logon.test");
    config.erase("realmlist");
    // With no label and no realmlist key the text is empty.
    EXPECT_EQ(realmlist_copy_text("", config), "");
}

} // namespace
} // namespace brenmoor::launcher
