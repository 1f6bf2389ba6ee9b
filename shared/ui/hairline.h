#pragma once

#include <QColor>
#include <QWidget>

namespace brenmoor::ui {

// A rule one device pixel thick along the top of a 1-px-high strip: on a
// screen at 150 % a style-sheet line of 1 px turns into one or two device
// rows depending on where it falls; this one stays a single crisp row.
class Hairline : public QWidget {
public:
    Hairline(QWidget* parent, const QColor& color);

    QColor color() const { return _color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color;
};

} // namespace brenmoor::ui
