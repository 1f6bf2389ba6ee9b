#include "launcher/gui/prepared_picture_file.h"

#include "shared/platform/files.h"
#include "shared/ui/imaging.h"

#include <QDateTime>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>

namespace brenmoor::launcher {
namespace {

// The file: this header (six little-endian 32-bit fields), the key's bytes,
// then the rows of pixels one after the other, four bytes each in the
// image's own memory order (the cache never leaves the machine).
constexpr std::array<char, 4> MAGIC = {'B', 'V', 'P', 'P'};
// Raised whenever the layout or the meaning of the pixels changes.
constexpr std::uint32_t LAYOUT_VERSION = 1;
constexpr std::size_t HEADER_BYTES = 6 * 4;
constexpr std::uint32_t LONGEST_KEY = 64 * 1024;
// The largest side any reader may ask for; a bound on what is written.
constexpr int LARGEST_SIDE = 16384;

bool storable(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

std::uint32_t field(const char* header, int index) {
    return qFromLittleEndian<std::uint32_t>(header + 4 * index);
}

void put_field(std::string& bytes, std::uint32_t value) {
    char little[4];
    qToLittleEndian(value, little);
    bytes.append(little, sizeof little);
}

} // namespace

std::string prepared_picture_key(const std::vector<QString>& sources,
                                 std::string_view preparation) {
    std::string key = "v" + std::to_string(LAYOUT_VERSION) + " " + std::string(preparation);
    for (const QString& source : sources) {
        key += '\n';
        key += source.toStdString();
        const QFileInfo info(source);
        if (source.isEmpty() || !info.exists()) {
            key += " absent";
            continue;
        }
        key += " " + std::to_string(info.size()) + " " +
               std::to_string(info.lastModified().toMSecsSinceEpoch());
    }
    return key;
}

QImage read_prepared_picture(const std::filesystem::path& file, std::string_view key,
                             QSize largest) {
    // Plain C I/O: this runs before the QApplication exists, where a QObject
    // made on this thread would make it the toolkit's main thread.
    platform::FilePtr in;
    try {
        in = platform::open_file(file, "rb");
    } catch (const std::exception&) {
        return {};
    }
    // The length of the file opened, not of whatever the name leads to now.
    if (std::fseek(in.get(), 0, SEEK_END) != 0) {
        return {};
    }
    const long length = std::ftell(in.get());
    if (length < 0 || std::fseek(in.get(), 0, SEEK_SET) != 0) {
        return {};
    }
    char header[HEADER_BYTES];
    if (std::fread(header, 1, HEADER_BYTES, in.get()) != HEADER_BYTES ||
        std::memcmp(header, MAGIC.data(), MAGIC.size()) != 0 ||
        field(header, 1) != LAYOUT_VERSION) {
        return {};
    }
    const auto format = static_cast<QImage::Format>(field(header, 2));
    const std::uint32_t width = field(header, 3);
    const std::uint32_t height = field(header, 4);
    const std::uint32_t key_bytes = field(header, 5);
    if (!storable(format) || width == 0 || height == 0 ||
        width > std::uint32_t(std::clamp(largest.width(), 0, LARGEST_SIDE)) ||
        height > std::uint32_t(std::clamp(largest.height(), 0, LARGEST_SIDE)) ||
        key_bytes != key.size() || key_bytes > LONGEST_KEY) {
        return {};
    }
    const std::size_t pixel_bytes = std::size_t(width) * height * 4;
    if (std::size_t(length) != HEADER_BYTES + key_bytes + pixel_bytes) {
        return {};
    }
    std::string stored_key(key_bytes, '\0');
    if (std::fread(stored_key.data(), 1, key_bytes, in.get()) != key_bytes || stored_key != key) {
        return {};
    }
    QImage picture = imaging::picture_to_fill(int(width), int(height), format);
    if (picture.isNull() || std::size_t(picture.sizeInBytes()) != pixel_bytes) {
        return {}; // no memory for it, or rows the layout does not expect
    }
    if (std::fread(picture.bits(), 1, pixel_bytes, in.get()) != pixel_bytes) {
        return {};
    }
    return picture;
}

bool write_prepared_picture(const std::filesystem::path& file, std::string_view key,
                            const QImage& picture) {
    if (picture.isNull() || !storable(picture.format()) || picture.width() > LARGEST_SIDE ||
        picture.height() > LARGEST_SIDE || key.size() > LONGEST_KEY) {
        return false;
    }
    std::string head(MAGIC.data(), MAGIC.size());
    put_field(head, LAYOUT_VERSION);
    put_field(head, std::uint32_t(picture.format()));
    put_field(head, std::uint32_t(picture.width()));
    put_field(head, std::uint32_t(picture.height()));
    put_field(head, std::uint32_t(key.size()));
    head.append(key);

    std::filesystem::create_directories(file.parent_path());
    platform::ReplacementFile out(file);
    out.write(head);
    const auto row_bytes = std::size_t(picture.width()) * 4;
    if (std::size_t(picture.bytesPerLine()) == row_bytes) {
        out.write(std::string_view(reinterpret_cast<const char*>(picture.constBits()),
                                   row_bytes * std::size_t(picture.height())));
    } else {
        for (int y = 0; y < picture.height(); ++y) {
            out.write(std::string_view(reinterpret_cast<const char*>(picture.constScanLine(y)),
                                       row_bytes));
        }
    }
    out.commit(true);
    return true;
}

} // namespace brenmoor::launcher
