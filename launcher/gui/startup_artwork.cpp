#include "launcher/gui/startup_artwork.h"

#include "launcher/gui/hero_area.h"
#include "launcher/gui/nav_bar.h"
#include "shared/ui/artwork.h"
#include "shared/ui/window_icon.h"

#include <QFontDatabase>

namespace brenmoor::launcher {

PendingArtwork PendingArtwork::start() {
    PendingArtwork pending;
    pending._banner = std::async(std::launch::async, [] {
        return HeroArea::_banner_source(ui::artwork_image("banner.png"));
    });
    pending._small = std::async(std::launch::async, [] {
        // The first text the UI thread measures would otherwise read the
        // system's font configuration there. Every function of QFontDatabase
        // is thread-safe, so this thread reads it meanwhile.
        QFontDatabase::families();
        StartupArtwork small;
        small.logo = HeroArea::_fitted_logo(ui::artwork_image("logo.png"));
        small.nav_logo = NavBar::_nav_logo_picture(ui::artwork_image("icon.png"));
        small.window_icon = ui::window_icon_image();
        small.vignette = HeroArea::vignette_raster(HeroArea::vignette_strip());
        return small;
    });
    return pending;
}

StartupArtwork PendingArtwork::take() {
    StartupArtwork artwork = _small.get();
    artwork.banner = _banner.get();
    return artwork;
}

} // namespace brenmoor::launcher
