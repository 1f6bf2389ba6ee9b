#pragma once

#include "shared/ui/device_picture.h"

#include <QCoreApplication>
#include <QFrame>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace brenmoor::launcher {

// The news reader's panel over the hero surface: head row (back button,
// "Esc" hint, "Open in browser"), picture strip, date, title, gold rule and
// the full text. Only widgets; what it shows and when is LauncherApp's.
class NewsReader : public QFrame {
    Q_DECLARE_TR_FUNCTIONS(NewsReader)

public:
    explicit NewsReader(QWidget* hero);

    // Places the panel at a position kept as fractions of the hero surface,
    // so it follows the surface while the window is resized.
    void place_at(double fx, double fy, QSize size);
    // Shows or hides the picture strip in its place above the date.
    void show_picture_strip(bool shown);
    bool picture_strip_shown() const;

    QPushButton* news_back_btn = nullptr;
    QLabel* hint = nullptr;
    QPushButton* news_web_btn = nullptr;
    ui::PictureLabel* news_article_image = nullptr;
    QLabel* news_article_date = nullptr;
    QLabel* news_article_title = nullptr;
    QPlainTextEdit* news_article_body = nullptr;
    int title_wrap = 980; // the wrap length last applied to the title

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The head row's texts in the language in force.
    void retranslate();
    void follow_hero();

    QWidget* _image_box = nullptr; // the strip with its margins
    double _fx = 0.0;
    double _fy = 0.0;
};

} // namespace brenmoor::launcher
