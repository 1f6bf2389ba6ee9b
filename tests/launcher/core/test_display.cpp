#include "launcher/core/display.h"
#include "shared/ui/palette.h"

#include <cmath>
#include <gtest/gtest.h>

namespace brenmoor::launcher {
namespace {

using defaults::default_launcher_config;
using documents::Json;

TEST(StatusText, ChipKeysCarryTheirTitleGameIsBareUnknownIsNothing) {
    struct Case {
        const char* key;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"patches", "Patches: 2 pending"},
        {"addons", "Addons: 2 pending"},
        {"client", "Wow.exe: 2 pending"},
        {"realmlist", "Realmlist: 2 pending"},
        {"game", "2 pending"},
        {"Patches", std::nullopt},
        {"news", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(status_text(c.key, "2 pending"), c.expected) << c.key;
    }
    EXPECT_TRUE(status_has_chip("realmlist"));
    EXPECT_FALSE(status_has_chip("game"));
    EXPECT_FALSE(status_has_chip("unknown"));
}

TEST(RealmChip, StylePerStateUnknownLooksLikeChecking) {
    struct Case {
        const char* state;
        std::string_view fill;
        std::string_view border;
    };
    const Case cases[] = {
        {"online", "#10261A", ui::OK},       {"offline", "#2A1612", ui::ERR},
        {"restarting", "#2A2210", ui::WARN}, {"checking", "#1C1A12", ui::WARN},
        {"ONLINE", "#1C1A12", ui::WARN},     {"maintenance", "#1C1A12", ui::WARN},
    };
    for (const auto& c : cases) {
        const auto style = realm_chip_style(c.state);
        EXPECT_EQ(style.fill, c.fill) << c.state;
        EXPECT_EQ(style.border, c.border) << c.state;
        EXPECT_EQ(style.text, c.border) << c.state;
    }
}

TEST(RealmChip, CircleIsAddedOnlyWhenMissing) {
    EXPECT_EQ(realm_chip_text("Realm is online"), "\xE2\x97\x8F  Realm is online");
    EXPECT_EQ(realm_chip_text("\xE2\x97\x8F Online"), "\xE2\x97\x8F Online");
    EXPECT_EQ(realm_chip_text(""), "\xE2\x97\x8F  ");
}

TEST(ClampProgress, StaysWithinZeroAndOne) {
    EXPECT_EQ(clamp_progress(1.7), 1.0);
    EXPECT_EQ(clamp_progress(-0.2), 0.0);
    EXPECT_EQ(clamp_progress(0.35), 0.35);
    EXPECT_EQ(clamp_progress(std::nan("")), 0.0);
}

TEST(LinkAddress, ConfiguredLinkThenBaseUrlThenBuiltInRoot) {
    Json config = default_launcher_config();
    config["links"]["store"] = "https://shop.test/items";
    config["links"]["vote"] = "";
    config["baseUrl"] = "https://site.test";
    EXPECT_EQ(link_address(config, "store"), "https://shop.test/items");
    EXPECT_EQ(link_address(config, "vote"), "https://site.test");
    EXPECT_EQ(link_address(config, "unknown"), "https://site.test");

    config["baseUrl"] = "";
    EXPECT_EQ(link_address(config, "vote"), defaults::DEFAULT_BASE_URL);
    config.erase("links");
    EXPECT_EQ(link_address(config, "store"), defaults::DEFAULT_BASE_URL);
}

TEST(RealmlistCopyText, LabelFirstThenConfigurationTrimmed) {
    Json config = default_launcher_config();
    config["realmlist"] = "  set realmlist logon.test \n";
    EXPECT_EQ(realmlist_copy_text(" set realmlist shown.test ", config),
              "set realmlist shown.test");
    EXPECT_EQ(realmlist_copy_text("", config), "set realmlist logon.test");
    config.erase("realmlist");
    EXPECT_EQ(realmlist_copy_text("", config), "");
}

TEST(PathLine, PromptWhenNothingIsStored) {
    EXPECT_EQ(path_line_text(""), "Select Wow.exe to continue");
    EXPECT_EQ(path_line_text("C:/Games/WoW/Wow.exe"), "C:/Games/WoW/Wow.exe");
}

} // namespace
} // namespace brenmoor::launcher
