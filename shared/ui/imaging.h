#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

// Picture scaling for every screen of the launcher: a separable resampler
// with a bilinear (triangle) and a Lanczos-3 kernel, and the cover-crop that
// makes a picture fill a box. Written once here so the banner, the logo, the
// icons and the news pictures all scale the same way.
namespace brenmoor::imaging {

enum class Filter {
    bilinear, // triangle kernel; widened when shrinking, so it averages
    lanczos,  // Lanczos-3; sharper, for logos and thumbnails
};

// The image resampled to exactly `size` (each side raised to at least 1).
// Works on premultiplied alpha, so transparent pixels never bleed their
// colour into their neighbours; near the borders the kernel is cut to the
// image and renormalised, so edges keep their brightness. The result is
// Format_ARGB32_Premultiplied when the source has alpha, else Format_RGB32.
// A null source, or a size whose pixels cannot be allocated, gives a null
// image.
QImage resize(const QImage& source, QSize size, Filter filter);

// The largest size with the source's aspect ratio that fits in `box`,
// enlarging or shrinking: scale = min(box w / w, box h / h), each side
// truncated and at least 1.
QSize fit_within(QSize source, QSize box);

// The image scaled by the larger of the two ratios so that it covers w x h,
// then cut to the centred w x h box. Only the box is ever resampled, so the
// cost follows w x h, not the scaled size. Exactly w x h; a strip that the
// scaled image does not reach (truncation) is black. A null image only when
// w x h pixels cannot be allocated.
QImage cover_crop(const QImage& source, int w, int h, Filter filter = Filter::bilinear);

// The part `part` (logical pixels within the `box`) of the cover-crop to
// `box`, made straight from the source at `device_scale` device pixels per
// logical pixel and carrying that scale as its device pixel ratio: on a
// screen at 150 % it is drawn one to one, not a 1x picture stretched.
QImage cover_crop_part(const QImage& source, QSize box, QRect part, double device_scale,
                       Filter filter = Filter::bilinear);

// A new w x h picture for the caller to write every pixel of (they start
// undefined); null when it cannot be allocated. On Linux a 32-bit picture of
// 2 MiB or more gets memory aligned to and marked for 2 MiB pages: filling
// 15 MB of ordinary 4 KiB pages cost ten times as long as the writing
// itself on a virtual machine, one page fault per 4 KiB.
QImage picture_to_fill(int w, int h, QImage::Format format);

} // namespace brenmoor::imaging
