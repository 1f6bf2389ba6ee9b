#pragma once

#include <QImage>
#include <QLabel>
#include <QSize>
#include <functional>

// Pictures shown at a fixed size in logical pixels, made at the device
// pixels of the screen that shows them: on a screen at 150 % a 28 x 28 logo
// is drawn from a 42 x 42 picture resampled from its source, not from the
// 28 x 28 one stretched (which blurs every edge).
namespace brenmoor::ui {

// How a picture of `size` logical pixels is made from its source at `scale`
// device pixels per logical pixel; the result carries the scale as its
// device pixel ratio, or is null when it cannot be made.
using RenderAtScale = std::function<QImage(const QImage& source, QSize size, double scale)>;

// The source resampled (Lanczos) to exactly `size` x `scale`, each side
// rounded: for logos and icons, whose 1x rendition is the same resample.
QImage resized_at_scale(const QImage& source, QSize size, double scale);

// The source cover-cropped (Lanczos) to `size` x `scale`: for thumbnails,
// whose 1x rendition is imaging::cover_crop with Lanczos.
QImage covered_at_scale(const QImage& source, QSize size, double scale);

// One picture: its 1x rendition, the way to its source and what it has made
// for the last scale asked for.
class DevicePicture {
public:
    DevicePicture() = default;
    // `at_one` is drawn as given on unscaled screens. `source` gives the
    // original; it is asked for only once a scaled screen needs it (a
    // packaged logo is then decoded again rather than kept in memory for
    // nothing), and when it gives a null image the 1x rendition is
    // stretched after all.
    DevicePicture(QImage at_one, std::function<QImage()> source, RenderAtScale render);

    bool isNull() const { return _at_one.isNull(); }
    // The size in logical pixels.
    QSize size() const { return _at_one.size(); }

    // The picture for a screen at `scale`: the 1x rendition at 1, otherwise
    // made from the source once per scale and kept, so painting never
    // resamples twice for the same screen.
    const QImage& at_scale(double scale);

private:
    QImage _at_one;
    std::function<QImage()> _source_of;
    RenderAtScale _render;
    QImage _source;
    bool _source_asked = false;
    QImage _device; // made for _device_scale
    double _device_scale = 0.0;
};

// A label showing a DevicePicture at its own screen's device pixels; moved
// to a screen of another scale, it shows the picture made for that one.
class PictureLabel : public QLabel {
public:
    explicit PictureLabel(QWidget* parent);

    void show_picture(DevicePicture picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void show_at(double scale);

    DevicePicture _picture;
    double _shown_scale = 0.0;
};

} // namespace brenmoor::ui
