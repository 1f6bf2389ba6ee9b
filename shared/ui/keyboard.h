#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// Driving a launcher window from the keyboard: Enter presses the focused
// control, and a ring in the accent colour shows where keyboard focus is.
namespace brenmoor::ui {

// Makes Enter and Return press the focused button or check box inside
// `root`, as Space does; a key press that reaches no focused control (the
// window itself holds the focus) presses nothing. Lives as long as `root`.
void press_focused_on_enter(QWidget* root);

// A ring drawn over `window` around the control that took the focus from
// the keyboard (Tab, Shift+Tab or a shortcut); a click that moves the focus
// hides it, since the pointer already shows where the player is.
class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget* window);

    // The ring's colour (the window's accent).
    void set_color(const QColor& color);
    QColor color() const { return _color; }
    // The control the ring is drawn around; null while hidden.
    QWidget* target() const { return isVisible() ? _target.data() : nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(QWidget* target);
    void place();

    QPointer<QWidget> _target;
    QColor _color;
};

} // namespace brenmoor::ui
