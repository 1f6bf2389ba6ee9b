// brenmoor-make-assets: draws the launcher's own artwork (banner, logo,
// icons) with Qt's painter, so the packaged images can be remade and changed
// from source. Run through `make assets`; it writes into the folder given as
// its only argument (normally assets/).
//
// Everything is drawn from shapes, gradients and a seeded random generator:
// the same program gives the same pictures on every run.
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// The shared palette: GOLD_LIGHT, GOLD and GOLD_DARK are the three stops of the crest's rim
// gradient and colour the logo's letters, while NIGHT ends the gradient of the shield's inner
// field.
const QColor GOLD(0xC9, 0xA2, 0x27);
const QColor GOLD_LIGHT(0xF0, 0xD6, 0x7A);
const QColor GOLD_DARK(0x7A, 0x5C, 0x12);
const QColor NIGHT(0x0B, 0x10, 0x22);

// A ridge line across the width: a sum of seeded sine waves, so mountain
// ranges look irregular yet come out the same every time.
std::vector<double> ridge(int width, double base, double amplitude, std::uint32_t seed) {
    // Seeding with `seed` makes the seven phases, and so the whole ridge, the same on every run;
    // the banner gives each range its own seed, 7 + 31 * i, that is 7, 38, 69 and 100.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> phase(0.0, 6.283);
    struct Wave {
        double length, height, shift;
    };
    std::vector<Wave> waves;
    // Each wave is 2.1 times shorter and 1.9 times lower than the one before: on the 2560-px
    // banner the first spans about 1969 px and the seventh about 1969 / 85.8 ≈ 23 px, so fine
    // detail rides on broad shapes.
    double length = width / 1.3;
    double height = amplitude;
    for (int i = 0; i < 7; ++i) {
        waves.push_back({length, height, phase(random)});
        length /= 2.1;
        height /= 1.9;
    }
    // One height for each x from 0 to width inclusive, so width + 1 entries and the path ends
    // exactly on the right edge.
    std::vector<double> heights(static_cast<std::size_t>(width) + 1);
    for (int x = 0; x <= width; ++x) {
        // Subtracting from `base` raises peaks in image coordinates; |sin| - 0.5 lies in [-0.5,
        // 0.5], so the seven waves move the line at most about 1.05 times `amplitude` away from
        // `base`.
        double y = base;
        for (const auto& w : waves) {
            // |sin| makes sharper peaks than plain sines.
            y -= w.height * (std::abs(std::sin(x / w.length * 3.14159 + w.shift)) - 0.5);
        }
        heights[static_cast<std::size_t>(x)] = y;
    }
    return heights;
}

// Turns heights into a filled shape: up from the bottom-left, along every height, straight down at
// the last x, then closed along `bottom`; `heights` must not be empty, since heights.size() - 1 is
// the last x.
QPainterPath ridge_path(const std::vector<double>& heights, int bottom) {
    QPainterPath path;
    path.moveTo(0, bottom);
    for (std::size_t x = 0; x < heights.size(); ++x) {
        path.lineTo(static_cast<double>(x), heights[x]);
    }
    path.lineTo(static_cast<double>(heights.size() - 1), bottom);
    path.closeSubpath();
    return path;
}

// The gradient ends at 72 % of the height and its last colour fills the rest; stars and moon go
// over it, and everything the banner draws later goes over them.
void draw_sky(QPainter& p, int w, int h) {
    QLinearGradient sky(0, 0, 0, h * 0.72);
    sky.setColorAt(0.0, QColor(0x05, 0x07, 0x16));
    sky.setColorAt(0.45, QColor(0x16, 0x1B, 0x3E));
    sky.setColorAt(0.78, QColor(0x4A, 0x2F, 0x4F));
    sky.setColorAt(1.0, QColor(0xB0, 0x6A, 0x3C));
    p.fillRect(0, 0, w, h, sky);

    // A fixed seed gives the same 900 stars every run; the values are drawn in the order uy, glow,
    // size, ux, so reordering those calls moves every star.
    std::mt19937 random(1337);
    std::uniform_real_distribution<double> ux(0, w), uy(0, h * 0.55), size(0.6, 2.2), glow(60, 230);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 900; ++i) {
        const double y = uy(random);
        // Stars fade toward the horizon: alpha is scaled by 1 - y / (0.6 h), and y stays below
        // 0.55 h, so the factor stays above 1/12; at y = 0.3 h a glow of 200 gives alpha 100.
        const int alpha = static_cast<int>(glow(random) * (1.0 - y / (h * 0.6)));
        p.setBrush(QColor(255, 244, 220, std::max(0, alpha)));
        const double r = size(random);
        p.drawEllipse(QPointF(ux(random), y), r, r);
    }

    // The moon with a wide halo, high on the right.
    const QPointF moon(w * 0.70, h * 0.43);
    // The halo is drawn as an ellipse with the gradient's own radius, so it fades to nothing
    // exactly at its edge; the disc's gradient centre sits up and left of the moon, shading it,
    // and reaches 0.06 h, past the drawn 0.052 h radius.
    QRadialGradient halo(moon, h * 0.32);
    halo.setColorAt(0.0, QColor(255, 236, 190, 120));
    halo.setColorAt(0.25, QColor(255, 220, 160, 40));
    halo.setColorAt(1.0, QColor(255, 220, 160, 0));
    p.setBrush(halo);
    p.drawEllipse(moon, h * 0.32, h * 0.32);
    QRadialGradient disc(moon - QPointF(h * 0.015, h * 0.015), h * 0.06);
    disc.setColorAt(0.0, QColor(0xFF, 0xF6, 0xDE));
    disc.setColorAt(1.0, QColor(0xE8, 0xD2, 0xA0));
    p.setBrush(disc);
    p.drawEllipse(moon, h * 0.052, h * 0.052);
}

// A full-width band 2 * height tall centred on y, clear at both edges and `alpha` opaque in the
// middle.
void draw_mist(QPainter& p, int w, double y, double height, int alpha) {
    QLinearGradient band(0, y - height, 0, y + height);
    band.setColorAt(0.0, QColor(200, 170, 200, 0));
    band.setColorAt(0.5, QColor(200, 170, 200, alpha));
    band.setColorAt(1.0, QColor(200, 170, 200, 0));
    p.fillRect(QRectF(0, y - height, w, 2 * height), band);
}

// A keep with towers on the crest of a cliff; windows lit warm.
void draw_castle(QPainter& p, double x, double ground, double s, const QColor& stone) {
    // Every size is a multiple of s, so the castle scales with the banner; x is its centre and
    // `ground` the foot of its walls, and this brush serves the crag, the wall and all towers.
    p.setPen(Qt::NoPen);
    p.setBrush(stone);
    // Draws a body width by height standing on `ground`, three battlements a fifth of the width
    // wide at 0, 2 and 4 fifths, leaving gaps between them, and optionally a spire 1.2 widths wide
    // and 1.6 widths tall.
    auto tower = [&](double cx, double width, double height, bool spire) {
        p.drawRect(QRectF(cx - width / 2, ground - height, width, height));
        for (int i = 0; i < 3; ++i) { // battlements
            const double bw = width / 5;
            p.drawRect(QRectF(cx - width / 2 + i * 2 * bw, ground - height - bw, bw, bw));
        }
        if (spire) {
            QPainterPath roof;
            roof.moveTo(cx - width * 0.6, ground - height);
            roof.lineTo(cx, ground - height - width * 1.6);
            roof.lineTo(cx + width * 0.6, ground - height);
            roof.closeSubpath();
            p.drawPath(roof);
        }
    };
    // The crag the castle stands on, running down behind the nearer ranges.
    QPainterPath crag;
    // The crag reaches 260 * s below `ground`, wider than the castle, so its foot lies where the
    // nearer ranges, painted after it, cover it.
    crag.moveTo(x - 420 * s, ground + 260 * s);
    crag.cubicTo(x - 300 * s, ground + 60 * s, x - 260 * s, ground + 10 * s, x - 200 * s, ground);
    crag.lineTo(x + 210 * s, ground);
    crag.cubicTo(x + 280 * s, ground + 30 * s, x + 330 * s, ground + 90 * s, x + 460 * s,
                 ground + 260 * s);
    crag.closeSubpath();
    p.drawPath(crag);
    p.drawRect(QRectF(x - 150 * s, ground - 120 * s, 300 * s, 120 * s)); // curtain wall
    tower(x - 170 * s, 60 * s, 190 * s, true);
    tower(x + 170 * s, 60 * s, 170 * s, true);
    tower(x, 90 * s, 300 * s, true);
    tower(x - 70 * s, 50 * s, 220 * s, false);
    tower(x + 75 * s, 46 * s, 240 * s, true);

    // Windows go last, over the stone: each pair is an offset from x and a height above `ground`
    // in unscaled units, giving lit rectangles 8 by 14 times s.
    p.setBrush(QColor(255, 190, 100, 230));
    const double windows[][2] = {{-170, 150}, {170, 130}, {0, 250}, {0, 200}, {-70, 170},
                                 {75, 200},   {10, 140},  {-110, 80}, {110, 70}};
    for (const auto& win : windows) {
        p.drawRect(QRectF(x + win[0] * s - 4 * s, ground - win[1] * s, 8 * s, 14 * s));
    }
}

// Painted back to front, which is what hides each layer behind the next: sky, four ranges from far
// to near, each darker, lower and flatter, with mist and the castle between them, then the lake.
QImage draw_banner(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw_sky(p, w, h);

    const QColor ranges[] = {QColor(0x3A, 0x2C, 0x4C), QColor(0x28, 0x20, 0x3C),
                             QColor(0x1A, 0x16, 0x2C), QColor(0x10, 0x0E, 0x1C)};
    // Base lines and amplitudes as fractions of h: the farthest range sits at 58 % with 20 %
    // amplitude, the nearest at 84 % with 10 %.
    const double bases[] = {0.58, 0.66, 0.74, 0.84};
    const double heights[] = {0.20, 0.17, 0.15, 0.10};
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(ranges[i]);
        p.drawPath(ridge_path(ridge(w, h * bases[i], h * heights[i], 7u + 31u * i), h));
        // Drawn straight after the second range so the third and fourth cover the castle's crag;
        // the scale h / 1440 * 0.8 is 0.8 for the 1440-px banner main asks for.
        if (i == 1) {
            draw_mist(p, w, h * 0.66, h * 0.05, 60);
            // The castle stands on the second range, right of centre, clear
            // of the title panel on the left.
            draw_castle(p, w * 0.56, h * 0.61, h / 1440.0 * 0.8, QColor(0x1E, 0x18, 0x30));
        }
        if (i == 2) {
            draw_mist(p, w, h * 0.75, h * 0.04, 45);
        }
    }

    // A lake in the foreground catching the moon's light.
    QLinearGradient lake(0, h * 0.86, 0, h);
    lake.setColorAt(0.0, QColor(0x2A, 0x24, 0x3C));
    lake.setColorAt(1.0, QColor(0x07, 0x09, 0x0F));
    p.fillRect(QRectF(0, h * 0.86, w, h * 0.14), lake);
    // The moon's reflection: 40 strokes centred near 0.70 w, each lower, fainter (alpha 80 falling
    // to 22 at i = 39) and shorter (down to 0.35 of its random length); the fixed seed repeats the
    // jitter and lengths every run.
    std::mt19937 random(99);
    std::uniform_real_distribution<double> jitter(-60, 60), length(40, 220);
    for (int i = 0; i < 40; ++i) {
        p.setPen(QPen(QColor(255, 226, 170, 80 - i * 3 / 2), 3));
        // Steps of 0.0032 h take the last stroke to 0.87 h + 0.1248 h ≈ 0.995 h, inside the lake's
        // band from 0.86 h to h.
        const double y = h * 0.87 + i * h * 0.0032;
        const double cx = w * 0.70 + jitter(random);
        const double half = length(random) * (1.0 - i / 60.0);
        p.drawLine(QPointF(cx - half, y), QPointF(cx + half, y));
    }
    p.end();
    return image;
}

// The crest: a shield with a gold rim, a tower under a crescent moon.
void draw_crest(QPainter& p, const QRectF& box) {
    // Every point comes from `at`, which maps fractions of the box to pixels, so the crest fits
    // any box; the whole shield is filled gold, then an 86 % copy is filled dark, leaving the gold
    // rim.
    const double w = box.width();
    const double h = box.height();
    auto at = [&](double fx, double fy) { return QPointF(box.left() + fx * w, box.top() + fy * h); };

    QPainterPath shield;
    shield.moveTo(at(0.5, 0.02));
    shield.cubicTo(at(0.68, 0.10), at(0.86, 0.10), at(0.96, 0.08));
    shield.cubicTo(at(0.98, 0.50), at(0.86, 0.80), at(0.5, 0.98));
    shield.cubicTo(at(0.14, 0.80), at(0.02, 0.50), at(0.04, 0.08));
    shield.cubicTo(at(0.14, 0.10), at(0.32, 0.10), at(0.5, 0.02));
    shield.closeSubpath();

    QLinearGradient rim(box.topLeft(), box.bottomRight());
    rim.setColorAt(0.0, GOLD_LIGHT);
    rim.setColorAt(0.5, GOLD);
    rim.setColorAt(1.0, GOLD_DARK);
    p.setPen(Qt::NoPen);
    p.setBrush(rim);
    p.drawPath(shield);

    // Translating to the centre, scaling, and translating back shrinks the field toward the box's
    // middle instead of toward its top-left corner.
    QTransform inset;
    inset.translate(box.center().x(), box.center().y());
    inset.scale(0.86, 0.86);
    inset.translate(-box.center().x(), -box.center().y());
    const QPainterPath field = inset.map(shield);
    QLinearGradient night(box.topLeft(), box.bottomLeft());
    night.setColorAt(0.0, QColor(0x1C, 0x24, 0x4A));
    night.setColorAt(1.0, NIGHT);
    p.setBrush(night);
    p.drawPath(field);

    // Crescent moon.
    p.setBrush(GOLD_LIGHT);
    QPainterPath moon;
    moon.addEllipse(at(0.62, 0.22), w * 0.11, w * 0.11);
    QPainterPath bite;
    bite.addEllipse(at(0.67, 0.19), w * 0.095, w * 0.095);
    // The crescent is the moon circle less a smaller circle shifted up and right.
    p.drawPath(moon.subtracted(bite));

    // Tower with battlements and a gate.
    QPainterPath tower;
    tower.addRect(QRectF(at(0.36, 0.42), at(0.64, 0.80)));
    for (int i = 0; i < 4; ++i) {
        tower.addRect(QRectF(at(0.36 + i * 0.08, 0.35), QSizeF(w * 0.045, h * 0.08)));
    }
    QPainterPath gate;
    gate.moveTo(at(0.45, 0.80));
    gate.lineTo(at(0.45, 0.66));
    gate.quadTo(at(0.50, 0.58), at(0.55, 0.66));
    gate.lineTo(at(0.55, 0.80));
    gate.closeSubpath();
    p.setBrush(GOLD);
    // Cutting the gate out of the tower lets the dark field show through the arch.
    p.drawPath(tower.subtracted(gate));
    // Hills at the tower's foot.
    QPainterPath hills;
    hills.moveTo(at(0.12, 0.80));
    hills.quadTo(at(0.30, 0.70), at(0.50, 0.80));
    hills.quadTo(at(0.70, 0.70), at(0.88, 0.80));
    hills.lineTo(at(0.70, 0.88));
    hills.lineTo(at(0.30, 0.88));
    hills.closeSubpath();
    p.setBrush(GOLD_DARK);
    // Clipped to the field so the hills never spill over the gold rim.
    p.drawPath(hills.intersected(field));
}

// The crest takes 88 % by 94 % of a transparent square; at 256 px its box starts at 15.36, 7.68.
QImage draw_icon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw_crest(p, QRectF(size * 0.06, size * 0.03, size * 0.88, size * 0.94));
    return image;
}

// The logo: the crest beside a two-line wordmark, 680 x 480 (the 240 x 170
// box it is shown in, at 2.83 times).
QImage draw_logo() {
    // The crest's 300-px box starts at 190, so it is centred on the 680-px width; the title's
    // baseline sits at 420 and the subtitle's at 472.
    QImage image(680, 480, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw_crest(p, QRectF(190, 10, 300, 330));

    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setBold(true);
    serif.setPixelSize(84);
    serif.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    QLinearGradient metal(0, 340, 0, 470);
    metal.setColorAt(0.0, GOLD_LIGHT);
    metal.setColorAt(1.0, GOLD);
    // A dark outline keeps the letters readable on any banner.
    QPainterPath text;
    // Laid out at the origin, then moved by its bounding box so it is centred whatever the font's
    // metrics; the dark 8-px stroke goes first and the gradient fill over it, so only the stroke's
    // outer half shows.
    text.addText(0, 0, serif, QStringLiteral("BRENMOOR"));
    const QRectF bounds = text.boundingRect();
    text.translate((680 - bounds.width()) / 2 - bounds.left(), 420);
    p.setPen(QPen(QColor(5, 7, 12, 220), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(text);
    p.setPen(Qt::NoPen);
    p.setBrush(metal);
    p.drawPath(text);

    // A copy of the bold serif with only size and spacing changed, outlined and filled the same
    // way with a thinner stroke.
    QFont small = serif;
    small.setPixelSize(40);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 18);
    QPainterPath sub;
    sub.addText(0, 0, small, QStringLiteral("VANTOR"));
    const QRectF sub_bounds = sub.boundingRect();
    sub.translate((680 - sub_bounds.width()) / 2 - sub_bounds.left(), 472);
    p.setPen(QPen(QColor(5, 7, 12, 220), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(sub);
    p.setPen(Qt::NoPen);
    p.setBrush(GOLD);
    p.drawPath(sub);
    return image;
}

// Little-endian, low byte first: put16 of 0x0102 appends 0x02 then 0x01; put32 does the same over
// four bytes.
void put16(QByteArray& out, int value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

void put32(QByteArray& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// One icon entry as a 32-bit DIB: BITMAPINFOHEADER, bottom-up BGRA rows and
// an all-clear AND mask (the alpha channel does the masking).
QByteArray dib_entry(const QImage& source) {
    // The image is taken as square: its width serves as both width and height. mask_row pads one
    // 1-bit row to whole 4-byte words: 24 px gives 4 bytes, 48 px gives 8.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int size = image.width();
    const int mask_row = ((size + 31) / 32) * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(size));
    put32(out, static_cast<std::uint32_t>(size * 2)); // colour rows and mask rows
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    // Size of the pixel data: for 16 px, 16 * 16 * 4 = 1024 colour bytes plus 16 mask rows of 4
    // bytes, 1088 in all.
    put32(out, static_cast<std::uint32_t>(size * size * 4 + mask_row * size));
    for (int i = 0; i < 4; ++i) {
        put32(out, 0);
    }
    // Rows are written from the last to the first, the bottom-up order the header's positive
    // height declares.
    for (int y = size - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) {
            out.append(static_cast<char>(qBlue(line[x])));
            out.append(static_cast<char>(qGreen(line[x])));
            out.append(static_cast<char>(qRed(line[x])));
            out.append(static_cast<char>(qAlpha(line[x])));
        }
    }
    out.append(QByteArray(mask_row * size, '\0'));
    return out;
}

// Encodes into memory so the entry's length is known before the directory is written.
QByteArray png_bytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A multi-size .ico: DIB entries for the small sizes (read everywhere), a
// PNG entry for 256 (the usual form for the large size).
QByteArray ico_file(const std::vector<int>& sizes) {
    // Every entry is encoded first because the directory needs each length and offset; a 6-byte
    // header and 16 bytes per entry precede the data, so with seven sizes the first image starts
    // at 118.
    std::vector<QByteArray> entries;
    for (int size : sizes) {
        const QImage image = draw_icon(size);
        entries.push_back(size >= 256 ? png_bytes(image) : dib_entry(image));
    }
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<int>(sizes.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int size = sizes[i];
        // Width and height are single bytes, so 256 is written as 0.
        out.append(static_cast<char>(size >= 256 ? 0 : size));
        out.append(static_cast<char>(size >= 256 ? 0 : size));
        out.append('\0');
        out.append('\0');
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<std::uint32_t>(entries[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const auto& entry : entries) {
        out.append(entry);
    }
    return out;
}

// True only when the file opens and every byte is written.
bool write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool write_png(const QString& path, const QImage& image) {
    // Highest zlib effort: the files are made once and shipped many times.
    return image.save(path, "PNG", 0);
}

} // namespace

// A QApplication comes first because the logo lays out text with fonts, which needs a GUI
// application object.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: brenmoor-make-assets OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The && chain stops at the first failed write and skips the rest; the banner is drawn at 2560
    // x 1440, the height draw_castle's scale is based on.
    const bool ok = write_png(folder + "/banner.png", draw_banner(2560, 1440)) &&
                    write_png(folder + "/logo.png", draw_logo()) &&
                    write_png(folder + "/icon.png", draw_icon(256)) &&
                    write_bytes(folder + "/icon.ico", ico_file({16, 24, 32, 48, 64, 128, 256})) &&
                    write_bytes(folder + "/favicon.ico", ico_file({16, 32, 48}));
    if (!ok) {
        std::fprintf(stderr, "brenmoor-make-assets: could not write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
