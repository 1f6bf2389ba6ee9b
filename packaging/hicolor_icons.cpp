// brenmoor-hicolor-icons ICO OUTPUT_FOLDER NAME SIZE...
//
// Writes each requested size found in a Windows icon file as
// OUTPUT_FOLDER/SIZExSIZE/apps/NAME.png, the layout of the hicolor icon
// theme. The icon file's sizes are drawn one by one for their size, so they
// are taken as they are instead of scaling one picture. Fails when a size is
// missing, so the package never ships a hole in the theme.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <cstdio>
#include <map>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fputs("usage: brenmoor-hicolor-icons ICO OUTPUT_FOLDER NAME SIZE...\n", stderr);
        return 2;
    }
    const QString ico = QString::fromLocal8Bit(argv[1]);
    const QDir output(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);

    std::map<int, QImage> by_size;
    QImageReader reader(ico, "ico");
    for (int index = 0; index < reader.imageCount(); ++index) {
        if (!reader.jumpToImage(index)) {
            break;
        }
        const QImage image = reader.read();
        if (!image.isNull() && image.width() == image.height()) {
            by_size[image.width()] = image;
        }
    }

    for (int i = 4; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        const auto found = by_size.find(size);
        if (found == by_size.end()) {
            std::fprintf(stderr, "brenmoor-hicolor-icons: %s has no %dx%d picture\n", argv[1], size,
                         size);
            return 1;
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString file = output.filePath(folder + "/" + name + ".png");
        if (!output.mkpath(folder) || !found->second.save(file, "PNG")) {
            std::fprintf(stderr, "brenmoor-hicolor-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
