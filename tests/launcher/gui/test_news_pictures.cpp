// News pictures against a loopback server: fetched once and cached, kept
// out of a newer rendering's cards, and shown in the reader when they arrive
// for the open story.
#include "launcher/gui/news_card.h"
#include "launcher/gui/news_pictures.h"
#include "launcher/gui/news_reader.h"
#include "tests/launcher/gui/launcher_fixture.h"
#include "tests/support/http_server.h"
#include "tests/support/pictures.h"

#include <QLabel>
#include <atomic>
#include <chrono>
#include <thread>

namespace brenmoor::testing {
namespace {

using documents::Json;
using launcher::LauncherApp;

// Builds a story with the given image field; the value "None" gives a card with no picture strip
// at all.
Json story(const std::string& title, const std::string& image) {
    return Json{{"title", title}, {"date", "2026-09-21"}, {"body", "Text."}, {"image", image}};
}

// A label counts as showing a picture only if it exists and holds a non-null pixmap. A strip
// waiting for its fetch has a label but no pixmap yet.
bool has_picture(const QLabel* label) {
    return label != nullptr && !label->pixmap().isNull();
}

class NewsPicturesTest : public LauncherWindowTest {
protected:
    // Pictures are cached in the per-user folder: keep it inside the test's.
    ScopedEnv appdata{"APPDATA", _dir.path().string()};
    HttpServer server;
    // Written by the test and read on the server's handler thread, hence atomic; true lets every
    // held route answer.
    std::atomic<bool> released{false};

    // A route that answers only once the test releases it.
    void route_held(const std::string& path, std::string body) {
        // The handler runs on the server's thread and polls `released` every 5 ms. It gives up
        // after 20 seconds so a failing test cannot block the server forever. The body is captured
        // by value because the caller's string is gone by then.
        server.route(path, [this, body](const httplib::Request&, httplib::Response& response) {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!released && std::chrono::steady_clock::now() < limit) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            response.set_content(body, "image/png");
        });
    }

    // Releases any held handler before the members are destroyed, so the server's shutdown does
    // not wait on a blocked request.
    ~NewsPicturesTest() override { released = true; }

    // The window with the test server as the site in force: its pictures
    // are the site's own.
    LauncherApp& open_site_window() {
        LauncherApp& app = open_window();
        // Called after opening, so the site in force is the defaults with only the base URL
        // pointing at this server; pictures served from it count as the site's own.
        _state->set_remote(defaults::merge_over_defaults({{"baseUrl", server.base_url()}}));
        return app;
    }

    // Lies under the APPDATA value set above, so each test starts with an empty cache.
    std::filesystem::path cache() const { return _dir.path() / "BrenmoorVantor" / "cache"; }

    // The pictures cached so far: the site's by name, signed ones by digest.
    std::vector<std::filesystem::path> cached_files() const {
        std::vector<std::filesystem::path> found;
        for (const char* folder : {"news", "pictures"}) {
            std::error_code missing;
            // The error_code form makes a missing folder an empty iteration instead of an
            // exception, so an empty cache gives an empty vector.
            for (const auto& entry :
                 std::filesystem::directory_iterator(cache() / folder, missing)) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
};

// The route is the decoded path, while the story's URL is percent-encoded and carries a query. One
// request serves the 720 by 300 picture, which becomes a 360 by 108 card thumbnail. The cached
// name keeps the encoded path with '%', '(' and ')' turned into underscores and the query dropped.
TEST_F(NewsPicturesTest, PictureIsFetchedOnceAndReusedFromTheCacheOnTheNextStart) {
    server.route("/pics/Hall of Heroes (1).png", Reply::ok(png_bytes(720, 300), "image/png"));
    const std::string url = server.url("/pics/Hall%20of%20Heroes%20(1).png") + "?v=2";
    LauncherApp& first = open_site_window();
    first._render_news(Json::array({story("One", url), story("Two", "None")}));
    ASSERT_NE(first._news_cards[0].first->picture, nullptr);
    EXPECT_EQ(first._news_cards[1].first->picture, nullptr);
    ASSERT_TRUE(process_events_until(
        [&] { return has_picture(first._news_cards[0].first->picture); }, 15000));
    EXPECT_EQ(first._news_cards[0].first->picture->pixmap().size(), QSize(360, 108));
    EXPECT_EQ(server.request_count("/pics/Hall of Heroes (1).png"), 1u);
    const auto cached = _dir.path() / "BrenmoorVantor/cache/news/Hall_20of_20Heroes_20_1_.png";
    EXPECT_TRUE(std::filesystem::exists(cached));

    // The next start: the cached file serves without any request.
    _app.reset();
    LauncherApp& second = open_site_window();
    second._render_news(Json::array({story("One", url)}));
    ASSERT_TRUE(process_events_until(
        [&] { return has_picture(second._news_cards[0].first->picture); }, 15000));
    EXPECT_EQ(server.request_count("/pics/Hall of Heroes (1).png"), 1u);
}

// 100 bytes that are no picture leave the card without a pixmap and write nothing to the cache.
// settle(200) gives the failed result time to reach the window after the request is counted.
TEST_F(NewsPicturesTest, SmallAnswersAreNotCachedAndLeaveTheStripEmpty) {
    server.route("/tiny.png", Reply::ok(std::string(100, 'x'), "image/png"));
    LauncherApp& app = open_site_window();
    app._render_news(Json::array({story("One", server.url("/tiny.png"))}));
    ASSERT_TRUE(
        process_events_until([&] { return server.request_count("/tiny.png") == 1; }, 15000));
    settle(200);
    EXPECT_FALSE(has_picture(app._news_cards[0].first->picture));
    EXPECT_FALSE(std::filesystem::exists(_dir.path() / "BrenmoorVantor/cache/news/tiny.png"));
}

// The held picture belongs to the first rendering, which is replaced before it arrives. It still
// lands in `_news_pictures` under its URL. The new card, whose own picture gets a 404, stays
// empty, and `_news_photos` holds nothing.
TEST_F(NewsPicturesTest, PictureOfAnOlderRenderingGoesIntoTheStoreButOntoNoCard) {
    route_held("/slow.png", png_bytes(400, 200));
    server.route("/other.png", Reply::status_only(404));
    const std::string slow = server.url("/slow.png");
    LauncherApp& app = open_site_window();
    app._render_news(Json::array({story("Old", slow)}));
    app._render_news(Json::array({story("New", server.url("/other.png"))}));
    released = true;
    ASSERT_TRUE(
        process_events_until([&] { return app._news_pictures->find(slow).has_value(); }, 15000));
    settle(200);
    EXPECT_FALSE(has_picture(app._news_cards[0].first->picture));
    EXPECT_TRUE(app._news_photos.empty());
}

// The reader opens before the picture arrives, without a strip, and shows the strip once it lands.
// The article picture is 1232 by 230. Equal cacheKey values show the reader holds the same QImage
// data `find_article` returns for that size, not a copy it scaled itself.
TEST_F(NewsPicturesTest, PictureArrivingForTheOpenStoryAppearsInTheReader) {
    route_held("/story.png", png_bytes(800, 400));
    const std::string url = server.url("/story.png");
    LauncherApp& app = open_site_window();
    app._render_news(Json::array({story("One", url)}));
    app._open_news(app._news_cards[0].second);
    EXPECT_FALSE(app.news_reader->picture_strip_shown());
    released = true;
    ASSERT_TRUE(
        process_events_until([&] { return app.news_reader->picture_strip_shown(); }, 15000));
    EXPECT_EQ(app._news_article_url, url);
    ASSERT_TRUE(app._news_article_photo.has_value());
    EXPECT_EQ(app._news_article_photo->size(), QSize(1232, 230));
    EXPECT_EQ(app.news_reader->news_article_image->height(), 230);
    // Cut on the fetch thread: the reader only took the finished picture.
    const std::optional<QImage> prepared = app._news_pictures->find_article(url, QSize(1232, 230));
    ASSERT_TRUE(prepared.has_value());
    EXPECT_EQ(app._news_article_master.cacheKey(), prepared->cacheKey());

    // Reopening reuses the cut picture.
    const qint64 cut = app._news_article_master.cacheKey();
    app._close_news();
    app._open_news(app._news_cards[0].second);
    EXPECT_EQ(app._news_article_master.cacheKey(), cut);
    EXPECT_TRUE(app.news_reader->picture_strip_shown());
}

// 1000 filler bytes under the cache name do not decode, so the picture is fetched once and the bad
// file is overwritten with the server's bytes.
TEST_F(NewsPicturesTest, ACachedPictureThatDoesNotDecodeIsFetchedAgain) {
    server.route("/hall.png", Reply::ok(png_bytes(720, 300), "image/png"));
    const auto cached = _dir.path() / "BrenmoorVantor/cache/news/hall.png";
    write_file(cached, std::string(1000, 'x'));
    LauncherApp& app = open_site_window();
    app._render_news(Json::array({story("One", server.url("/hall.png"))}));
    ASSERT_TRUE(process_events_until([&] { return has_picture(app._news_cards[0].first->picture); },
                                     15000));
    EXPECT_EQ(server.request_count("/hall.png"), 1u);
    EXPECT_EQ(read_file(cached), png_bytes(720, 300));
}

// Three pictures are refused: a 1 by 2560 sliver, a PNG header declaring 30000 by 30000 followed
// only by filler, and BMP bytes served under a PNG name. None becomes a card picture, enters the
// store or leaves a file in either cache folder.
TEST_F(NewsPicturesTest, PicturesBeyondTheLimitsAreRefusedAndNotKept) {
    server.route("/sliver.png", Reply::ok(png_bytes(1, 2560), "image/png"));
    server.route("/vast.png",
                 Reply::ok(png_declaring(30000, 30000) + std::string(300, '\0'), "image/png"));
    // A bitmap under a PNG's name: a picture Qt reads, but no PNG or JPEG.
    QImage bitmap(720, 300, QImage::Format_RGB32);
    bitmap.fill(Qt::darkRed);
    const std::string bitmap_bytes = testing::encoded_picture(bitmap, "BMP");
    // An empty result means the encoding failed; stopping here keeps the bitmap case from silently
    // testing nothing.
    ASSERT_FALSE(bitmap_bytes.empty());
    server.route("/bitmap.png", Reply::ok(bitmap_bytes, "image/png"));
    LauncherApp& app = open_site_window();
    app._render_news(Json::array({story("Sliver", server.url("/sliver.png")),
                                  story("Vast", server.url("/vast.png")),
                                  story("Bitmap", server.url("/bitmap.png"))}));
    // Waits until each route has been asked once; settle(300) then gives the refusals time to
    // reach the window before the checks.
    ASSERT_TRUE(process_events_until(
        [&] {
            return server.request_count("/sliver.png") == 1 &&
                   server.request_count("/vast.png") == 1 &&
                   server.request_count("/bitmap.png") == 1;
        },
        15000));
    settle(300);
    EXPECT_FALSE(has_picture(app._news_cards[0].first->picture));
    EXPECT_FALSE(has_picture(app._news_cards[1].first->picture));
    EXPECT_FALSE(app._news_pictures->find(server.url("/sliver.png")).has_value());
    EXPECT_FALSE(std::filesystem::exists(_dir.path() / "BrenmoorVantor/cache/news/sliver.png"));
    EXPECT_FALSE(std::filesystem::exists(_dir.path() / "BrenmoorVantor/cache/news/vast.png"));
    EXPECT_FALSE(has_picture(app._news_cards[2].first->picture));
    EXPECT_EQ(cached_files(), std::vector<std::filesystem::path>{});
}

// Without trusted keys, a picture on another host comes over HTTPS only:
// over plain HTTP it is not even asked for.
TEST_F(NewsPicturesTest, APictureOnAnotherHostIsNotFetchedOverPlainHttp) {
    // A second server with its own base address, not the site's. Its picture is never requested,
    // while the site's own picture, rendered in the same list, loads.
    HttpServer elsewhere;
    elsewhere.route("/story.png", Reply::ok(png_bytes(720, 300), "image/png"));
    server.route("/own.png", Reply::ok(png_bytes(720, 300), "image/png"));
    LauncherApp& app = open_site_window();
    app._render_news(Json::array(
        {story("Elsewhere", elsewhere.url("/story.png")), story("Own", server.url("/own.png"))}));
    // Waiting for the site's picture first means the fetching has run before the zero count for
    // the other server is checked.
    ASSERT_TRUE(process_events_until([&] { return has_picture(app._news_cards[1].first->picture); },
                                     15000));
    settle(200);
    EXPECT_FALSE(has_picture(app._news_cards[0].first->picture));
    EXPECT_EQ(elsewhere.request_count("/story.png"), 0u);
}

// With trusted keys, a news picture the release lists is shown and cached
// only with its signed bytes, under their digest.
TEST_F(NewsPicturesTest, ASignedPictureIsShownAndCachedOnlyWithItsSignedBytes) {
    const release::SigningKey key = release::SigningKey::generate();
    // With a trusted key present, news pictures are checked against the signed release instead of
    // being fetched on the site's word alone.
    trusted_keys = {key.public_key()};
    const std::string signed_bytes = png_bytes(720, 300);
    const std::string swapped = png_bytes(700, 300); // what a mirror serves instead
    // Captured by reference, so the test can change what the route answers between phases.
    std::string served = swapped;
    server.route("/news/hall.png", [&served](const httplib::Request&, httplib::Response& response) {
        response.set_content(served, "image/png");
    });
    // Publishes the site config with a manifest of the given serial. Its single entry, named like
    // the URL's path without the leading slash, describes the given bytes.
    const auto sign = [this](std::uint64_t serial, const std::string& picture) {
        release::Manifest manifest;
        manifest.serial = serial;
        manifest.files = {{"news/hall.png", release::describe_bytes(picture)}};
        _state->set_signed_documents(
            defaults::merge_over_defaults({{"baseUrl", server.base_url()}}), {}, manifest);
    };
    LauncherApp& app = open_window();
    sign(1, signed_bytes);
    const std::string url = server.url("/news/hall.png");

    // First phase: the server answers 700-wide bytes that the manifest does not describe. They are
    // fetched but not shown, not stored and not cached.
    app._render_news(Json::array({story("Swapped", url)}));
    ASSERT_TRUE(
        process_events_until([&] { return server.request_count("/news/hall.png") >= 1; }, 15000));
    settle(300);
    EXPECT_FALSE(has_picture(app._news_cards[0].first->picture));
    EXPECT_FALSE(app._news_pictures->find(url).has_value());
    EXPECT_EQ(cached_files(), std::vector<std::filesystem::path>{});

    // Second phase: the matching bytes are shown and cached only under their SHA-256 hex digest in
    // the pictures folder, never under the news folder.
    served = signed_bytes;
    app._render_news(Json::array({story("Signed", url)}));
    ASSERT_TRUE(process_events_until([&] { return has_picture(app._news_cards[0].first->picture); },
                                     15000));
    const std::filesystem::path by_digest =
        cache() / "pictures" / release::sha256_hex(signed_bytes);
    EXPECT_EQ(cached_files(), std::vector{by_digest});
    EXPECT_EQ(read_file(by_digest), signed_bytes);

    // Republished under the same address: the next release's digest brings
    // the new picture although the old one is cached and the news are the same.
    const std::string republished = png_bytes(720, 310);
    served = republished;
    sign(2, republished);
    // Counting earlier requests first shows the new release's digest forces exactly one more
    // fetch, despite the old picture in the cache.
    const std::size_t asked = server.request_count("/news/hall.png");
    app._render_news(Json::array({story("Signed", url)}));
    ASSERT_TRUE(process_events_until(
        [&] {
            return std::filesystem::exists(cache() / "pictures" / release::sha256_hex(republished));
        },
        15000));
    EXPECT_EQ(server.request_count("/news/hall.png"), asked + 1);
    // After the new file appears, waits until the store under the same URL holds the 310-high
    // picture.
    ASSERT_TRUE(process_events_until(
        [&] { return app._news_pictures->find(url).value_or(QImage()).height() == 310; }, 15000));
}

// The thumbnail covers the 360 by 108 box rather than fitting inside it. 1000 by 100 scales to
// 1080 by 108, and the centre 360 columns are cut. Red at both corners shows no letterbox strip.
TEST(NewsThumbnail, CoversTheBoxAndCutsItsCentre) {
    QImage wide(1000, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    const QImage thumb = launcher::news_thumbnail(wide);
    EXPECT_EQ(thumb.size(), QSize(360, 108));
    EXPECT_EQ(QColor(thumb.pixel(0, 0)).red(), 255);
    EXPECT_EQ(QColor(thumb.pixel(359, 107)).red(), 255); // no black strip
}

} // namespace
} // namespace brenmoor::testing
