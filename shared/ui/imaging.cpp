#include "shared/ui/imaging.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace brenmoor::imaging {
namespace {

constexpr int CHANNELS = 4; // 32-bit pixels: B, G, R, A in memory on little-endian

double triangle(double x) {
    x = std::abs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

double sinc(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double lanczos3(double x) {
    return std::abs(x) < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
}

// Weights are fixed-point numbers with this many fractional bits, so the
// inner loops are integer multiply-adds (the sum of a Lanczos window's
// absolute weights stays well inside 32 bits with 8-bit samples).
constexpr int WEIGHT_BITS = 22;
constexpr std::int32_t WEIGHT_HALF = 1 << (WEIGHT_BITS - 1);

// The taps of one output position along one axis: the first input index
// and one weight per input sample from there on.
struct Taps {
    int first = 0;
    std::vector<std::int32_t> weights;
};

// Tap lists for scaling `in` samples to `out`, for the `count` output
// positions from `from` on. When shrinking, the kernel is widened by the
// scale so every input sample contributes (area-aware); the window is clipped
// to the image and the weights renormalised over what is left, which is what
// keeps the borders from darkening. A tap list depends only on its own output
// position, so the lists of a part of the output are those of the whole.
std::vector<Taps> make_taps(int in, int out, Filter filter, int from, int count) {
    const double scale = static_cast<double>(in) / out;
    const double filter_scale = std::max(scale, 1.0);
    const double base_support = filter == Filter::lanczos ? 3.0 : 1.0;
    const double support = base_support * filter_scale;
    std::vector<Taps> taps(static_cast<std::size_t>(count));
    std::vector<double> weights;
    for (int i = from; i < from + count; ++i) {
        const double center = (i + 0.5) * scale;
        int first = std::max(static_cast<int>(std::floor(center - support + 0.5)), 0);
        const int last = std::min(static_cast<int>(std::floor(center + support + 0.5)), in);
        weights.clear();
        double total = 0.0;
        for (int x = first; x < last; ++x) {
            const double arg = (x - center + 0.5) / filter_scale;
            const double weight = filter == Filter::lanczos ? lanczos3(arg) : triangle(arg);
            weights.push_back(weight);
            total += weight;
        }
        // Zero weights at either end cost time and add nothing.
        std::size_t begin = 0;
        std::size_t end = weights.size();
        while (begin < end && weights[begin] == 0.0) {
            ++begin;
        }
        while (end > begin && weights[end - 1] == 0.0) {
            --end;
        }
        Taps& t = taps[static_cast<std::size_t>(i - from)];
        t.first = first + static_cast<int>(begin);
        const double norm = total != 0.0 ? 1.0 / total : 1.0;
        for (std::size_t k = begin; k < end; ++k) {
            t.weights.push_back(
                static_cast<std::int32_t>(std::lround(weights[k] * norm * (1 << WEIGHT_BITS))));
        }
    }
    return taps;
}

std::uint8_t to_byte(std::int32_t sum) {
    return static_cast<std::uint8_t>(std::clamp((sum + WEIGHT_HALF) >> WEIGHT_BITS, 0, 255));
}

// Keeps premultiplied pixels valid after ringing: no colour above its alpha.
void limit_to_alpha(std::uint8_t* pixel) {
    const std::uint8_t alpha = pixel[3];
    for (int c = 0; c < 3; ++c) {
        pixel[c] = std::min(pixel[c], alpha);
    }
}

// A pixel buffer of the given size, or a null image when the memory cannot
// be had: QImage then has no pixels, and nothing may be written into it.
QImage allocate(int w, int h, QImage::Format format) {
    QImage image(w, h, format);
    return image.isNull() ? QImage() : image;
}

// Columns [from, from + count) of `src` scaled along x to `out_w` columns.
QImage resample_rows(const QImage& src, int out_w, int from, int count, Filter filter) {
    const auto taps = make_taps(src.width(), out_w, filter, from, count);
    QImage dst = allocate(count, src.height(), src.format());
    if (dst.isNull()) {
        return dst;
    }
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = src.constScanLine(y);
        auto* out = dst.scanLine(y);
        for (int x = 0; x < count; ++x) {
            const Taps& t = taps[static_cast<std::size_t>(x)];
            std::int32_t acc[CHANNELS] = {0, 0, 0, 0};
            const auto* sample = in + static_cast<std::ptrdiff_t>(t.first) * CHANNELS;
            for (std::int32_t weight : t.weights) {
                for (int c = 0; c < CHANNELS; ++c) {
                    acc[c] += weight * sample[c];
                }
                sample += CHANNELS;
            }
            auto* pixel = out + static_cast<std::ptrdiff_t>(x) * CHANNELS;
            for (int c = 0; c < CHANNELS; ++c) {
                pixel[c] = to_byte(acc[c]);
            }
            limit_to_alpha(pixel);
        }
    }
    return dst;
}

// Rows [from, from + count) of `src` scaled along y to `out_h` rows.
QImage resample_columns(const QImage& src, int out_h, int from, int count, Filter filter) {
    const auto taps = make_taps(src.height(), out_h, filter, from, count);
    QImage dst = allocate(src.width(), count, src.format());
    if (dst.isNull()) {
        return dst;
    }
    const std::size_t row_values = static_cast<std::size_t>(src.width()) * CHANNELS;
    std::vector<std::int32_t> acc(row_values);
    for (int y = 0; y < count; ++y) {
        const Taps& t = taps[static_cast<std::size_t>(y)];
        std::fill(acc.begin(), acc.end(), 0);
        int row = t.first;
        std::int32_t* sums = acc.data();
        for (std::int32_t weight : t.weights) {
            const std::uint8_t* in = src.constScanLine(row++);
            for (std::size_t i = 0; i < row_values; ++i) {
                sums[i] += weight * in[i];
            }
        }
        auto* out = dst.scanLine(y);
        for (std::size_t i = 0; i < row_values; ++i) {
            out[i] = to_byte(sums[i]);
        }
        for (int x = 0; x < src.width(); ++x) {
            limit_to_alpha(out + static_cast<std::ptrdiff_t>(x) * CHANNELS);
        }
    }
    return dst;
}

// The part `box` of the source resampled to `full`, computed without the
// rest of `full`: each axis either keeps its pixels (the side does not
// change, so the box's span is copied) or is resampled for the box's span
// only. The order of the two passes is chosen from the full size, so the
// pixels equal those of the whole image resampled and then cut.
QImage resample_box(const QImage& source, QSize full, const QRect& box, Filter filter) {
    QImage image = source.convertToFormat(
        source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    const int out_w = full.width();
    const int out_h = full.height();
    const bool scale_w = out_w != image.width();
    const bool scale_h = out_h != image.height();
    if (!scale_w && !scale_h && box == image.rect()) {
        return image; // the whole picture at its own size: copying changes no pixel
    }
    // Of the two orders, the one with less work goes first: a thin strip
    // stretched wide (the vignette) is scaled along its short side while it
    // is still narrow.
    const double support = filter == Filter::lanczos ? 6.0 : 2.0;
    const double taps_w = support * std::max(1.0, static_cast<double>(image.width()) / out_w);
    const double taps_h = support * std::max(1.0, static_cast<double>(image.height()) / out_h);
    const double rows_first = static_cast<double>(out_w) * image.height() * taps_w +
                              static_cast<double>(out_w) * out_h * taps_h;
    const double columns_first = static_cast<double>(image.width()) * out_h * taps_h +
                                 static_cast<double>(out_w) * out_h * taps_w;

    const auto along_x = [&](const QImage& in) {
        return scale_w ? resample_rows(in, out_w, box.left(), box.width(), filter)
                       : in.copy(box.left(), 0, box.width(), in.height());
    };
    const auto along_y = [&](const QImage& in) {
        return scale_h ? resample_columns(in, out_h, box.top(), box.height(), filter)
                       : in.copy(0, box.top(), in.width(), box.height());
    };
    if (scale_w && scale_h && columns_first < rows_first) {
        image = along_y(image);
        return image.isNull() ? QImage() : along_x(image);
    }
    image = along_x(image);
    return image.isNull() ? QImage() : along_y(image);
}

// A scaled size side: truncated, at least 1, and never beyond what an image
// side can be (a sliver enlarged to cover a box would otherwise overflow).
int scaled_side(int side, double scale) {
    constexpr double LARGEST = 1 << 30;
    return std::max(1, static_cast<int>(std::min(side * scale, LARGEST)));
}

} // namespace

QImage resize(const QImage& source, QSize size, Filter filter) {
    if (source.isNull()) {
        return {};
    }
    const QSize out(std::max(1, size.width()), std::max(1, size.height()));
    return resample_box(source, out, QRect(QPoint(0, 0), out), filter);
}

QSize fit_within(QSize source, QSize box) {
    const double scale = std::min(static_cast<double>(box.width()) / std::max(1, source.width()),
                                  static_cast<double>(box.height()) / std::max(1, source.height()));
    return {std::max(1, static_cast<int>(source.width() * scale)),
            std::max(1, static_cast<int>(source.height() * scale))};
}

QImage cover_crop(const QImage& source, int w, int h, Filter filter) {
    w = std::max(1, w);
    h = std::max(1, h);
    return cover_crop_part(source, QSize(w, h), QRect(0, 0, w, h), 1.0, filter);
}

QImage cover_crop_part(const QImage& source, QSize box, QRect part, double device_scale,
                       Filter filter) {
    const int w = std::max(1, static_cast<int>(std::lround(box.width() * device_scale)));
    const int h = std::max(1, static_cast<int>(std::lround(box.height() * device_scale)));
    const QRect wanted(static_cast<int>(std::floor(part.x() * device_scale)),
                       static_cast<int>(std::floor(part.y() * device_scale)),
                       std::max(1, static_cast<int>(std::ceil(part.width() * device_scale))),
                       std::max(1, static_cast<int>(std::ceil(part.height() * device_scale))));
    QImage result;
    if (source.isNull()) {
        result = allocate(wanted.width(), wanted.height(), QImage::Format_RGB32);
        if (result.isNull()) {
            return {};
        }
        result.fill(Qt::black);
    } else {
        // Only the part is resampled: scaling the whole picture first would
        // cost memory in proportion to the scaled size, which for a sliver
        // enlarged to cover a wide box runs to gigabytes. A strip the scaled
        // picture does not reach (truncation) stays black.
        const int sw = source.width();
        const int sh = source.height();
        const double scale = std::max(static_cast<double>(w) / sw, static_cast<double>(h) / sh);
        const QSize scaled(scaled_side(sw, scale), scaled_side(sh, scale));
        const QPoint origin(std::max(0, (scaled.width() - w) / 2),
                            std::max(0, (scaled.height() - h) / 2));
        const QRect in_scaled = wanted.translated(origin) & QRect(QPoint(0, 0), scaled);
        if (in_scaled.isEmpty()) {
            return {};
        }
        result = resample_box(source, scaled, in_scaled, filter);
        if (result.isNull()) {
            return {};
        }
        if (result.size() != wanted.size()) {
            QImage padded = allocate(wanted.width(), wanted.height(), result.format());
            if (padded.isNull()) {
                return {};
            }
            padded.fill(Qt::black);
            QPainter painter(&padded);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(in_scaled.topLeft() - origin - wanted.topLeft(), result);
            painter.end();
            result = std::move(padded);
        }
    }
    result.setDevicePixelRatio(device_scale);
    return result;
}

QImage picture_to_fill(int w, int h, QImage::Format format) {
#ifdef __linux__
    constexpr std::size_t HUGE_PAGE = std::size_t(2) << 20;
    const std::size_t bytes = std::size_t(std::max(w, 0)) * std::size_t(std::max(h, 0)) * 4;
    if (bytes >= HUGE_PAGE && QImage::toPixelFormat(format).bitsPerPixel() == 32) {
        const std::size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
        void* pixels = std::aligned_alloc(HUGE_PAGE, rounded);
        if (pixels == nullptr) {
            return {};
        }
        madvise(pixels, rounded, MADV_HUGEPAGE); // only a hint; 4 KiB pages otherwise
        return QImage(
            static_cast<uchar*>(pixels), w, h, qsizetype(w) * 4, format,
            [](void* memory) { std::free(memory); }, pixels);
    }
#endif
    return allocate(w, h, format);
}

} // namespace brenmoor::imaging
