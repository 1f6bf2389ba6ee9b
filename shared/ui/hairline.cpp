// One-device-pixel rules and borders.
#include "shared/ui/hairline.h"

#include <QEvent>
#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace brenmoor::ui {

Hairline::Hairline(QWidget* parent, const QColor& color) : QWidget(parent), _color(color) {
    setFixedHeight(1);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void Hairline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Height 1 / scale in logical pixels is exactly one device row.
    painter.fillRect(QRectF(0, 0, width(), 1.0 / devicePixelRatioF()), _color);
}

namespace {

constexpr const char* DRAWN_HERE = "device_border";

// The box's DeviceBorder, if it has one. Looked for by name and type: the
// class has no meta-object of its own for findChild to tell it apart by.
DeviceBorder* border_of(QWidget* box) {
    for (QObject* child : box->children()) {
        if (child->objectName() == QLatin1String(DRAWN_HERE)) {
            if (auto* border = dynamic_cast<DeviceBorder*>(child)) {
                return border;
            }
        }
    }
    return nullptr;
}

} // namespace

DeviceBorder::DeviceBorder(QWidget* box, const QColor& color, double radius)
    : QWidget(box), _color(color), _radius(radius) {
    setObjectName(QLatin1String(DRAWN_HERE));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(box->rect());
    box->installEventFilter(this);
    raise();
    mark_box(devicePixelRatioF());
}

QString DeviceBorder::sheet_rule(const QString& selector) {
    return QStringLiteral("%1[%2=\"true\"] { border-color: transparent; }")
        .arg(selector, QLatin1String(DRAWN_HERE));
}

void DeviceBorder::set_look(const QColor& color, double radius) {
    if (color != _color || radius != _radius) {
        _color = color;
        _radius = radius;
        update();
    }
}

DeviceBorder* device_border(QWidget* box, const QColor& color, double radius) {
    DeviceBorder* border = border_of(box);
    if (border == nullptr) {
        return new DeviceBorder(box, color, radius);
    }
    border->set_look(color, radius);
    return border;
}

void drop_device_border(QWidget* box) {
    delete border_of(box);
}

void DeviceBorder::mark_box(double scale) {
    QWidget* box = parentWidget();
    const bool drawn_here = scale != 1.0;
    if (box->property(DRAWN_HERE).toBool() == drawn_here) {
        return;
    }
    box->setProperty(DRAWN_HERE, drawn_here);
    // A style sheet reads dynamic properties only when the box is polished.
    box->style()->unpolish(box);
    box->style()->polish(box);
    box->update();
}

bool DeviceBorder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        } else if (event->type() == QEvent::ChildAdded) {
            raise(); // a child added later would cover the border
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DeviceBorder::paintEvent(QPaintEvent*) {
    const double scale = devicePixelRatioF();
    // A move to a screen of another scale reaches here as a repaint at the
    // new ratio.
    mark_box(scale);
    if (scale == 1.0) {
        return;
    }
    QPainter painter(this);
    const double t = 1.0 / scale; // one device pixel in logical units
    const double w = width();
    const double h = height();
    if (_radius <= 0.0) {
        // An unsmoothed fill of a band this thick covers exactly one device
        // row or column wherever it starts.
        painter.fillRect(QRectF(0, 0, w, t), _color);
        painter.fillRect(QRectF(0, h - t, w, t), _color);
        painter.fillRect(QRectF(0, t, t, h - 2 * t), _color);
        painter.fillRect(QRectF(w - t, t, t, h - 2 * t), _color);
        return;
    }
    // Rounded corners are smoothed as the style sheet smooths them, with a
    // cosmetic pen one device pixel wide. The box may start between device
    // pixels (at 150 % every odd logical position does), so the straight
    // parts are put on the centres of the outermost device rows and columns
    // the box covers; otherwise each would be smeared over two.
    const QPointF origin = painter.deviceTransform().map(QPointF(0, 0));
    const auto to_logical = [scale](double start, double device_edge) {
        return (device_edge - start) / scale;
    };
    const QPointF top_left(to_logical(origin.x(), std::round(origin.x()) + 0.5),
                           to_logical(origin.y(), std::round(origin.y()) + 0.5));
    const QPointF bottom_right(to_logical(origin.x(), std::round(origin.x() + w * scale) - 0.5),
                               to_logical(origin.y(), std::round(origin.y() + h * scale) - 0.5));
    QPen pen(_color, 0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = std::max(0.0, _radius - t / 2);
    painter.drawRoundedRect(QRectF(top_left, bottom_right), radius, radius);
}

} // namespace brenmoor::ui
