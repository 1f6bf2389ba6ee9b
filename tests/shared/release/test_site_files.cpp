// The names a site's pictures are listed under in the signed release, read
// from their addresses the same way by the publisher and the launcher.
#include "shared/release/site_files.h"

#include <gtest/gtest.h>

namespace brenmoor::release {
namespace {

TEST(SiteFileName, ThePathBelowTheFirstSiteRootThatHoldsTheAddress) {
    const std::vector<std::string> roots = {"https://play.example/wow/", "http://mirror.example",
                                            ""};
    struct Case {
        const char* url;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"https://play.example/wow/launcher/logo.png", "launcher/logo.png"},
        {" http://mirror.example/favicon.ico ", "favicon.ico"},
        {"https://play.example/wow/news/Hall%20of%20Heroes%20(1).png?v=2#top",
         "news/Hall of Heroes (1).png"},
        {"https://play.example/wow/news/100%.png", "news/100%.png"},
        // Not under a root: another host, another folder, a root's look-alike.
        {"https://pictures.example/wow/launcher/logo.png", std::nullopt},
        {"https://play.example/launcher/logo.png", std::nullopt},
        {"https://play.example/wowbanner.png", std::nullopt},
        {"http://mirror.example.evil/logo.png", std::nullopt},
        {"https://play.example/wow/", std::nullopt},
        // Paths no public folder holds.
        {"https://play.example/wow/news/../../etc/passwd", std::nullopt},
        {"https://play.example/wow/news/%2E%2E/secret.png", std::nullopt},
        {"https://play.example/wow/news//logo.png", std::nullopt},
        {"https://play.example/wow/news\\logo.png", std::nullopt},
        {"https://play.example/wow/logo%00.png", std::nullopt},
        {"launcher/logo.png", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(site_file_name(c.url, roots), c.name) << c.url;
    }
}

} // namespace
} // namespace brenmoor::release
