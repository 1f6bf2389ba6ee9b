#pragma once

#include <QImage>
#include <optional>
#include <string>

// The server's logo and banner made ready to show on the thread that
// downloaded them: decoded within the picture limits and scaled there, so
// the UI thread only swaps finished pictures and a hostile file is refused
// before it costs the window anything.
namespace brenmoor::launcher {

struct PreparedLogo {
    QImage hero;   // fitted into 240 x 170
    QImage nav;    // 28 x 28 for the navigation bar
    QImage source; // HeroArea::_logo_source, which scaled screens make both from
};

struct PreparedBanner {
    QImage source; // as the hero keeps it: RGB, longer side at most 2560
    QImage raster; // the 2560 x 1440 cover-crop of a fit on ordinary windows
};

// The logo in `bytes`, or nothing when they are no picture the reader
// accepts or it cannot be scaled. Any thread.
std::optional<PreparedLogo> prepare_downloaded_logo(const std::string& bytes);

// The banner in `bytes`, or nothing as for prepare_downloaded_logo(). Any thread.
std::optional<PreparedBanner> prepare_downloaded_banner(const std::string& bytes);

} // namespace brenmoor::launcher
