// A one-device-pixel rule.
#include "shared/ui/hairline.h"

#include <QPainter>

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

} // namespace brenmoor::ui
