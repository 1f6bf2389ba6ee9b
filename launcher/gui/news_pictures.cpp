// Fetching, caching, decoding and thumbnailing the news pictures, off the UI
// thread.
#include "launcher/gui/news_pictures.h"

#include "launcher/core/news.h"
#include "shared/net/net.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/ui/imaging.h"
#include "shared/ui/picture_reader.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace brenmoor::launcher {
namespace {

bool usable_cache_file(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return !error && size >= MIN_NEWS_PICTURE_BYTES;
}

void drop(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

// The picture, from the cache when it holds a usable copy, else downloaded
// into it; a null image when neither works. A file that does not decode
// within the limits is dropped: kept, it would leave the card empty at every
// start without ever being fetched again.
QImage load_picture(const NewsFetch& job) {
    const std::filesystem::path folder = job.cache_folder();
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / news_cache_name(job.url);
    if (usable_cache_file(file)) {
        QImage cached = imaging::read_picture(file);
        if (!cached.isNull()) {
            return cached;
        }
        drop(file);
    }
    const net::BytesResponse response =
        net::request_bytes({job.url}, NEWS_PICTURE_TIMEOUT, job.redirects);
    if (response.bytes.size() < MIN_NEWS_PICTURE_BYTES) {
        return {};
    }
    // Written under a temporary name and renamed, so another fetch of the
    // same file name never reads a half-written picture.
    platform::write_file_atomically(file, response.bytes);
    QImage fetched = imaging::read_picture(file);
    if (fetched.isNull()) {
        drop(file);
    }
    return fetched;
}

} // namespace

std::optional<QImage> NewsPictures::find(const std::string& url) const {
    std::lock_guard lock(_mutex);
    const auto found = _news_pil.find(url);
    if (found == _news_pil.end()) {
        return std::nullopt;
    }
    return found->second.picture;
}

std::optional<QImage> NewsPictures::find_article(const std::string& url, QSize size) const {
    std::lock_guard lock(_mutex);
    const auto found = _news_pil.find(url);
    if (found == _news_pil.end() || found->second.article.size() != size) {
        return std::nullopt;
    }
    return found->second.article;
}

void NewsPictures::store(const std::string& url, QImage image, QImage article) {
    std::lock_guard lock(_mutex);
    _news_pil[url] = Stored{std::move(image), std::move(article)};
}

QImage news_thumbnail(const QImage& picture) {
    return imaging::cover_crop(picture, NEWS_THUMB_WIDTH, NEWS_THUMB_HEIGHT,
                               imaging::Filter::lanczos);
}

void _fetch_news_image(const NewsFetch& job) {
    try {
        QImage picture = load_picture(job);
        if (picture.isNull()) {
            return;
        }
        picture = picture.convertToFormat(QImage::Format_RGB32);
        QImage article =
            imaging::cover_crop(picture, job.pictures->_article_width.load(), NEWS_ARTICLE_HEIGHT);
        // Kept even for a stale rendering: the reader may still show it.
        job.pictures->store(job.url, picture, std::move(article));
        if (job.gen != job.pictures->_news_gen.load()) {
            return;
        }
        QImage thumbnail = news_thumbnail(picture);
        if (thumbnail.isNull() || job.gen != job.pictures->_news_gen.load()) {
            return;
        }
        job.post_thumbnail(std::move(thumbnail));
    } catch (...) {
        // Best effort: the card keeps its empty strip; a later start retries.
    }
}

void start_news_fetch(NewsFetch job) {
    std::thread([job = std::move(job)] { _fetch_news_image(job); }).detach();
}

} // namespace brenmoor::launcher
