#pragma once

#include "launcher/core/pictures.h"
#include "shared/net/net.h"

#include <QImage>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The news pictures shared between the UI thread and the image fetch
// threads: the rendering generation and every picture decoded so far. Fetch
// threads outlive the cards (and may outlive the window), so they hold this
// through a shared_ptr, never the window itself.
namespace brenmoor::launcher {

inline constexpr int NEWS_THUMB_WIDTH = 360;
inline constexpr int NEWS_THUMB_HEIGHT = 108;
// A cached or downloaded picture smaller than this is taken for an error page.
inline constexpr std::uintmax_t MIN_NEWS_PICTURE_BYTES = 256;
inline constexpr double NEWS_PICTURE_TIMEOUT = 6.0;
// The height of the picture strip in the news reader.
inline constexpr int NEWS_ARTICLE_HEIGHT = 230;

class NewsPictures {
public:
    // The decoded picture stored under the (trimmed) address, if any. Any thread.
    std::optional<QImage> find(const std::string& url) const;
    // The reader's cut of that picture, when one of exactly `size` was made
    // with it. Any thread.
    std::optional<QImage> find_article(const std::string& url, QSize size) const;
    // Stores a decoded picture, with the reader's cut of it when one was
    // made; a later one for the same address replaces both.
    void store(const std::string& url, QImage image, QImage article = QImage());

    // The rendering generation: written by the UI thread, read by fetch threads.
    std::atomic<int> _news_gen{0};
    // The width of the reader's picture on the surface as it is: written by
    // the UI thread, read by fetch threads, which cut the reader's picture
    // at that width so that opening a story scales nothing on the UI thread.
    std::atomic<int> _article_width{640};

private:
    struct Stored {
        QImage picture;
        QImage article;
    };

    mutable std::mutex _mutex;
    std::map<std::string, Stored> _news_pil;
};

// One image fetch: everything the thread needs, none of it a widget.
struct NewsFetch {
    std::string url;
    int gen = 0;
    std::shared_ptr<NewsPictures> pictures;
    // Where the picture comes from and how far it is trusted (picture_source).
    PictureSource source;
    // The per-user cache: signed pictures go into its pictures/ folder, the
    // site's pictures of a launcher without trusted keys into news/. Called
    // on the fetch thread (creating the folder touches the disk).
    std::function<std::filesystem::path()> cache_folder;
    // Whether a redirect may lead from HTTPS to plain HTTP.
    net::Redirects redirects = net::Redirects::any;
    // Fetches one address; tests stand in one that trusts their certificate.
    PictureFetcher fetch = fetch_picture_bytes;
    // Hands the finished thumbnail to the UI thread (through the UI task queue).
    std::function<void(QImage thumbnail)> post_thumbnail;
};

// The 360 x 108 thumbnail: scaled with Lanczos until it covers the box, then
// the centred box cut out.
QImage news_thumbnail(const QImage& picture);

// The body of an image fetch thread: the picture as load_picture() finds it
// for its source, with a 6 s time-out and a floor of 256 bytes under a
// download; only bytes that decode within the picture limits are cached. A
// picture from elsewhere is never cached: once decoded, a later rendering
// of this run takes it from `pictures`. The decoded picture (with the
// reader's cut of it) goes into `pictures` whatever the generation; the
// thumbnail is made and posted only while `gen` is still current. Every
// failure ends the fetch silently.
void _fetch_news_image(const NewsFetch& job);

// Starts _fetch_news_image on a detached thread.
void start_news_fetch(NewsFetch job);

} // namespace brenmoor::launcher
