// Enter on the focused control, and the focus ring.
#include "shared/ui/keyboard.h"

#include "shared/ui/palette.h"
#include "shared/ui/style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

namespace brenmoor::ui {
namespace {

// The ring stands this far outside the control, so it never hides the
// control's own border or text.
constexpr int RING_OUTSET = 3;
constexpr int RING_WIDTH = 2;
constexpr qreal RING_RADIUS = 7.0;

// Watches key presses for one window; a child of it, gone with it.
class EnterPresser : public QObject {
public:
    explicit EnterPresser(QWidget* root) : QObject(root), _root(root) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the keypad counts; with Shift, Ctrl or Alt it is not a plain press.
        const bool plain = (key->modifiers() | Qt::KeypadModifier) == Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || !plain ||
            key->isAutoRepeat()) {
            return false;
        }
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button == nullptr || !button->hasFocus() || !button->isEnabled() ||
            !_root->isAncestorOf(button)) {
            return false;
        }
        // A dialog's default button answers Enter itself.
        if (auto* push = qobject_cast<QPushButton*>(button);
            push != nullptr && (push->autoDefault() || push->isDefault())) {
            return false;
        }
        button->click();
        return true;
    }

private:
    QWidget* _root;
};

bool from_keyboard(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

} // namespace

void press_focused_on_enter(QWidget* root) {
    new EnterPresser(root);
}

FocusRing::FocusRing(QWidget* window) : QWidget(window), _color(qcolor(GOLD)) {
    setObjectName(QStringLiteral("focus_ring"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    qApp->installEventFilter(this);
}

void FocusRing::set_color(const QColor& color) {
    _color = color;
    update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) {
        return false;
    }
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn && parentWidget()->isAncestorOf(widget)) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        follow(from_keyboard(reason) || (reason == Qt::OtherFocusReason && isVisible()) ? widget
                                                                                        : nullptr);
    } else if (widget == _target && (type == QEvent::FocusOut || type == QEvent::Hide)) {
        follow(nullptr);
    } else if (widget == _target && (type == QEvent::Move || type == QEvent::Resize)) {
        place();
    } else if (widget == parentWidget() && type == QEvent::Resize) {
        place();
    }
    return false;
}

void FocusRing::follow(QWidget* target) {
    _target = target;
    if (target == nullptr) {
        hide();
        return;
    }
    place();
    show();
    raise();
}

void FocusRing::place() {
    if (_target.isNull()) {
        return;
    }
    // The ring covers the whole window and paints only the outline, so it
    // follows controls placed in any child without a geometry of its own.
    setGeometry(parentWidget()->rect());
    update();
}

void FocusRing::paintEvent(QPaintEvent*) {
    if (_target.isNull()) {
        return;
    }
    const QRect around(_target->mapTo(parentWidget(), QPoint(0, 0)), _target->size());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(_color, RING_WIDTH);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal half = RING_WIDTH / 2.0;
    painter.drawRoundedRect(QRectF(around).adjusted(-RING_OUTSET + half, -RING_OUTSET + half,
                                                    RING_OUTSET - half, RING_OUTSET - half),
                            RING_RADIUS, RING_RADIUS);
}

} // namespace brenmoor::ui
