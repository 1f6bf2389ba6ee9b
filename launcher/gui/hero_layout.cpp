// The hero surface's layout: size changes, the debounced quality fit, the
// layout pass with proportional placement, and the Copy button.
#include "launcher/core/display.h"
#include "launcher/gui/hero_area.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace brenmoor::launcher {
namespace {

// The layout pass's constants.
constexpr int LEFT_INSET = 32;
constexpr int TOP_INSET = 24;
constexpr int BOTTOM_MARGIN = 16;
constexpr int SIDE_MARGIN = 22;
constexpr int CARD_GAP = 12;
constexpr int MIN_CARD_HEIGHT = 180;
constexpr QSize CHROME_MIN{400, 280};
constexpr int MIN_FIT_SIDE = 16;
constexpr int MIN_CARD_WIDTH = 220;
constexpr int HEADING_GAP = 8; // between the title panel or logo and the "NEWS" heading

void show_card_detail(const NewsCardSlot& slot, HeroArea::CardDetail detail) {
    bool changed = false;
    const auto show = [&changed](QWidget* part, bool shown) {
        if (part != nullptr && part->isHidden() == shown) {
            part->setVisible(shown);
            changed = true;
        }
    };
    show(slot.card->findChild<QLabel*>(QStringLiteral("news_picture")),
         detail == HeroArea::CardDetail::full);
    show(slot.body, detail != HeroArea::CardDetail::title_only);
    if (changed && slot.card->layout() != nullptr) {
        // The card's height for a width is cached; it is only measured anew
        // once its layout has been invalidated and run again.
        slot.card->layout()->invalidate();
        slot.card->layout()->activate();
    }
}

void apply_wrap(QLabel* label, int& last_wrap, int wrap) {
    if (label == nullptr || last_wrap == wrap) {
        return;
    }
    label->setWordWrap(true);
    label->setMaximumWidth(wrap);
    last_wrap = wrap;
}

} // namespace

void HeroArea::connect_signals() {
    connect(_hero_fit_job, &QTimer::timeout, this, &HeroArea::_fit_hero_quality);
    connect(copy_btn, &QPushButton::clicked, this, &HeroArea::_copy_realmlist);
}

// --- size changes -------------------------------------------------------------

void HeroArea::_on_hero_configure(QSize size) {
    if (size == _hero_cfg_size) {
        return;
    }
    _hero_cfg_size = size;
    if (size.width() >= MIN_FIT_SIDE && size.height() >= MIN_FIT_SIDE && _banner_id) {
        _position_banner(size.width(), size.height()); // move only; nothing is rescaled here
    }
    follow_placements();
    if (!_hero_chrome_ready && size.width() >= CHROME_MIN.width() &&
        size.height() >= CHROME_MIN.height()) {
        _hero_chrome_ready = true;
        _hero_fit_job->stop();
        _fit_hero_quality();
        return;
    }
    // Every further change restarts the wait: the fit runs once the size has
    // been stable for the whole delay.
    _hero_fit_job->start(_quality_fit_delay_ms);
}

void HeroArea::_fit_hero_quality() {
    _hero_fit_job->stop();
    const QSize now(std::max(MIN_FIT_SIDE, width()), std::max(MIN_FIT_SIDE, height()));
    _fit_banner(now);
    _layout_hero_chrome();
    if (_news_open && _refit_news_reader) {
        _refit_news_reader();
    }
}

// --- layout pass --------------------------------------------------------------

void HeroArea::place(QWidget* widget, double x, double y, Anchor anchor) {
    const double w = std::max(1, width());
    const double h = std::max(1, height());
    const auto found = std::find_if(_placements.begin(), _placements.end(),
                                    [widget](const Placement& p) { return p.widget == widget; });
    const Placement placement{widget, x / w, y / h, anchor};
    if (found == _placements.end()) {
        _placements.push_back(placement);
    } else {
        *found = placement;
    }
    widget->show();
}

void HeroArea::follow_placements() {
    for (const auto& p : _placements) {
        const int x = static_cast<int>(std::lround(p.fx * width()));
        const int y = static_cast<int>(std::lround(p.fy * height()));
        p.widget->move(x, p.anchor == Anchor::top_left ? y : y - p.widget->height());
    }
}

void HeroArea::raise_reader_if_open() {
    if (_news_open && _news_reader != nullptr) {
        _news_reader->raise();
    }
}

void HeroArea::_layout_hero_chrome() {
    const int W = width();
    const int H = height();
    if (W < CHROME_MIN.width() || H < CHROME_MIN.height()) {
        return;
    }
    if (_logo_id) {
        _logo_pos = QPoint(LEFT_INSET, TOP_INSET);
    }
    hero_titles->adjustSize(); // the panel takes its natural size
    place(hero_titles, LEFT_INSET + _logo_place.width() + 16, TOP_INSET, Anchor::top_left);

    news_head_label->adjustSize();
    if (_news_empty != nullptr) {
        _news_empty->adjustSize();
        place(news_head_label, 30, H - 56, Anchor::bottom_left);
        place(_news_empty, 30, H - 24, Anchor::bottom_left);
    } else if (_news_cards.empty()) {
        place(news_head_label, 30, H - 36, Anchor::bottom_left);
    } else {
        const int ch = layout_news_cards(W, H);
        place(news_head_label, 30, H - (BOTTOM_MARGIN + ch + 10), Anchor::bottom_left);
    }
    follow_placements();
    raise_reader_if_open();
    update();
}

int HeroArea::layout_news_cards(int W, int H) {
    const double inner = std::max(200, W - 2 * SIDE_MARGIN);
    // A narrow surface shows fewer, wider cards rather than squeezing their
    // titles; the ones left out are a click away on the website.
    const int fitting = static_cast<int>((inner + CARD_GAP) / (MIN_CARD_WIDTH + CARD_GAP));
    const int n = std::clamp(fitting, 1, static_cast<int>(_news_cards.size()));
    const double cw = (inner - CARD_GAP * (n - 1)) / n;
    const int wrap = std::max(160, static_cast<int>(cw - 36));
    const int card_width = static_cast<int>(cw);
    // The cards must end below the logo and the title panel, with the
    // heading between: on a short surface they first drop their pictures,
    // then their excerpts, until they fit.
    const int chrome_bottom = TOP_INSET + std::max(_logo_place.height(), hero_titles->height());
    const int room =
        H - BOTTOM_MARGIN - 10 - news_head_label->height() - HEADING_GAP - chrome_bottom;
    int ch = MIN_CARD_HEIGHT;
    for (const CardDetail detail :
         {CardDetail::full, CardDetail::no_picture, CardDetail::title_only}) {
        ch = detail == CardDetail::full ? MIN_CARD_HEIGHT : 0;
        for (int i = 0; i < n; ++i) {
            NewsCardSlot& slot = _news_cards[static_cast<std::size_t>(i)];
            show_card_detail(slot, detail);
            apply_wrap(slot.title, slot.title_wrap, wrap);
            apply_wrap(slot.body, slot.body_wrap, wrap);
            // Each card keeps its natural height at its new width: wrapped
            // labels are measured at that width, not at a guessed one.
            slot.card->setFixedWidth(card_width);
            slot.card->resize(card_width, slot.card->hasHeightForWidth()
                                              ? slot.card->heightForWidth(card_width)
                                              : slot.card->sizeHint().height());
            ch = std::max(ch, slot.card->height());
        }
        if (ch <= room) {
            break;
        }
    }
    for (int i = 0; i < static_cast<int>(_news_cards.size()); ++i) {
        QWidget* card = _news_cards[static_cast<std::size_t>(i)].card;
        if (i < n) {
            place(card, SIDE_MARGIN + i * (cw + CARD_GAP), H - BOTTOM_MARGIN, Anchor::bottom_left);
        } else {
            std::erase_if(_placements, [card](const Placement& p) { return p.widget == card; });
            card->hide();
        }
    }
    return ch;
}

void HeroArea::set_news_cards(std::vector<NewsCardSlot> cards, QLabel* empty_label) {
    for (const auto& old : _news_cards) {
        std::erase_if(_placements, [&](const Placement& p) { return p.widget == old.card; });
    }
    if (_news_empty != nullptr) {
        std::erase_if(_placements, [this](const Placement& p) { return p.widget == _news_empty; });
    }
    _news_cards = std::move(cards);
    _news_empty = empty_label;
    if (_hero_chrome_ready) {
        _layout_hero_chrome();
    }
}

void HeroArea::set_news_reader(QWidget* reader, bool open) {
    _news_reader = reader;
    _news_open = open;
    raise_reader_if_open();
}

// --- copy -----------------------------------------------------------------------

void HeroArea::_copy_realmlist() {
    const std::string text =
        realmlist_copy_text(realm_label->text().toStdString(), *_state->remote());
    if (text.empty()) {
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return;
    }
    clipboard->clear();
    clipboard->setText(QString::fromStdString(text));
    show_copy_text(true);
    const int token = ++_copy_token;
    // Only the restore step of the latest press puts "Copy" back, so two
    // quick presses keep "Copied" until the full time after the second.
    QTimer::singleShot(_copy_restore_ms, this, [this, token] {
        if (token == _copy_token) {
            show_copy_text(false);
        }
    });
}

} // namespace brenmoor::launcher
