#include "launcher/gui/startup_artwork.h"

#include "launcher/gui/hero_area.h"
#include "launcher/gui/nav_bar.h"
#include "launcher/gui/prepared_picture_file.h"
#include "shared/platform/encoding.h"
#include "shared/platform/environment.h"
#include "shared/ui/artwork.h"
#include "shared/ui/window_icon.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <exception>
#include <functional>
#include <string_view>
#include <thread>

namespace brenmoor::launcher {
namespace {

// One picture of the first frame: its cache file, the artwork it is made
// from, the name of how it is made (renamed whenever that changes), the
// largest size that can give, and the making itself.
struct PictureRecipe {
    const char* cache_name;
    std::vector<std::string_view> artwork;
    std::string_view preparation;
    QSize largest;
    std::function<QImage()> prepare;
};

const PictureRecipe BANNER{
    "banner.pixels", {"banner.png"}, "banner source, longer side at most 2560", {2560, 2560}, [] {
        return HeroArea::_banner_source(ui::artwork_image("banner.png"));
    }};
const PictureRecipe LOGO{
    "logo.pixels", {"logo.png"}, "logo fitted into 240x170, Lanczos", {240, 170}, [] {
        return HeroArea::_fitted_logo(ui::artwork_image("logo.png"));
    }};
const PictureRecipe NAV_LOGO{
    "nav-logo.pixels", {"icon.png"}, "navigation logo 28x28, Lanczos", {28, 28}, [] {
        return NavBar::_nav_logo_picture(ui::artwork_image("icon.png"));
    }};
const PictureRecipe WINDOW_ICON{
    "window-icon.pixels", {"icon.png", "logo.png"}, "window icon 32x32, Lanczos", {32, 32}, [] {
        return ui::window_icon_image();
    }};

// A picture on its way: read from the cache, or still to be prepared (and
// then stored as `file` under `key`, when there is a cache).
struct PictureSlot {
    const PictureRecipe* recipe;
    QImage picture;
    std::filesystem::path file;
    std::string key;
};

// The picture as the cache holds it under the recipe's key, if it does. The
// key names the program itself too: a new build may prepare the same files
// differently, and a built-in copy of the artwork changes with it. Makes no
// QObject: it runs while the toolkit may still be starting.
PictureSlot look_up(const std::filesystem::path& cache_folder, const PictureRecipe& recipe) {
    PictureSlot slot{&recipe, {}, {}, {}};
    if (cache_folder.empty()) {
        return slot;
    }
    std::vector<QString> sources = {
        QString::fromStdString(platform::path_to_utf8(platform::executable_path()))};
    for (const std::string_view name : recipe.artwork) {
        sources.push_back(ui::artwork_path(name));
    }
    slot.key = prepared_picture_key(sources, recipe.preparation);
    slot.file = cache_folder / "first-frame" / recipe.cache_name;
    slot.picture = read_prepared_picture(slot.file, slot.key, recipe.largest);
    return slot;
}

// The slot's picture, prepared from its source when the cache lacked it and
// the toolkit is ready, and then listed in `uncached`.
QImage finish(PictureSlot slot, const std::shared_future<bool>& toolkit,
              std::vector<UncachedPicture>& uncached) {
    if (!slot.picture.isNull() || !toolkit.get()) {
        return slot.picture;
    }
    QImage prepared = slot.recipe->prepare();
    if (!prepared.isNull() && !slot.file.empty()) {
        uncached.push_back({std::move(slot.file), std::move(slot.key), prepared});
    }
    return prepared;
}

} // namespace

PendingArtwork PendingArtwork::start(const std::filesystem::path& cache_folder) {
    PendingArtwork pending;
    pending._gate = std::make_shared<ToolkitGate>();
    const std::shared_future<bool> toolkit = pending._gate->opened.get_future().share();
    if (QCoreApplication::instance() != nullptr) {
        pending._gate->open(true);
    }
    pending._banner = std::async(std::launch::async, [cache_folder, toolkit] {
        StartupArtwork banner;
        banner.banner = finish(look_up(cache_folder, BANNER), toolkit, banner.uncached);
        return banner;
    });
    pending._small = std::async(std::launch::async, [cache_folder, toolkit] {
        PictureSlot logo = look_up(cache_folder, LOGO);
        PictureSlot nav_logo = look_up(cache_folder, NAV_LOGO);
        PictureSlot window_icon = look_up(cache_folder, WINDOW_ICON);
        StartupArtwork small;
        small.vignette = HeroArea::vignette_raster(HeroArea::vignette_strip());
        if (!toolkit.get()) {
            return small;
        }
        // The first text the UI thread measures would otherwise read the
        // system's font configuration there. Every function of QFontDatabase
        // is thread-safe, so this thread reads it meanwhile.
        QFontDatabase::families();
        small.logo = finish(std::move(logo), toolkit, small.uncached);
        small.nav_logo = finish(std::move(nav_logo), toolkit, small.uncached);
        small.window_icon = finish(std::move(window_icon), toolkit, small.uncached);
        return small;
    });
    return pending;
}

PendingArtwork::~PendingArtwork() {
    if (_gate) {
        _gate->open(false);
    }
}

void PendingArtwork::toolkit_ready() {
    _gate->open(true);
}

StartupArtwork PendingArtwork::take() {
    // Taken on the UI thread: the application exists by now, whether or not
    // toolkit_ready() said so.
    _gate->open(QCoreApplication::instance() != nullptr);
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
