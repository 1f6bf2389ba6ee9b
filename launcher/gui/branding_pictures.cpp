#include "launcher/gui/branding_pictures.h"

#include "launcher/gui/hero_area.h"
#include "launcher/gui/nav_bar.h"
#include "shared/ui/picture_reader.h"

namespace brenmoor::launcher {

std::optional<PreparedLogo> prepare_downloaded_logo(const std::filesystem::path& file) {
    const QImage decoded = imaging::read_picture(file);
    PreparedLogo logo{HeroArea::_fitted_logo(decoded), NavBar::_nav_logo_picture(decoded)};
    if (logo.hero.isNull() || logo.nav.isNull()) {
        return std::nullopt;
    }
    return logo;
}

std::optional<PreparedBanner> prepare_downloaded_banner(const std::filesystem::path& file) {
    QImage source = HeroArea::_banner_source(imaging::read_picture(file));
    if (source.isNull()) {
        return std::nullopt;
    }
    QImage raster = HeroArea::_min_banner_raster(source);
    if (raster.isNull()) {
        return std::nullopt;
    }
    return PreparedBanner{std::move(source), std::move(raster)};
}

} // namespace brenmoor::launcher
