#pragma once

#include "shared/ui/theme.h"

#include <QImage>
#include <QString>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The launcher's own artwork: widget theme, logo, banner and icons. Each
// piece is read from the resource folder when it is there (beside the
// executable, the installed share folder, or the source tree in dev builds)
// and otherwise from the copy compiled into the program, when the build
// carries one.
namespace brenmoor::ui {

inline constexpr std::array<std::string_view, 5> LAUNCHER_ARTWORK = {
    "theme.json", "logo.png", "banner.png", "icon.png", "icon.ico"};

// assets/`name` in the first of `folders` that holds it, else the
// compiled-in copy (a ":/" resource path), else an empty string.
QString artwork_path_among(const std::vector<std::filesystem::path>& folders,
                           std::string_view name);

// artwork_path_among() the program's resource folders.
QString artwork_path(std::string_view name);

// The decoded picture; a null image when it is nowhere or does not decode.
QImage artwork_image(std::string_view name);

// theme.json over the built-in colours; the built-in colours alone when it
// is nowhere.
Theme artwork_theme();

// Whether this build carries the artwork compiled in.
bool artwork_embedded();

// The pieces of LAUNCHER_ARTWORK that artwork_path_among() finds nowhere.
std::vector<std::string> missing_artwork_among(const std::vector<std::filesystem::path>& folders);

// One line for the error stream: the missing pieces and the folders they
// were looked for in. `missing` is not empty.
std::string missing_artwork_text(const std::vector<std::string>& missing,
                                 const std::vector<std::filesystem::path>& searched, bool embedded);

// missing_artwork_text() for the running program, or "" when nothing is
// missing.
std::string missing_artwork_notice();

} // namespace brenmoor::ui
