/*
 * Builds picture bytes for tests: real images encoded through Qt into memory, and hand-assembled
 * PNG files whose chunks are framed and checksummed here so that a decoder accepts their
 * structure.
 */
#include "tests/support/pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <array>

namespace brenmoor::testing {
namespace {

// CRC-32 as PNG chunks carry it (the zlib polynomial).
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is mixed in only after shifting out a 1 bit.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

std::string big_endian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    // The length counts only the data, while the checksum covers type and data together, as PNG
    // chunks require.
    return big_endian(static_cast<std::uint32_t>(data.size())) + body + big_endian(crc32(body));
}

} // namespace

std::string encoded_picture(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data.toStdString();
}

std::string png_bytes(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixel values come from mixing the coordinates; for example, (1, 2) gives red 59,
            // green 2 and blue 106.
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (y * 53) % 256));
        }
    }
    return encoded_picture(image, "PNG");
}

std::string png_declaring(std::uint32_t w, std::uint32_t h) {
    // Bit depth 8, colour type 2 (RGB), deflate, adaptive filtering, no interlace.
    const std::string header =
        big_endian(w) + big_endian(h) + std::string("\x08\x02\x00\x00\x00", 5);
    // A zlib stream of one stored, empty block: valid, and far too short.
    const std::string pixels("\x78\x01\x01\x00\x00\xFF\xFF\x00\x00\x00\x01", 11);
    return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IDAT", pixels) +
           chunk("IEND", "");
}

} // namespace brenmoor::testing
