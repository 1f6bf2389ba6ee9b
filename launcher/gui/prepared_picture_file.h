#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A picture exactly as the window shows it (decoded, converted and scaled),
// kept as raw pixels in the per-user cache so that a later start reads it in
// one go instead of inflating and resampling its source again.
namespace brenmoor::launcher {

// What a prepared picture was made from and how: each source as it is now
// (its path, size and modification time, or that it is absent) and the name
// of the preparation. A stored picture counts only under the same key, so a
// new release's artwork, another preparation or a new file layout makes it
// stale. The sources are files or compiled-in resources (":/...").
// Like read_prepared_picture(), it makes no QObject, so that it may run on
// any thread before the QApplication exists.
std::string prepared_picture_key(const std::vector<QString>& sources, std::string_view preparation);

// The picture stored in `file` under `key`, no larger than `largest` (which
// also bounds what a damaged header can make this allocate). A null image
// when there is no such file or it cannot be read, when it was stored under
// another key, and when anything in it is out of place (header, format,
// sizes, length): a damaged file is never shown.
QImage read_prepared_picture(const std::filesystem::path& file, std::string_view key,
                             QSize largest);

// Stores `picture` under `key`. The new file is written beside `file` and
// renamed over it, so a reader finds the old picture or the new one, never a
// part. Pictures other than 32-bit RGB or ARGB are not stored (false).
// Throws std::system_error when the file cannot be written.
bool write_prepared_picture(const std::filesystem::path& file, std::string_view key,
                            const QImage& picture);

} // namespace brenmoor::launcher
