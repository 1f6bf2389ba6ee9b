// LauncherApp's news: rendering the cards, opening stories from them, the
// news reader, and handing the fetched pictures to both.
#include "launcher/core/display.h"
#include "launcher/core/mirrors.h"
#include "launcher/core/news.h"
#include "launcher/core/pictures.h"
#include "launcher/gui/hero_area.h"
#include "launcher/gui/launcher_app.h"
#include "launcher/gui/news_card.h"
#include "launcher/gui/news_pictures.h"
#include "launcher/gui/news_reader.h"
#include "launcher/gui/translation.h"
#include "launcher/gui/window_access.h"
#include "shared/net/net.h"
#include "shared/paths.h"
#include "shared/text.h"
#include "shared/ui/imaging.h"
#include "shared/ui/palette.h"
#include "shared/ui/style.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

namespace brenmoor::launcher {
namespace {

using documents::Json;

constexpr double READER_LEFT = 0.012;
constexpr double READER_TOP = 0.02;

// Sees every primary-button press of the application beside whatever else
// handles it, and passes the ones made in the launcher window on.
class NewsPointerFilter : public QObject {
public:
    explicit NewsPointerFilter(LauncherApp* app) : QObject(app), _app(app) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType()) {
            return false;
        }
        const auto* press = static_cast<QMouseEvent*>(event);
        // A press in another window (a dialog over the cards) is not a press
        // on a card, even where it lies over one on the screen.
        if (press->button() == Qt::LeftButton && static_cast<QWidget*>(watched)->window() == _app) {
            _app->_on_news_pointer(press->globalPosition().toPoint());
        }
        return false;
    }

private:
    LauncherApp* _app;
};

Json as_list(const std::vector<Json>& items) {
    Json list = Json::array();
    for (const Json& item : items) {
        list.push_back(item);
    }
    return list;
}

std::string trimmed_image(const Json& item) {
    return std::string(text::trim(news_field(item, "image")));
}

// What tells two releases apart in the news signature: the serial, which
// grows with every release the launcher accepts; "" without one.
std::string release_tag(const release::Manifest* manifest) {
    return manifest == nullptr ? std::string() : "\nrelease " + std::to_string(manifest->serial);
}

// The size the reader cuts a story's picture to on a surface this wide.
QSize article_master_size(int surface_width) {
    const int wo = std::max(640, surface_width);
    return {std::max(640, wo - 48), NEWS_ARTICLE_HEIGHT};
}

} // namespace

void LauncherApp::_build_news() {
    _news_pictures = std::make_shared<NewsPictures>();
    news_reader = new NewsReader(hero);
    hero->set_news_reader(news_reader, false);
    hero->_refit_news_reader = [this] {
        _place_news_reader();
        _sync_news_reader_size();
    };
    connect(news_reader->news_back_btn, &QPushButton::clicked, this, &LauncherApp::_close_news);
    connect(news_reader->news_web_btn, &QPushButton::clicked, this, &LauncherApp::_open_news_url);

    const ConfigSnapshot config = _state->remote();
    const auto news = config->find("news");
    _render_news(news != config->end() ? *news : Json());

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &LauncherApp::_close_news);
    qApp->installEventFilter(new NewsPointerFilter(this));
}

// --- cards ------------------------------------------------------------------------

void LauncherApp::_render_news(const Json& news) {
    const std::vector<Json> items = news_items(news);
    // The pictures' trust comes from the release in force: another release
    // may sign other bytes under the same addresses (a republished picture),
    // or the first verified one may sign what the boot could not yet trust.
    const DocumentSnapshot documents = _state->documents();
    const std::string sig = news_signature(news) + release_tag(documents.signed_release.get());
    if (_news_sig == sig) {
        return; // already on screen; a waiting list stays waiting
    }
    if (_news_open) {
        _news_pending = items;
        return;
    }
    _news_sig = sig;
    const int gen = ++_news_pictures->_news_gen;
    _news_pictures->_article_width = article_master_size(hero->width()).width();

    for (auto& [card, item] : _news_cards) {
        delete card;
    }
    _news_cards.clear();
    delete _news_empty;
    _news_empty = nullptr;
    _news_photos.clear();

    if (items.empty()) {
        _news_empty = new QLabel(tr("No announcements yet."), hero);
        _news_empty->setObjectName(QStringLiteral("news_empty"));
        _news_empty->setFont(ui::ui_font(13));
        _news_empty->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        _news_empty->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(ui::qss(ui::MUTED)));
        _news_empty->hide(); // placed by the layout pass once the chrome is ready
        hero->set_news_cards({}, _news_empty);
        return;
    }

    // Which pictures are signed, on the site or elsewhere is decided here,
    // once, from the documents in force.
    const net::UrlList mirrors = _mirrors(*documents.remote);
    std::vector<NewsCardSlot> card_slots;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Json& item = items[i];
        const std::string picture_url = news_picture_url(item);
        auto* card = new NewsCard(hero, item, i == 0, !picture_url.empty());
        card->hide(); // placed by the layout pass once the chrome is ready
        if (!picture_url.empty()) {
            NewsFetch job;
            job.url = picture_url;
            job.gen = gen;
            job.pictures = _news_pictures;
            job.source = picture_source(picture_url, mirrors, documents.signed_release.get(),
                                        _workers.checks_signatures());
            job.cache_folder = [] { return paths::cache_dir(); };
            job.redirects = _workers.redirects();
            job.fetch = _workers.fetch_picture;
            // The thread holds no widget: guarded pointers, read on the UI
            // thread when the task runs.
            job.post_thumbnail =
                [queue = std::weak_ptr<UiTaskQueue>(ui_queue), app = QPointer<LauncherApp>(this),
                 label = QPointer<ui::PictureLabel>(card->picture), picture_url](QImage thumbnail) {
                    const auto target = queue.lock();
                    if (!target) {
                        return;
                    }
                    target->post([app, label, picture_url, thumbnail] {
                        if (app.isNull()) {
                            return;
                        }
                        if (!label.isNull()) {
                            app->_news_photos.push_back(QPixmap::fromImage(thumbnail));
                            // A scaled screen gets the thumbnail cut anew from
                            // the decoded picture, which the fetch kept.
                            label->show_picture(ui::DevicePicture(
                                thumbnail,
                                [pictures = app->_news_pictures, picture_url] {
                                    return pictures->find(picture_url).value_or(QImage());
                                },
                                ui::covered_at_scale));
                        }
                        // The open story's picture appears without reopening it.
                        if (app->_news_open && app->_news_open_item &&
                            trimmed_image(*app->_news_open_item) == picture_url &&
                            app->_news_article_url != picture_url) {
                            app->_show_article_image(picture_url);
                        }
                    });
                };
            start_news_fetch(std::move(job));
        }
        _news_cards.emplace_back(card, item);
        card->_bind_news_card([this, item] { _open_news(item); });
        card_slots.push_back(NewsCardSlot{card, card->_title_lbl, card->_body_lbl});
        describe_news_card(*card);
    }
    apply_tab_order(*this);
    hero->set_news_cards(std::move(card_slots), nullptr);
    if (hero->_hero_chrome_ready) {
        // Once more when idle: labels settle their heights after the pass.
        QTimer::singleShot(0, hero, [target = QPointer<HeroArea>(hero)] {
            if (target) {
                target->_layout_hero_chrome();
            }
        });
    }
}

bool LauncherApp::_pointer_in_widget(QPoint global, const QWidget* widget) {
    if (widget == nullptr || !widget->isVisible()) {
        return false;
    }
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    const int right = origin.x() + std::max(1, widget->width());
    const int bottom = origin.y() + std::max(1, widget->height());
    return global.x() >= origin.x() && global.x() <= right && global.y() >= origin.y() &&
           global.y() <= bottom;
}

void LauncherApp::_on_news_pointer(QPoint global) {
    if (_news_open) {
        return;
    }
    const auto snapshot = _news_cards; // opening a story may change the list
    for (const auto& [card, item] : snapshot) {
        if (_pointer_in_widget(global, card)) {
            _open_news(item);
            return;
        }
    }
}

// --- reader -----------------------------------------------------------------------

void LauncherApp::_open_news(const Json& item) {
    if (_news_open || !item.is_object() || item.empty()) {
        return;
    }
    _fill_news_reader(item);
    _sync_news_reader_size();
    _place_news_reader();
    _news_open = true;
    hero->set_news_reader(news_reader, true);
    // The arrow keys and Page Up and Down scroll the story at once.
    news_reader->news_article_body->setFocus(Qt::OtherFocusReason);
    const std::string url = trimmed_image(item);
    if (!url.empty() && _news_pictures->find(url)) {
        _show_article_image(url);
    }
}

void LauncherApp::_fill_news_reader(const Json& item) {
    _news_open_item = item;
    _translate_news_reader(item);
    news_reader->news_web_btn->show();

    const std::string url = trimmed_image(item);
    if (!url.empty() && _news_pictures->find(url)) {
        _bind_article_image(url);
    } else {
        news_reader->show_picture_strip(false);
        _news_article_photo.reset();
        _news_article_url.reset();
    }
}

void LauncherApp::_translate_news_reader(const Json& item) {
    news_reader->news_article_date->setText(format_news_day(news_field(item, "date")));
    news_reader->news_article_title->setText(news_title_text(item));
    const std::string body(text::trim(news_field(item, "body")));
    // Replaced as a whole; the box stays read-only for the player.
    QPlainTextEdit* box = news_reader->news_article_body;
    box->setReadOnly(false);
    box->clear();
    box->setPlainText(body.empty() ? tr("No details were published for this announcement.")
                                   : QString::fromStdString(body));
    box->setReadOnly(true);
}

void LauncherApp::_place_news_reader() {
    const int w = std::max(64, hero->width());
    const int h = std::max(64, hero->height());
    const QSize size(std::max(200, static_cast<int>(0.976 * w)),
                     std::max(180, static_cast<int>(0.96 * h)));
    news_reader->place_at(READER_LEFT, READER_TOP, size);
    news_reader->show();
    news_reader->raise();
}

void LauncherApp::_sync_news_reader_size() {
    const int wrap = std::max(280, hero->width() - 80);
    if (wrap != news_reader->title_wrap) {
        news_reader->news_article_title->setMaximumWidth(wrap);
        news_reader->title_wrap = wrap;
    }
}

void LauncherApp::_show_article_image(const std::string& url) {
    if (url.empty()) {
        return;
    }
    const int wo = std::max(640, hero->width());
    _bind_article_image(url, QSize(std::max(80, wo - 48), NEWS_ARTICLE_HEIGHT));
}

void LauncherApp::_bind_article_image(const std::string& url, std::optional<QSize> size) {
    const std::optional<QImage> picture = _news_pictures->find(url);
    if (!picture) {
        return;
    }
    if (!news_reader->picture_strip_shown()) {
        news_reader->show_picture_strip(true);
    }
    const QSize master = article_master_size(hero->width());
    QSize display = size.value_or(master);
    display = QSize(std::max(80, display.width()), std::max(64, display.height()));

    if (_news_article_url != url || !_news_article_photo) {
        // Cut once per picture shown, by the fetch thread when the surface
        // had this width then; reopening only rescales the display.
        const std::optional<QImage> cut = _news_pictures->find_article(url, master);
        _news_article_master =
            cut ? *cut : _cover_news_image(*picture, master.width(), master.height());
        _news_article_url = url;
        _news_article_photo.reset();
    }
    if (!_news_article_photo || _news_article_photo->size() != display) {
        const QImage photo = display == _news_article_master.size()
                                 ? _news_article_master
                                 : _news_article_master.scaled(display, Qt::IgnoreAspectRatio,
                                                               Qt::SmoothTransformation);
        _news_article_photo = QPixmap::fromImage(photo);
        // A scaled screen gets the strip cut from the decoded picture at its
        // device pixels.
        news_reader->news_article_image->show_picture(ui::DevicePicture(
            photo, [source = *picture] { return source; }, ui::covered_at_scale));
    }
    news_reader->news_article_image->setFixedHeight(display.height());
}

QImage LauncherApp::_cover_news_image(const QImage& img, int width, int height) {
    return imaging::cover_crop(img, std::max(1, width), std::max(1, height));
}

void LauncherApp::_close_news() {
    if (!_news_open) {
        return;
    }
    _news_open = false;
    _news_open_item.reset();
    news_reader->hide();
    hero->set_news_reader(news_reader, false);
    std::optional<std::vector<Json>> pending = std::move(_news_pending);
    _news_pending.reset();
    if (pending) {
        // Rebuilt even when equal to the cards on screen.
        _news_sig.reset();
        _render_news(as_list(*pending));
    }
}

void LauncherApp::_open_news_url() {
    const Json item = _news_open_item.value_or(Json::object());
    const std::string link = news_reader_link(item, *_state->remote());
    // Only web pages go to the browser: a mail address or a file path in
    // the configuration opens nothing.
    if (!link.empty() && net::is_web_address(link) && _services.open_url) {
        _services.open_url(link);
    }
}

} // namespace brenmoor::launcher
