// Fetching, caching, decoding and thumbnailing the news pictures, off the UI
// thread.
#include "launcher/gui/news_pictures.h"

#include "launcher/core/news.h"
#include "shared/platform/encoding.h"
#include "shared/ui/imaging.h"
#include "shared/ui/picture_reader.h"

#include <QByteArray>
#include <thread>

namespace brenmoor::launcher {
namespace {

// The picture, from memory or the cache when they hold it, else downloaded;
// a null image when nothing delivered one that decodes within the limits.
QImage load_news_picture(const NewsFetch& job) {
    if (job.source.trust == PictureTrust::elsewhere) {
        if (std::optional<QImage> kept = job.pictures->find(job.url)) {
            return *kept;
        }
    }
    const std::filesystem::path cache = job.cache_folder();
    PictureLoad load;
    load.cache_folder = cache;
    load.site_file = cache / "news" / platform::path_from_utf8(news_cache_name(job.url));
    load.min_bytes = MIN_NEWS_PICTURE_BYTES;
    load.timeout = NEWS_PICTURE_TIMEOUT;
    load.redirects = job.redirects;
    load.fetch = job.fetch;
    QImage picture;
    load_picture(job.source, load, [&picture](const std::string& bytes) {
        picture = imaging::read_picture_bytes(
            QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        return !picture.isNull();
    });
    return picture;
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
        QImage picture = load_news_picture(job);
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
