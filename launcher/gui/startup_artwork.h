#pragma once

#include <QImage>
#include <future>

namespace brenmoor::launcher {

// The packaged pictures that the window's first frame shows, decoded and
// scaled to their sizes on screen. A null image stands for a file that is
// missing or does not decode; the window then goes on without it, exactly as
// when it loads the file itself.
struct StartupArtwork {
    QImage banner;      // HeroArea::_banner_source of the artwork's banner.png
    QImage logo;        // HeroArea::_fitted_logo of the artwork's logo.png
    QImage nav_logo;    // NavBar::_nav_logo_picture of the artwork's icon.png
    QImage window_icon; // ui::window_icon_image()
    QImage vignette;    // HeroArea::vignette_raster of the vignette strip
};

// The artwork being made on two threads of their own while the UI thread
// builds the widgets: the banner, by far the largest picture, alone on one;
// the toolkit's font list and the small pictures on the other. Start it once
// the QApplication exists (the image readers use the toolkit's plug-in
// paths, which constructing the application resets) and as early as that.
class PendingArtwork {
public:
    static PendingArtwork start();

    // Waits for both threads and hands the pictures over; once only.
    StartupArtwork take();

private:
    std::future<QImage> _banner;
    std::future<StartupArtwork> _small;
};

} // namespace brenmoor::launcher
