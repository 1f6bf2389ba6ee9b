// A news card's widgets and its press and hover behaviour.
#include "launcher/gui/news_card.h"

#include "launcher/core/news.h"
#include "launcher/gui/translation.h"
#include "shared/ui/hairline.h"
#include "shared/ui/palette.h"
#include "shared/ui/style.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenmoor::launcher {
namespace {

using ui::qss;

// CARD_HOVER_BG also colours the hovered "Read more" button, so it blends into a highlighted card.
constexpr std::string_view CARD_BG = "#141821";
constexpr std::string_view CARD_BORDER = "#2A3140";
constexpr std::string_view CARD_HOVER_BG = "#1C2433";
// Word-wrapped labels start capped at 320 pixels, so their height is worked out against a bounded
// width.
constexpr int INITIAL_WRAP = 320;
constexpr QSize BADGE_SIZE(58, 18);

// Plain text format makes item text containing markup show literally instead of being read as rich
// text.
QLabel* text_label(QWidget* parent, const QString& text, const QFont& font, const QString& color,
                   const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(color));
    return label;
}

QLabel* wrapping_label(QWidget* parent, const QString& text, const QFont& font,
                       const QString& color, const char* name) {
    QLabel* label = text_label(parent, text, font, color, name);
    label->setWordWrap(true);
    label->setMaximumWidth(INITIAL_WRAP);
    return label;
}

// A row inset from the card's sides.
QHBoxLayout* inset_row(QVBoxLayout* column, int inset) {
    // The row has no parent until addLayout() adopts it into the column.
    auto* row = new QHBoxLayout();
    row->setContentsMargins(inset, 0, inset, 0);
    row->setSpacing(0);
    column->addLayout(row);
    return row;
}

} // namespace

// The item is copied into `_item`, because retranslate() reads the date and title from it again on
// each language change.
NewsCard::NewsCard(QWidget* parent, const documents::Json& item, bool latest, bool with_picture)
    : QFrame(parent), _item(item) {
    setObjectName(QStringLiteral("news_card"));
    setCursor(Qt::PointingHandCursor);
    // Sets the unhovered style before any child exists, so the card never appears unstyled.
    set_highlight(false);

    auto* column = new QVBoxLayout(this);
    // There is no top margin: each section adds its own spacing above it, 8 before the picture and
    // 10 before the meta row.
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(0);

    if (with_picture) {
        column->addSpacing(8);
        picture = new ui::PictureLabel(this);
        picture->setObjectName(QStringLiteral("news_picture"));
        // The same 108-pixel height as the news thumbnail, so a posted thumbnail fills the strip.
        picture->setFixedHeight(108);
        picture->setAlignment(Qt::AlignCenter);
        picture->setStyleSheet(
            QStringLiteral("background-color: #0E121A; border: none; border-radius: 8px;"));
        inset_row(column, 8)->addWidget(picture);
    }

    column->addSpacing(10);
    QHBoxLayout* meta = inset_row(column, 14);
    if (latest) {
        badge = new QLabel(this);
        badge->setObjectName(QStringLiteral("news_badge"));
        badge->setFixedSize(BADGE_SIZE);
        badge->setAlignment(Qt::AlignCenter);
        badge->setFont(ui::ui_font(10, true));
        badge->setStyleSheet(
            QStringLiteral(
                "color: #1A1408; background-color: %1; border: none; border-radius: 4px;")
                .arg(qss(ui::GOLD)));
        meta->addWidget(badge);
        meta->addSpacing(8);
    }
    // Left empty here; retranslate() fills it, because the day's format follows the language.
    date_label = text_label(this, QString(), ui::ui_font(11, true), qss(ui::GOLD), "news_date");
    meta->addWidget(date_label, 0, Qt::AlignVCenter);
    meta->addStretch(1);

    column->addSpacing(6);
    _title_lbl = wrapping_label(this, news_title_text(item), ui::ui_font(16, true),
                                qss(ui::default_theme().text), "news_title");
    inset_row(column, 14)->addWidget(_title_lbl);

    column->addSpacing(6);
    // The excerpt is set only once, here: retranslate() does not touch it.
    _body_lbl = wrapping_label(this, QString::fromStdString(news_excerpt(news_field(item, "body"))),
                               ui::ui_font(12), qss(ui::MUTED), "news_excerpt");
    inset_row(column, 14)->addWidget(_body_lbl);

    column->addSpacing(4);
    read_more = new QPushButton(this);
    read_more->setObjectName(QStringLiteral("news_read_more"));
    read_more->setFlat(true);
    read_more->setFixedHeight(24);
    read_more->setFont(ui::ui_font(12, true));
    read_more->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                       "text-align: left; padding-left: 6px; }"
                       "QPushButton:hover { background-color: %2; }")
            .arg(qss(ui::GOLD), qss(CARD_HOVER_BG)));
    // An inset of 8 plus the button's 6-pixel left padding gives 14, which lines its text up with
    // the title and excerpt rows.
    inset_row(column, 8)->addWidget(read_more);
    retranslate();
}

void NewsCard::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QFrame::changeEvent(event);
}

void NewsCard::retranslate() {
    if (badge != nullptr) {
        badge->setText(tr("LATEST"));
        ui::fit_fixed_size(badge, BADGE_SIZE);
    }
    date_label->setText(format_news_day(news_field(_item, "date")));
    // Only a fallback title, used when the item has none, is reworded; a title from the item stays
    // as it is.
    if (news_field(_item, "title").empty()) {
        _title_lbl->setText(news_title_text(_item));
    }
    // The arrow is no word: it stays out of the translation.
    read_more->setText(tr("Read more") + QStringLiteral("  \u2192"));
}

void NewsCard::_bind_news_card(std::function<void()> open_story) {
    _open_story = std::move(open_story);
    connect(read_more, &QPushButton::clicked, this, [this] {
        if (_open_story) {
            _open_story();
        }
    });
    // The card first, then every widget inside it, depth first: an event
    // filter adds to each widget's own handling instead of replacing it.
    installEventFilter(this);
    // findChildren() returns every descendant, not just direct children, so a widget added after
    // this call gets neither the filter nor the hand cursor.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
        child->setCursor(Qt::PointingHandCursor);
    }
}

// The result of the base filter is passed back, so the event is not swallowed and still reaches
// the watched widget.
bool NewsCard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && _open_story) {
            _open_story();
        }
        break;
    case QEvent::Enter:
        hover_in();
        break;
    case QEvent::Leave:
        hover_out();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void NewsCard::hover_in() {
    set_highlight(true);
}

void NewsCard::hover_out() {
    // Moving from the card's background onto its title leaves one widget and
    // enters another; the highlight stays while the pointer is on the card.
    for (QWidget* under = QApplication::widgetAt(QCursor::pos()); under != nullptr;
         under = under->parentWidget()) {
        if (under == this) {
            return;
        }
    }
    set_highlight(false);
}

// The whole style sheet is rebuilt on each change: on a hover the background and border turn to
// the hover colour and gold, and back to the card colours when the hover ends.
void NewsCard::set_highlight(bool on) {
    _highlighted = on;
    setStyleSheet(QStringLiteral("QFrame#news_card { background-color: %1; border: 1px solid %2; "
                                 "border-radius: 0px; }")
                      .arg(qss(on ? CARD_HOVER_BG : CARD_BG), qss(on ? ui::GOLD : CARD_BORDER)) +
                  ui::DeviceBorder::sheet_rule(QStringLiteral("QFrame#news_card")));
    // The device border follows the same colour as the style sheet border.
    ui::device_border(this, ui::qcolor(on ? ui::GOLD : CARD_BORDER));
}

} // namespace brenmoor::launcher
