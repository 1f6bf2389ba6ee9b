// Pictures made at the device pixels of the screen that shows them.
#include "shared/ui/device_picture.h"

#include "shared/ui/imaging.h"

#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <utility>

namespace brenmoor::ui {
namespace {

int device_side(int logical, double scale) {
    return std::max(1, static_cast<int>(std::lround(logical * scale)));
}

} // namespace

QImage resized_at_scale(const QImage& source, QSize size, double scale) {
    QImage image = imaging::resize(
        source, QSize(device_side(size.width(), scale), device_side(size.height(), scale)),
        imaging::Filter::lanczos);
    image.setDevicePixelRatio(scale);
    return image;
}

QImage covered_at_scale(const QImage& source, QSize size, double scale) {
    return imaging::cover_crop_part(source, size, QRect(QPoint(0, 0), size), scale,
                                    imaging::Filter::lanczos);
}

DevicePicture::DevicePicture(QImage at_one, std::function<QImage()> source, RenderAtScale render)
    : _at_one(std::move(at_one)), _source_of(std::move(source)), _render(std::move(render)) {
}

const QImage& DevicePicture::at_scale(double scale) {
    if (scale == 1.0 || _at_one.isNull()) {
        return _at_one;
    }
    if (_device_scale == scale) {
        return _device;
    }
    if (!_source_asked) {
        _source_asked = true;
        if (_source_of) {
            _source = _source_of();
        }
    }
    QImage made = _source.isNull() || !_render ? QImage() : _render(_source, _at_one.size(), scale);
    if (made.isNull()) {
        return _at_one; // no source, or no memory: Qt stretches the 1x one
    }
    _device = std::move(made);
    _device_scale = scale;
    return _device;
}

PictureLabel::PictureLabel(QWidget* parent) : QLabel(parent) {
}

void PictureLabel::show_picture(DevicePicture picture) {
    _picture = std::move(picture);
    show_at(devicePixelRatioF());
}

void PictureLabel::paintEvent(QPaintEvent* event) {
    // A move to a screen of another scale reaches the label as a repaint at
    // the new ratio; the picture for it is shown from this paint on.
    if (!_picture.isNull() && devicePixelRatioF() != _shown_scale) {
        show_at(devicePixelRatioF());
    }
    QLabel::paintEvent(event);
}

void PictureLabel::show_at(double scale) {
    _shown_scale = scale;
    setPixmap(QPixmap::fromImage(_picture.at_scale(scale)));
}

} // namespace brenmoor::ui
