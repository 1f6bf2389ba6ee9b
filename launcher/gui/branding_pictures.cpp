/*
 * Turns downloaded logo and banner bytes into finished pictures. The bytes are decoded once, and
 * the result is handed to HeroArea's and NavBar's scaling helpers.
 */
#include "launcher/gui/branding_pictures.h"

#include "launcher/gui/hero_area.h"
#include "launcher/gui/nav_bar.h"
#include "shared/ui/picture_reader.h"

#include <QByteArray>

namespace brenmoor::launcher {
namespace {

QImage decoded(const std::string& bytes) {
    return imaging::read_picture_bytes(
        QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

} // namespace

std::optional<PreparedLogo> prepare_downloaded_logo(const std::string& bytes) {
    const QImage picture = decoded(bytes);
    PreparedLogo logo{HeroArea::_fitted_logo(picture), NavBar::_nav_logo_picture(picture),
                      HeroArea::_logo_source(picture)};
    // Only the hero and nav pictures are checked: a null from either, as after a rejected decode,
    // refuses the whole logo.
    if (logo.hero.isNull() || logo.nav.isNull()) {
        return std::nullopt;
    }
    return logo;
}

std::optional<PreparedBanner> prepare_downloaded_banner(const std::string& bytes) {
    QImage source = HeroArea::_banner_source(decoded(bytes));
    if (source.isNull()) {
        return std::nullopt;
    }
    // The raster is made from the already limited source. A null at either step refuses the
    // banner.
    QImage raster = HeroArea::_min_banner_raster(source);
    if (raster.isNull()) {
        return std::nullopt;
    }
    return PreparedBanner{std::move(source), std::move(raster)};
}

} // namespace brenmoor::launcher
