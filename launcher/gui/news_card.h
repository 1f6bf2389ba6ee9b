#pragma once

#include "shared/documents.h"
#include "shared/ui/device_picture.h"

#include <QCoreApplication>
#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;

namespace brenmoor::launcher {

// One news card: an optional picture strip, the meta row ("LATEST" badge on
// the first card, the date), the title, the excerpt and "Read more  →". The
// card only shows its item; opening the story is the owner's `open_story`.
class NewsCard : public QFrame {
    Q_DECLARE_TR_FUNCTIONS(NewsCard)

public:
    NewsCard(QWidget* parent, const documents::Json& item, bool latest, bool with_picture);

    // Gives the card its press and hover behaviour: every widget in it opens
    // the story on a primary-button press and keeps the highlight while the
    // pointer is anywhere on the card. Handlers are added beside the
    // widgets' own, so buttons still click.
    void _bind_news_card(std::function<void()> open_story);

    void hover_in();
    // Drops the highlight unless the pointer is still over a part of the card.
    void hover_out();
    bool highlighted() const { return _highlighted; }

    const documents::Json& item() const { return _item; }

    ui::PictureLabel* picture = nullptr; // nullptr when the item has no picture
    QLabel* badge = nullptr;             // first card only
    QLabel* date_label = nullptr;
    QLabel* _title_lbl = nullptr;
    QLabel* _body_lbl = nullptr;
    QPushButton* read_more = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The badge, the date and "Read more" in the language in force.
    void retranslate();
    void set_highlight(bool on);

    documents::Json _item;
    std::function<void()> _open_story;
    bool _highlighted = false;
};

} // namespace brenmoor::launcher
