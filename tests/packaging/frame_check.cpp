// brenmoor-frame-check WITH WITHOUT LOGO
//
// Compares two first frames of the packaged launcher that the first-frame
// probe saved (hero.png and nav_logo.png in each folder): WITH from the
// package as installed, WITHOUT from the same package with its artwork
// removed. Passes when the first shows the package's logo where the hero
// puts it and a banner across the hero, and the second shows neither.
// Prints one line per check with its figures.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QRect>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Where the hero draws the logo, fitted into LOGO_BOX at LOGO_CORNER
// (launcher/gui/hero_area.cpp).
constexpr QPoint LOGO_CORNER{32, 24};
constexpr QSize LOGO_BOX{240, 170};
// Two pixels count as different when their channels differ by more than
// this in sum: well above scaling noise, far below a picture against the
// plain background.
constexpr int DIFFERENT = 48;

int channel_distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

QImage load(const QString& file) {
    QImage image(file);
    if (image.isNull()) {
        std::fprintf(stderr, "frame-check: cannot read %s\n", qPrintable(file));
        std::exit(2);
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The share of pixels in `area` of two same-sized pictures that differ.
double share_different(const QImage& a, const QImage& b, QRect area) {
    long different = 0;
    long total = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            different += channel_distance(a.pixel(x, y), b.pixel(x, y)) > DIFFERENT ? 1 : 0;
            ++total;
        }
    }
    return total == 0 ? 0.0 : static_cast<double>(different) / static_cast<double>(total);
}

// The mean channel distance between the frame at the logo's place and the
// logo itself, over the logo's opaque pixels.
double distance_from_logo(const QImage& frame, const QImage& logo) {
    long sum = 0;
    long count = 0;
    for (int y = 1; y + 1 < logo.height(); ++y) {
        for (int x = 1; x + 1 < logo.width(); ++x) {
            const QPoint at = LOGO_CORNER + QPoint(x, y);
            if (qAlpha(logo.pixel(x, y)) < 255 || !frame.rect().contains(at)) {
                continue;
            }
            sum += channel_distance(frame.pixel(at), logo.pixel(x, y));
            ++count;
        }
    }
    return count == 0 ? 1e9 : static_cast<double>(sum) / static_cast<double>(count);
}

int failures = 0;

void report(bool ok, const char* what, const std::function<void()>& figures) {
    std::printf("%s: %s (", ok ? "ok" : "FAIL", what);
    figures();
    std::puts(")");
    failures += ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: brenmoor-frame-check WITH_FOLDER WITHOUT_FOLDER LOGO.png\n", stderr);
        return 2;
    }
    const QDir with(QString::fromLocal8Bit(argv[1]));
    const QDir without(QString::fromLocal8Bit(argv[2]));
    const QImage hero = load(with.filePath("hero.png"));
    const QImage bare_hero = load(without.filePath("hero.png"));
    const QImage nav_logo = load(with.filePath("nav_logo.png"));
    const QImage bare_nav_logo = load(without.filePath("nav_logo.png"));
    if (hero.size() != bare_hero.size() || nav_logo.size() != bare_nav_logo.size()) {
        std::fputs("FAIL: the two frames differ in size\n", stdout);
        return 1;
    }

    const QImage source = load(QString::fromLocal8Bit(argv[3]));
    const QImage logo = source.scaled(LOGO_BOX, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const double logo_distance = distance_from_logo(hero, logo);
    const double bare_logo_distance = distance_from_logo(bare_hero, logo);
    report(logo_distance < 24 && bare_logo_distance > 2 * logo_distance + 24,
           "the package's logo is drawn at the top left of the hero", [&] {
               std::printf("mean distance %.1f with the artwork, %.1f without", logo_distance,
                           bare_logo_distance);
           });

    // The banner covers the whole hero; the title panel, the news cards and
    // the logo lie over parts of it.
    const double banner_share = share_different(hero, bare_hero, hero.rect());
    const QRgb background = bare_hero.pixel(bare_hero.width() - 2, 2);
    QImage plain(bare_hero.size(), QImage::Format_ARGB32);
    plain.fill(background);
    const double bare_share = share_different(bare_hero, plain, bare_hero.rect());
    report(banner_share > 0.5 && bare_share < 0.5, "a banner fills the hero", [&] {
        std::printf("%.0f%% of the hero differs from the frame without artwork, which is %.0f%% "
                    "plain %s",
                    banner_share * 100, (1 - bare_share) * 100,
                    qPrintable(QColor(background).name()));
    });

    const double nav_share = share_different(nav_logo, bare_nav_logo, nav_logo.rect());
    report(nav_share > 0.2, "the navigation bar shows the icon",
           [&] { std::printf("%.0f%% of its pixels differ", nav_share * 100); });
    return failures == 0 ? 0 : 1;
}
