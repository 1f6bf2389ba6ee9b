#pragma once

#include <QImage>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace brenmoor::launcher {

// A picture this start had to prepare from its source because the cache
// held none under its key; stored for the next start once the window is up.
struct UncachedPicture {
    std::filesystem::path file;
    std::string key;
    QImage picture;
};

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
    std::vector<UncachedPicture> uncached;
};

// The artwork being made on two threads of their own while the UI thread
// builds the widgets: the banner, by far the largest picture, alone on one;
// the toolkit's font list and the small pictures on the other. Each picture
// is read from the cache folder when it holds it prepared under the same
// key, and otherwise decoded and scaled from its source.
//
// It may start before the QApplication: the cache is then read while the
// toolkit starts, and the font list and the decoding wait for
// toolkit_ready() (the image readers use the toolkit's plug-in paths, which
// constructing the application resets without a lock).
class PendingArtwork {
public:
    // An empty `cache_folder` reads and stores nothing: every picture is
    // prepared from its source.
    static PendingArtwork start(const std::filesystem::path& cache_folder = {});

    PendingArtwork() = default;
    PendingArtwork(PendingArtwork&&) = default;
    PendingArtwork& operator=(PendingArtwork&&) = delete;
    // Dropped before toolkit_ready(), the threads end without decoding.
    ~PendingArtwork();

    // Once the QApplication exists, when start() came before it.
    void toolkit_ready();

    // Waits for both threads and hands the pictures over; once only.
    StartupArtwork take();

private:
    // Opened once: true when the toolkit is ready, false when abandoned.
    struct ToolkitGate {
        std::promise<bool> opened;
        std::once_flag once;
        void open(bool ready) {
            std::call_once(once, [&] { opened.set_value(ready); });
        }
    };

    std::shared_ptr<ToolkitGate> _gate;
    std::future<StartupArtwork> _banner; // the banner alone
    std::future<StartupArtwork> _small;
};

// Writes the pictures into the cache. A picture that cannot be written is
// left out; the next start prepares it again.
void write_uncached_pictures(const std::vector<UncachedPicture>& pictures);

// write_uncached_pictures() on a thread of its own.
void store_uncached_pictures(std::vector<UncachedPicture> pictures);

} // namespace brenmoor::launcher
