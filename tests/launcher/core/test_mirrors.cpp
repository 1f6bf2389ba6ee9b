/*
 * Tests how the mirror list is built from the launcher configuration and expanded into document
 * addresses. _mirrors puts baseUrl first unless the mirrors already list it, keeps the configured
 * mirrors in order, and ends with the built-in base address unless it is already present.
 * config_urls and md5_urls give two addresses per mirror: one at the root and one under launcher/.
 */
#include "launcher/core/mirrors.h"

#include <gtest/gtest.h>

namespace brenmoor::launcher {
namespace {

using documents::Json;

// A std::string, so cases can append a slash with +.
const std::string BASE(defaults::DEFAULT_BASE_URL);

TEST(Mirrors, BaseFirstDefaultLastExactText) {
    struct Case {
        const char* name;
        Json config;
        net::UrlList expected;
    };
    // Entries compare as exact text. In "base already listed" the base stays second, and in "empty
    // base" the default address comes first and is not repeated at the end.
    const Case cases[] = {
        {"nothing configured", Json::object(), {BASE}},
        {"base missing from mirrors goes first, default last",
         Json{{"baseUrl", "http://127.0.0.1:1/site"}, {"mirrors", {"http://127.0.0.1:2/m"}}},
         {"http://127.0.0.1:1/site", "http://127.0.0.1:2/m", BASE}},
        {"base already listed keeps its place",
         Json{{"baseUrl", "http://127.0.0.1:1"},
              {"mirrors", {"http://127.0.0.1:2", "http://127.0.0.1:1"}}},
         {"http://127.0.0.1:2", "http://127.0.0.1:1", BASE}},
        {"a trailing slash is another entry",
         Json{{"baseUrl", BASE + "/"}, {"mirrors", Json::array()}},
         {BASE + "/", BASE}},
        {"empty base means the default",
         Json{{"baseUrl", ""}, {"mirrors", {"http://127.0.0.1:2"}}},
         {BASE, "http://127.0.0.1:2"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_mirrors(c.config), c.expected) << c.name;
    }
}

TEST(Mirrors, BuiltInConfigurationGivesFourAddressesPerDocument) {
    const auto mirrors = _mirrors(defaults::default_launcher_config());
    // Each mirror adds two addresses to each document's list.
    EXPECT_EQ(config_urls(mirrors).size(), 2 * mirrors.size());
    EXPECT_EQ(md5_urls(mirrors).size(), 2 * mirrors.size());
}

TEST(DocumentUrls, TrailingSlashesStrippedPathsInOrder) {
    // Every trailing slash is stripped before a path is added. The root path comes before the
    // launcher/ one, and the mirrors keep their order.
    const net::UrlList mirrors = {"http://127.0.0.1:5//", "http://127.0.0.1:6"};
    EXPECT_EQ(config_urls(mirrors), (net::UrlList{"http://127.0.0.1:5/launcher.json",
                                                  "http://127.0.0.1:5/launcher/launcher.json",
                                                  "http://127.0.0.1:6/launcher.json",
                                                  "http://127.0.0.1:6/launcher/launcher.json"}));
    EXPECT_EQ(md5_urls(mirrors),
              (net::UrlList{"http://127.0.0.1:5/md5.txt", "http://127.0.0.1:5/launcher/md5.txt",
                            "http://127.0.0.1:6/md5.txt", "http://127.0.0.1:6/launcher/md5.txt"}));
}

} // namespace
} // namespace brenmoor::launcher
