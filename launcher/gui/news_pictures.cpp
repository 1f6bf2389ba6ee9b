// Fetching, caching, decoding and thumbnailing the news pictures, off the UI
// thread.
#include "launcher/gui/news_pictures.h"

#include "launcher/core/news.h"
#include "shared/net/net.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/ui/imaging.h"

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

// The picture's file in the cache, downloaded first when the cache has no
// usable copy; nullopt when neither works.
std::optional<std::filesystem::path> cached_picture(const NewsFetch& job) {
    std::filesystem::path folder = job.cache_folder();
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / news_cache_name(job.url);
    if (usable_cache_file(file)) {
        return file;
    }
    const net::BytesResponse response =
        net::request_bytes({job.url}, NEWS_PICTURE_TIMEOUT, job.redirects);
    if (response.bytes.size() < MIN_NEWS_PICTURE_BYTES) {
        return std::nullopt;
    }
    // Written under a temporary name and renamed, so another fetch of the
    // same file name never reads a half-written picture.
    platform::write_file_atomically(file, response.bytes);
    return file;
}

} // namespace

std::optional<QImage> NewsPictures::find(const std::string& url) const {
    std::lock_guard lock(_mutex);
    const auto found = _news_pil.find(url);
    if (found == _news_pil.end()) {
        return std::nullopt;
    }
    return found->second;
}

void NewsPictures::store(const std::string& url, QImage image) {
    std::lock_guard lock(_mutex);
    _news_pil[url] = std::move(image);
}

QImage news_thumbnail(const QImage& picture) {
    const double scale = std::max(static_cast<double>(NEWS_THUMB_WIDTH) / picture.width(),
                                  static_cast<double>(NEWS_THUMB_HEIGHT) / picture.height());
    const int sw = std::max(1, static_cast<int>(picture.width() * scale));
    const int sh = std::max(1, static_cast<int>(picture.height() * scale));
    const QImage scaled = imaging::resize(picture, QSize(sw, sh), imaging::Filter::lanczos);
    const int left = std::max(0, (sw - NEWS_THUMB_WIDTH) / 2);
    const int top = std::max(0, (sh - NEWS_THUMB_HEIGHT) / 2);
    return scaled.copy(left, top, NEWS_THUMB_WIDTH, NEWS_THUMB_HEIGHT);
}

void _fetch_news_image(const NewsFetch& job) {
    try {
        const auto file = cached_picture(job);
        if (!file) {
            return;
        }
        QImage picture(QString::fromStdString(platform::path_to_utf8(*file)));
        if (picture.isNull() || picture.width() < 1 || picture.height() < 1) {
            return;
        }
        picture = picture.convertToFormat(QImage::Format_RGB32);
        // Kept even for a stale rendering: the reader may still show it.
        job.pictures->store(job.url, picture);
        if (job.gen != job.pictures->_news_gen.load()) {
            return;
        }
        QImage thumbnail = news_thumbnail(picture);
        if (job.gen != job.pictures->_news_gen.load()) {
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
