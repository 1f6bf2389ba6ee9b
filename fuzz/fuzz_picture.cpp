// A picture as a server sends it: read within the limits, then scaled the way
// the banner, the logo and the news thumbnails are.
#include "fuzz/fuzz_input.h"
#include "shared/ui/imaging.h"
#include "shared/ui/picture_format.h"
#include "shared/ui/picture_reader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <memory>

using namespace brenmoor;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The JPEG plugin is found through the application.
    static const auto app = std::make_unique<QCoreApplication>(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QImage picture = imaging::read_picture_bytes(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (picture.isNull()) {
        return 0;
    }
    // Nothing but a PNG or a JPEG ever decodes.
    fuzz::require(
        imaging::picture_format(std::string_view(reinterpret_cast<const char*>(data), size))
            .has_value());
    fuzz::require(imaging::picture_size_allowed(picture.size()));
    const QImage banner = imaging::cover_crop(picture, 64, 36);
    fuzz::require(banner.size() == QSize(64, 36));
    const QImage thumbnail = imaging::cover_crop(picture, 36, 11, imaging::Filter::lanczos);
    fuzz::require(thumbnail.size() == QSize(36, 11));
    const QSize logo = imaging::fit_within(picture.size(), QSize(24, 17));
    fuzz::require(imaging::resize(picture, logo, imaging::Filter::lanczos).size() == logo);
    return 0;
}
