#pragma once

#include "launcher/core/launcher_state.h"
#include "shared/ui/device_picture.h"

#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace brenmoor::launcher {

// One news card as the layout pass sees it (the cards themselves are built
// by the news code): the card, its two wrapping labels, and the wrap lengths
// last applied to them.
struct NewsCardSlot {
    QWidget* card = nullptr;
    QLabel* title = nullptr;
    QLabel* body = nullptr;
    int title_wrap = -1;
    int body_wrap = -1;
};

// The hero surface between the navigation bar and the dock. It paints three
// images, bottom to top: the banner (cover-cropped raster of at least
// 2560 x 1440, centred), the vignette over the lower 420 rows, and the logo
// at the top left. Above them lie its widgets: the title panel, the "NEWS"
// heading, the news cards and the news reader, placed by the layout pass.
class HeroArea : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(HeroArea)

public:
    HeroArea(QWidget* parent, std::shared_ptr<const LauncherState> state);

    // --- images ---
    // Loads a logo file: fitted into 240 x 170 with Lanczos. A file that does
    // not decode changes nothing and returns false.
    bool _set_logo(const std::filesystem::path& path);
    // Loads a banner file (longer side cut to 2560). A file that does not
    // decode changes nothing and returns false.
    bool _set_banner(const std::filesystem::path& path);
    // The two halves of each: decoding and scaling, which any thread may do,
    // and showing the result (null: changes nothing and returns false).
    // `raster`, when given, is the banner's cover-crop made off the UI thread
    // (_min_banner_raster); the next fit takes it when it is the size needed.
    static QImage prepare_logo(const std::filesystem::path& path);
    static QImage prepare_banner(const std::filesystem::path& path);
    // `source` gives the logo's original (_logo_source), from which a scaled
    // screen gets it made at its device pixels.
    bool _show_logo(QImage fitted, std::function<QImage()> source = {});
    bool _show_banner(QImage source, QImage raster = QImage());
    // The scaling steps alone, for a picture decoded elsewhere (a downloaded
    // one goes through the picture reader's limits): the banner as the hero
    // keeps it (RGB, longer side at most 2560), the smallest raster a fit
    // builds from it (2560 x 1440), and the logo fitted into 240 x 170. Any
    // thread; null for a null picture or when the pixels cannot be allocated.
    static QImage _banner_source(const QImage& decoded);
    static QImage _min_banner_raster(const QImage& source);
    static QImage _fitted_logo(const QImage& decoded);
    // The logo's original as kept for scaled screens: at most three times
    // the box (the largest scale a screen is set to), so that a huge file
    // costs no memory beyond what any screen can show. Any thread.
    static QImage _logo_source(const QImage& decoded);
    void _fit_banner(std::optional<QSize> size = std::nullopt);
    void _position_banner(int w, int h);
    // On a scaled screen, the visible part of the banner made from its
    // source at the screen's device pixels; on an unscaled one, nothing.
    void _fit_banner_device(int w, int h);
    // True when the device-pixel banner matches the surface as it is now.
    bool banner_device_ready() const;
    void _ensure_vignette_src();
    void _ensure_vignette_photo();
    // The vignette's 8 x 512 strip and the 2560 x 420 raster made from it;
    // any thread. A raster handed to _use_vignette_raster is taken by the
    // next _ensure_vignette_photo instead of being made there.
    static QImage vignette_strip();
    static QImage vignette_raster(const QImage& strip);
    void _use_vignette_raster(QImage raster);
    // The vignette's column at the screen's device rows, for scaled screens.
    const QImage& vignette_device_column();
    void _position_vignette(int h);

    // --- size changes and layout ---
    void _on_hero_configure(QSize size);
    void _fit_hero_quality();
    void _layout_hero_chrome();
    // How much of each news card a short surface leaves room for.
    enum class CardDetail { full, no_picture, title_only };

    // --- copy ---
    void _copy_realmlist();

    // --- news hooks: the news code hands over what the layout pass places ---
    void set_news_cards(std::vector<NewsCardSlot> cards, QLabel* empty_label);
    void set_news_reader(QWidget* reader, bool open);
    // Re-places and re-wraps the open reader after each quality fit.
    std::function<void()> _refit_news_reader;

    // --- widgets ---
    QFrame* hero_titles = nullptr;
    QLabel* tagline_label = nullptr;
    QLabel* realm_label = nullptr;
    QPushButton* copy_btn = nullptr;
    QLabel* news_head_label = nullptr;
    QLabel* welcome_label = nullptr;

    // --- image state ---
    std::optional<QImage> _banner_src;
    QImage banner_photo;
    QSize _banner_raster_size{0, 0};
    QImage _banner_prepared; // a raster made off the UI thread for the next fit
    bool _banner_id = false; // the banner item exists
    QPoint _banner_pos;
    QImage _banner_device;     // the visible part at device pixels (scaled screens)
    QRect _banner_device_part; // which part of the raster it shows
    std::optional<QImage> _vignette_src;
    QImage _vignette_photo;
    QImage _vignette_made;   // made ahead on another thread, not yet shown
    QImage _vignette_column; // vignette_device_column(), for its ratio
    QSize _vignette_size{0, 0};
    bool _vignette_id = false;
    QPoint _vignette_pos;
    QImage logo_photo;
    ui::DevicePicture _logo_device; // logo_photo, or made for a scaled screen
    bool _logo_id = false;
    QPoint _logo_pos;
    QSize _logo_place{220, 150}; // stands in for the logo until one loads

    // --- layout state ---
    QTimer* _hero_fit_job = nullptr; // single-shot; active while a fit is pending
    QSize _hero_cfg_size{0, 0};
    bool _hero_chrome_ready = false;
    int _copy_token = 0;
    int _copy_restore_ms = 1600; // how long "Copied" stays after the latest press
    int _quality_fit_delay_ms = 280;

    std::vector<NewsCardSlot> _news_cards;
    QLabel* _news_empty = nullptr;
    QWidget* _news_reader = nullptr;
    bool _news_open = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The panel's and the heading's own texts in the language in force (the
    // tagline and the realm are the server's); the layout follows them.
    void retranslate();
    // "Copy", or "Copied" while a press is recent.
    void show_copy_text(bool copied);
    enum class Anchor { top_left, bottom_left };
    // Where a placed widget sits, as fractions of the surface, so that it
    // moves proportionally while the window is resized.
    struct Placement {
        QWidget* widget;
        double fx;
        double fy;
        Anchor anchor;
    };

    void build_title_panel();
    void connect_signals();
    void place(QWidget* widget, double x, double y, Anchor anchor);
    void follow_placements();
    // Sizes and places the cards along the bottom; returns their height.
    int layout_news_cards(int W, int H);
    void raise_reader_if_open();

    std::shared_ptr<const LauncherState> _state;
    std::vector<Placement> _placements;
};

} // namespace brenmoor::launcher
