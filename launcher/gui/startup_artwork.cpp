#include "launcher/gui/startup_artwork.h"

#include "launcher/gui/hero_area.h"
#include "launcher/gui/nav_bar.h"
#include "launcher/gui/prepared_picture_file.h"
#include "shared/platform/encoding.h"
#include "shared/platform/environment.h"
#include "shared/ui/artwork.h"
#include "shared/ui/window_icon.h"

#include <QFontDatabase>
#include <exception>
#include <functional>
#include <string_view>
#include <thread>

namespace brenmoor::launcher {
namespace {

// One picture of the first frame: its cache file, the artwork it is made
// from, and the name of how it is made (renamed whenever that changes).
struct PictureRecipe {
    const char* cache_name;
    std::vector<std::string_view> artwork;
    std::string_view preparation;
    QSize largest; // what the preparation can give at most
    std::function<QImage()> prepare;
};

// Where the prepared pictures live inside the per-user cache folder.
std::filesystem::path pictures_folder(const std::filesystem::path& cache_folder) {
    return cache_folder / "first-frame";
}

// The picture from the cache when it holds it under the recipe's key;
// otherwise prepared, and listed in `uncached` for the next start. The key
// names the program itself too: a new build may prepare the same files
// differently, and a built-in copy of the artwork changes with it.
QImage cached_or_prepared(const std::filesystem::path& cache_folder, const PictureRecipe& recipe,
                          std::vector<UncachedPicture>& uncached) {
    if (cache_folder.empty()) {
        return recipe.prepare();
    }
    std::vector<QString> sources = {
        QString::fromStdString(platform::path_to_utf8(platform::executable_path()))};
    for (const std::string_view name : recipe.artwork) {
        sources.push_back(ui::artwork_path(name));
    }
    const std::string key = prepared_picture_key(sources, recipe.preparation);
    const std::filesystem::path file = pictures_folder(cache_folder) / recipe.cache_name;
    if (QImage cached = read_prepared_picture(file, key, recipe.largest); !cached.isNull()) {
        return cached;
    }
    QImage prepared = recipe.prepare();
    if (!prepared.isNull()) {
        uncached.push_back({file, key, prepared});
    }
    return prepared;
}

} // namespace

PendingArtwork PendingArtwork::start(const std::filesystem::path& cache_folder) {
    PendingArtwork pending;
    pending._banner = std::async(std::launch::async, [cache_folder] {
        StartupArtwork banner;
        banner.banner = cached_or_prepared(
            cache_folder,
            {"banner.pixels",
             {"banner.png"},
             "banner source, longer side at most 2560",
             {2560, 2560},
             [] { return HeroArea::_banner_source(ui::artwork_image("banner.png")); }},
            banner.uncached);
        return banner;
    });
    pending._small = std::async(std::launch::async, [cache_folder] {
        // The first text the UI thread measures would otherwise read the
        // system's font configuration there. Every function of QFontDatabase
        // is thread-safe, so this thread reads it meanwhile.
        QFontDatabase::families();
        StartupArtwork small;
        small.logo = cached_or_prepared(
            cache_folder,
            {"logo.pixels",
             {"logo.png"},
             "logo fitted into 240x170, Lanczos",
             {240, 170},
             [] { return HeroArea::_fitted_logo(ui::artwork_image("logo.png")); }},
            small.uncached);
        small.nav_logo = cached_or_prepared(
            cache_folder,
            {"nav-logo.pixels",
             {"icon.png"},
             "navigation logo 28x28, Lanczos",
             {28, 28},
             [] { return NavBar::_nav_logo_picture(ui::artwork_image("icon.png")); }},
            small.uncached);
        small.window_icon = cached_or_prepared(cache_folder,
                                               {"window-icon.pixels",
                                                {"icon.png", "logo.png"},
                                                "window icon 32x32, Lanczos",
                                                {32, 32},
                                                [] { return ui::window_icon_image(); }},
                                               small.uncached);
        small.vignette = HeroArea::vignette_raster(HeroArea::vignette_strip());
        return small;
    });
    return pending;
}

StartupArtwork PendingArtwork::take() {
    StartupArtwork artwork = _small.get();
    StartupArtwork banner = _banner.get();
    artwork.banner = std::move(banner.banner);
    for (UncachedPicture& picture : banner.uncached) {
        artwork.uncached.push_back(std::move(picture));
    }
    return artwork;
}

void write_uncached_pictures(const std::vector<UncachedPicture>& pictures) {
    for (const UncachedPicture& picture : pictures) {
        try {
            write_prepared_picture(picture.file, picture.key, picture.picture);
        } catch (const std::exception&) {
            // A full disk or a read-only folder: the next start prepares it.
        }
    }
}

void store_uncached_pictures(std::vector<UncachedPicture> pictures) {
    if (!pictures.empty()) {
        std::thread([pictures = std::move(pictures)] {
            write_uncached_pictures(pictures);
        }).detach();
    }
}

} // namespace brenmoor::launcher
