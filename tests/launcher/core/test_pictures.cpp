// Where the configuration's pictures come from and what is cached: signed
// pictures by their digest, the site's as before in a launcher without
// trusted keys, and pictures from elsewhere over HTTPS only, never on disk.
#include "launcher/core/pictures.h"
#include "shared/net/transfer.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;
using testing::HttpServer;
using testing::Reply;
using testing::TempDir;

TEST(PictureSource, TrustFollowsTheReleaseTheHostAndTheScheme) {
    const net::UrlList mirrors = {"http://127.0.0.1:8080/", "https://mirror.example/wow"};
    release::Manifest manifest;
    manifest.files = {{"launcher/logo.png", release::describe_bytes("logo")},
                      {"news/Hall of Heroes.png", release::describe_bytes("hall")}};
    struct Case {
        const char* url;
        bool signed_build;
        bool with_release;
        PictureTrust trust;
    };
    const Case cases[] = {
        // Listed in the verified release: signed, whichever mirror names it.
        {"http://127.0.0.1:8080/launcher/logo.png", true, true, PictureTrust::signed_file},
        {"https://mirror.example/wow/news/Hall%20of%20Heroes.png?v=3", true, true,
         PictureTrust::signed_file},
        // Not listed, or no release verified: HTTPS only, whatever the host.
        {"http://127.0.0.1:8080/launcher/banner.png", true, true, PictureTrust::refused},
        {"https://mirror.example/wow/launcher/banner.png", true, true, PictureTrust::elsewhere},
        {"http://127.0.0.1:8080/launcher/logo.png", true, false, PictureTrust::refused},
        {"https://pictures.example/logo.png", true, false, PictureTrust::elsewhere},
        // Without trusted keys: the site's and mirrors' hosts as before.
        {"http://127.0.0.1:8080/art/logo.png", false, false, PictureTrust::site},
        {"https://MIRROR.example/other/banner.png", false, false, PictureTrust::site},
        {"http://127.0.0.1:8081/art/logo.png", false, false, PictureTrust::refused},
        {"http://pictures.example/logo.png", false, false, PictureTrust::refused},
        {"https://pictures.example/logo.png", false, false, PictureTrust::elsewhere},
        // No web address at all.
        {"logo.png", false, false, PictureTrust::refused},
        {"file:///etc/passwd", true, true, PictureTrust::refused},
    };
    for (const Case& c : cases) {
        const PictureSource source =
            picture_source(c.url, mirrors, c.with_release ? &manifest : nullptr, c.signed_build);
        EXPECT_EQ(source.trust, c.trust) << c.url;
    }

    const PictureSource hall = picture_source(
        " https://mirror.example/wow/news/Hall%20of%20Heroes.png ", mirrors, &manifest, true);
    EXPECT_EQ(hall.signed_name, "news/Hall of Heroes.png");
    EXPECT_EQ(hall.expected, release::describe_bytes("hall"));
    EXPECT_EQ(hall.urls, (net::UrlList{"https://mirror.example/wow/news/Hall%20of%20Heroes.png",
                                       "http://127.0.0.1:8080/news/Hall of Heroes.png",
                                       "https://mirror.example/wow/news/Hall of Heroes.png"}));
}

// Reads one address as net::request_bytes does, also trusting the test
// server's own certificate.
PictureFetcher trusting(const HttpServer& secure) {
    return [pem = secure.certificate_pem()](const std::string& url, double timeout,
                                            net::Redirects redirects, std::uint64_t max_bytes) {
        net::detail::Transfer transfer(url, timeout, redirects);
        transfer.trust_certificate_authority(pem);
        transfer.limit_body(max_bytes);
        std::string body;
        transfer.run([&body](std::string_view piece) { body.append(piece); });
        return body;
    };
}

std::vector<fs::path> files_in(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code missing;
    for (const auto& entry : fs::recursive_directory_iterator(folder, missing)) {
        if (entry.is_regular_file()) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// A picture from another host comes over HTTPS, stays on HTTPS through
// redirects, and is handed over without a byte written to the cache.
TEST(LoadPicture, APictureFromElsewhereComesOverHttpsAndIsNeverCached) {
    HttpServer secure(HttpServer::Tls::self_signed);
    HttpServer plain;
    const std::string picture = "\x89PNG\r\n\x1a\n" + std::string(600, 'e');
    secure.route("/news/story.png", Reply::ok(picture, "image/png"));
    secure.route("/news/moved.png", Reply::redirect(plain.url("/news/story.png")));
    plain.route("/news/story.png", Reply::ok(picture, "image/png"));
    TempDir cache;
    const net::UrlList site = {"http://127.0.0.1:8080/"};

    PictureLoad load;
    load.cache_folder = cache.path();
    load.site_file = cache / "news" / "story.png";
    load.timeout = 5;
    load.fetch = trusting(secure);
    for (const bool signed_build : {false, true}) {
        std::vector<std::string> handed;
        const auto accept = [&handed](const std::string& bytes) {
            handed.push_back(bytes);
            return true;
        };
        const PictureSource over_https =
            picture_source(secure.url("/news/story.png"), site, nullptr, signed_build);
        ASSERT_EQ(over_https.trust, PictureTrust::elsewhere);
        EXPECT_TRUE(load_picture(over_https, load, accept));
        EXPECT_EQ(handed, std::vector{picture});

        const PictureSource over_http =
            picture_source(plain.url("/news/story.png"), site, nullptr, signed_build);
        EXPECT_FALSE(load_picture(over_http, load, accept));
        const PictureSource downgraded =
            picture_source(secure.url("/news/moved.png"), site, nullptr, signed_build);
        EXPECT_ANY_THROW(load_picture(downgraded, load, accept));
        EXPECT_EQ(handed.size(), 1u);
    }
    EXPECT_EQ(plain.request_count("/news/story.png"), 0u);
    EXPECT_EQ(files_in(cache.path()), std::vector<fs::path>{});
}

} // namespace
} // namespace brenmoor::launcher
