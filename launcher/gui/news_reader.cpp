// The news reader's widgets and its placement on the hero surface.
#include "launcher/gui/news_reader.h"

#include "shared/ui/hairline.h"
#include "shared/ui/palette.h"
#include "shared/ui/style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace brenmoor::launcher {
namespace {

using ui::qss;

constexpr QSize BACK_SIZE(110, 32);
constexpr QSize WEB_SIZE(140, 32);

// Builds one flat head-row button: transparent face, the given text colour and a HOVER_FILL
// background on hover. When border is set, a 1px gold outline with radius 6 is drawn both by the
// style sheet and through ui::device_border. The DeviceBorder rule for QPushButton is appended to
// the button's own sheet.
QPushButton* head_button(QWidget* parent, QSize size, const QFont& font, std::string_view color,
                         bool border, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(size);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: %2; "
                       "border-radius: 6px; }"
                       "QPushButton:hover { background-color: %3; }")
            .arg(qss(color),
                 border ? QStringLiteral("1px solid %1").arg(qss(ui::GOLD))
                        : QStringLiteral("none"),
                 qss(ui::HOVER_FILL)) +
        ui::DeviceBorder::sheet_rule(QStringLiteral("QPushButton")));
    // The device border is added only for the bordered button, and its radius of 6 repeats the
    // sheet's border-radius.
    if (border) {
        ui::device_border(button, ui::qcolor(ui::GOLD), 6);
    }
    return button;
}

// Builds a transparent label in the given colour, aligned top-left, that shows its text literally.
QLabel* reader_label(QWidget* parent, const QFont& font, std::string_view color, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    // PlainText keeps a date or title that looks like markup from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(qss(color)));
    return label;
}

} // namespace

// The reader is a child of hero and builds its column from top to bottom: head row, hidden picture
// strip, date, title, gold rule, then the body, which takes the remaining height. It ends hidden
// and watching hero for resizes.
NewsReader::NewsReader(QWidget* hero) : QFrame(hero) {
    setObjectName(QStringLiteral("news_reader"));
    setStyleSheet(QStringLiteral("QFrame#news_reader { background-color: #10151F; "
                                 "border: 1px solid %1; border-radius: 8px; }")
                      .arg(qss(ui::GOLD)) +
                  ui::DeviceBorder::sheet_rule(QStringLiteral("QFrame#news_reader")));
    // The radius of 8 matches the frame sheet's border-radius.
    ui::device_border(this, ui::qcolor(ui::GOLD), 8);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 18, 22, 18);
    column->setSpacing(0);

    auto* head = new QHBoxLayout();
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    // Head row order: back button, a 10px gap, the Esc hint centred vertically, then a stretch
    // that pushes the web button to the right edge.
    news_back_btn =
        head_button(this, BACK_SIZE, ui::ui_font(13, true), ui::GOLD, true, "news_back_btn");
    head->addWidget(news_back_btn);
    head->addSpacing(10);
    hint = reader_label(this, ui::ui_font(11), ui::MUTED, "news_hint");
    head->addWidget(hint, 0, Qt::AlignVCenter);
    head->addStretch(1);
    news_web_btn = head_button(this, WEB_SIZE, ui::ui_font(12), ui::TEXT, false, "news_web_btn");
    news_web_btn->hide(); // shown from the first story on
    head->addWidget(news_web_btn);
    column->addLayout(head);

    // The box holds the picture with its own margins (12 above, 4 below), so hiding the box
    // removes both the picture and its spacing; show_picture_strip and picture_strip_shown act on
    // this box.
    _image_box = new QWidget(this);
    auto* image_margins = new QVBoxLayout(_image_box);
    image_margins->setContentsMargins(0, 12, 0, 4);
    news_article_image = new ui::PictureLabel(_image_box);
    news_article_image->setObjectName(QStringLiteral("news_article_image"));
    news_article_image->setAlignment(Qt::AlignCenter);
    // The height is fixed at 108 px; the width follows the column.
    news_article_image->setFixedHeight(108);
    news_article_image->setStyleSheet(
        QStringLiteral("background-color: #0A0D14; border: none; border-radius: 8px;"));
    image_margins->addWidget(news_article_image);
    _image_box->hide();
    column->addWidget(_image_box);

    column->addSpacing(16);
    news_article_date = reader_label(this, ui::ui_font(12, true), ui::GOLD, "news_article_date");
    column->addWidget(news_article_date);
    column->addSpacing(4);
    news_article_title = reader_label(this, ui::ui_font(28, true), ui::TEXT, "news_article_title");
    news_article_title->setWordWrap(true);
    // With word wrap on, the maximum width caps the title's line length; the constructor applies
    // title_wrap's initial value of 980.
    news_article_title->setMaximumWidth(title_wrap);
    column->addWidget(news_article_title);
    column->addSpacing(10);
    auto* rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("news_rule"));
    rule->setFixedSize(72, 2);
    rule->setStyleSheet(QStringLiteral("background-color: %1; border: none; border-radius: 1px;")
                            .arg(qss(ui::GOLD)));
    column->addWidget(rule, 0, Qt::AlignLeft);
    column->addSpacing(12);

    news_article_body = new QPlainTextEdit(this);
    news_article_body->setObjectName(QStringLiteral("news_article_body"));
    news_article_body->setReadOnly(true);
    news_article_body->setFrameShape(QFrame::NoFrame);
    news_article_body->setFont(ui::ui_font(15));
    news_article_body->setWordWrapMode(QTextOption::WordWrap);
    news_article_body->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    news_article_body->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    news_article_body->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background-color: #0C1018; color: %1; border: none; }")
            .arg(qss(ui::TEXT)));
    // The body's stretch of 1 is the only one in the column, so it absorbs any height the panel is
    // given beyond the fixed rows.
    column->addWidget(news_article_body, 1);

    // Sets the head texts and fitted button sizes before the panel is first shown.
    retranslate();
    hide(); // not placed until a story opens
    // Resizes of hero reach eventFilter from here, which keeps the panel at its fractional
    // position.
    hero->installEventFilter(this);
}

// LanguageChange arrives when translators are installed or removed; the head texts are set again
// and the event still goes on to QFrame.
void NewsReader::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QFrame::changeEvent(event);
}

void NewsReader::retranslate() {
    // The arrow and its two spaces stay outside tr(), so translators see only "News". Each setText
    // is followed by fit_fixed_size with the button's size, since the text length changes with the
    // language.
    news_back_btn->setText(QStringLiteral("\u2190  ") + tr("News"));
    ui::fit_fixed_size(news_back_btn, BACK_SIZE);
    //: The key that closes the story, as printed on keyboards.
    hint->setText(tr("Esc"));
    news_web_btn->setText(tr("Open in browser"));
    ui::fit_fixed_size(news_web_btn, WEB_SIZE);
}

// Only the position is kept as fractions; the size stays as given. With fx 0.25 on a hero 1200
// wide the panel sits at x 300, and after hero grows to 1600 the next resize moves it to 400.
void NewsReader::place_at(double fx, double fy, QSize size) {
    _fx = fx;
    _fy = fy;
    resize(size);
    follow_hero();
}

void NewsReader::follow_hero() {
    const QWidget* hero = parentWidget();
    // std::lround rounds halves away from zero: 0.5 of a width of 801 is 400.5, which becomes 401.
    move(static_cast<int>(std::lround(_fx * hero->width())),
         static_cast<int>(std::lround(_fy * hero->height())));
}

bool NewsReader::eventFilter(QObject* watched, QEvent* event) {
    // Resizes while the panel is hidden are ignored, so its position is recomputed only on the
    // next visible resize or place_at. The base result is returned, so the event is never consumed
    // here.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        follow_hero();
    }
    return QFrame::eventFilter(watched, event);
}

void NewsReader::show_picture_strip(bool shown) {
    _image_box->setVisible(shown);
}

// isHidden() reads the box's own flag, so the strip counts as shown even while the whole reader is
// hidden.
bool NewsReader::picture_strip_shown() const {
    return !_image_box->isHidden();
}

} // namespace brenmoor::launcher
