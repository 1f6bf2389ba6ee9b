#pragma once

#include <QImage>
#include <QSize>
#include <filesystem>

// Decoding pictures that come from the network (the server's logo and
// banner, news pictures) within limits: a picture's header is read first and
// its pixels are decoded only when its size is one the launcher can show.
// A small file can declare a vast picture, and decoding or scaling that
// would cost gigabytes before anything could check it.
namespace brenmoor::imaging {

// The most pixels a downloaded picture may have: 4096 x 4096, far beyond
// what any screen of the launcher shows.
inline constexpr qint64 MAX_PICTURE_PIXELS = qint64{4096} * 4096;

// How many times longer one side may be than the other. A banner, a logo or
// a news picture is never a sliver; a sliver scaled to cover a box explodes.
inline constexpr int MAX_PICTURE_ASPECT = 32;

// Whether a picture of this size may be decoded: both sides at least 1, no
// more than MAX_PICTURE_PIXELS, no side more than MAX_PICTURE_ASPECT times
// the other.
bool picture_size_allowed(QSize size);

// The picture in `file`, decoded; a null image when the file is missing, is
// no PNG or JPEG (by its first bytes, whatever its name: picture_format()),
// declares a size picture_size_allowed() refuses (checked before any pixel
// is decoded), or decodes to another size than it declared.
QImage read_picture(const std::filesystem::path& file);

// read_picture() for bytes held in memory.
QImage read_picture_bytes(const QByteArray& bytes);

} // namespace brenmoor::imaging
