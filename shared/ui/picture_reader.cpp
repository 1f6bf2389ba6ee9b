#include "shared/ui/picture_reader.h"

#include "shared/platform/files.h"
#include "shared/ui/picture_format.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace brenmoor::imaging {
namespace {

// What the decoder may allocate, in MiB: the largest allowed picture at
// 8 bytes a pixel (16-bit PNGs decode to 64-bit pixels). Also stops a
// decoder that finds more pixels than the header admitted.
constexpr int DECODE_ALLOCATION_LIMIT_MIB =
    static_cast<int>(MAX_PICTURE_PIXELS * 8 / (1024 * 1024));

QImage read_from(QImageReader& reader) {
    reader.setAllocationLimit(DECODE_ALLOCATION_LIMIT_MIB);
    // Formats that cannot tell their size without decoding are left to the
    // allocation limit and the check after decoding.
    const QSize declared = reader.size();
    if (declared.isValid() && !picture_size_allowed(declared)) {
        return {};
    }
    QImage image;
    if (!reader.read(&image) || !picture_size_allowed(image.size())) {
        return {};
    }
    if (declared.isValid() && image.size() != declared) {
        return {};
    }
    return image;
}

} // namespace

bool picture_size_allowed(QSize size) {
    const qint64 w = size.width();
    const qint64 h = size.height();
    if (w < 1 || h < 1 || w * h > MAX_PICTURE_PIXELS) {
        return false;
    }
    return std::max(w, h) <= std::min(w, h) * MAX_PICTURE_ASPECT;
}

QImage read_picture(const std::filesystem::path& file) {
    std::string bytes;
    try {
        bytes = platform::read_whole_file(file);
    } catch (const std::exception&) {
        return {};
    }
    return read_picture_bytes(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QImage read_picture_bytes(const QByteArray& bytes) {
    const auto format =
        picture_format(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!format) {
        return {};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Only the handler of the format the bytes start like: Qt would
    // otherwise try every plugin it has on bytes that fail this one.
    QImageReader reader(&buffer, *format == PictureFormat::png ? "png" : "jpeg");
    reader.setAutoDetectImageFormat(false);
    return read_from(reader);
}

} // namespace brenmoor::imaging
