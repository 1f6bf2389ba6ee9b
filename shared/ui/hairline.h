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

// The 1-px border of a box, one device pixel wide on a scaled screen. A
// style sheet's `border: 1px` is 1.5 device pixels at 150 %: one or two rows
// thick depending on where the box falls, or a blurred band along rounded
// corners. This lies over the whole box (following its size, letting every
// press through) and, on a scaled screen, draws the border along the box's
// outer edge while the box's own turns transparent through sheet_rule();
// the background shows in the rest of that band. On an unscaled screen it
// draws nothing and the style sheet's border stands, pixel for pixel.
class DeviceBorder : public QWidget {
public:
    // `radius` as the style sheet's border-radius, in logical pixels.
    DeviceBorder(QWidget* box, const QColor& color, double radius = 0.0);

    QColor color() const { return _color; }
    void set_look(const QColor& color, double radius);

    // The rule to add to the box's style sheet, `selector` naming the box
    // as its other rules do: it hides the sheet's border while this one
    // draws it.
    static QString sheet_rule(const QString& selector);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Tells the box's style sheet whether this draws the border at `scale`.
    void mark_box(double scale);

    QColor _color;
    double _radius;
};

// The box's DeviceBorder in `color` and `radius`, made the first time.
DeviceBorder* device_border(QWidget* box, const QColor& color, double radius = 0.0);

// The box without a DeviceBorder (a look that has no border).
void drop_device_border(QWidget* box);

} // namespace brenmoor::ui
