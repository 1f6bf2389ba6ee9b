#pragma once

#include <QImage>
#include <cstdint>
#include <string>

// Picture files for tests: real PNGs, and PNGs whose header claims a size
// their data never delivers, the way a hostile server would send them.
namespace brenmoor::testing {

// The picture's file bytes in `format` ("PNG", "JPEG", "BMP" ...), as Qt
// writes them; "" when Qt has no writer for it.
std::string encoded_picture(const QImage& image, const char* format);

// A PNG of noise, w x h (so it compresses poorly and is well over any size
// floor of the launcher).
std::string png_bytes(int w, int h);

// A PNG file of a few dozen bytes whose header declares w x h pixels (8-bit
// RGB); its pixel data is a stub no decoder can fill the picture from.
std::string png_declaring(std::uint32_t w, std::uint32_t h);

} // namespace brenmoor::testing
