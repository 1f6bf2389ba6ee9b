// The branding download thread of the start-up synchronisation: the
// server's logo and banner, cached once and shown from the cache after.
#include "launcher/core/branding_cache.h"
#include "launcher/core/mirrors.h"
#include "launcher/core/startup_worker.h"
#include "shared/net/net.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/text.h"

namespace brenmoor::launcher {

namespace {

struct BrandingSlot {
    const char* key; // the branding value naming the image
    std::string_view cache_name;
    BrandingImage image;
};

constexpr BrandingSlot BRANDING_SLOTS[] = {
    {"logo", CACHED_LOGO_FILE, BrandingImage::logo},
    {"banner", CACHED_BANNER_FILE, BrandingImage::banner},
};

std::string branding_value(const documents::Json& branding, const char* key) {
    const auto found = branding.find(key);
    if (found == branding.end() || !found->is_string()) {
        return {};
    }
    return std::string(text::trim(found->get_ref<const std::string&>()));
}

// Drops a cached picture that cannot be shown. Kept, it would stand in for
// the server's picture at every start without ever being shown.
void drop_unusable(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

// Downloads the image the value names into `destination` and shows it when it
// is one. A body under the size floor is an error page, not artwork, and is
// dropped; so is one that is no picture the window can show (it is written
// before it is checked), and the next start fetches it again. Throws when no
// address answers or the file cannot be written.
void download_image(const WorkerContext& context, const std::string& value,
                    const std::filesystem::path& destination, BrandingImage image) {
    // The configured address first, then its file name under each mirror.
    const net::UrlList urls = net::expand_file_urls(net::url_file_name(value), {value},
                                                    _mirrors(*context.state->remote()));
    const std::string body =
        net::request_bytes(urls, BRANDING_REQUEST_TIMEOUT, context.redirects()).bytes;
    if (body.size() < MIN_BRANDING_IMAGE_BYTES) {
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(destination.parent_path(), ignored);
    platform::write_file_atomically(destination, body);
    if (!looks_like_image(destination) || !context.port->show_branding_image(image, destination)) {
        drop_unusable(destination);
    }
}

} // namespace

void _cache_branding(const WorkerContext& context) {
    // The branding is read once: a configuration swapped in meanwhile is the
    // next start's business.
    const ConfigSnapshot config = context.state->remote();
    const auto found = config->find("branding");
    const documents::Json branding =
        found != config->end() && found->is_object() ? *found : documents::Json::object();

    for (const BrandingSlot& slot : BRANDING_SLOTS) {
        const std::filesystem::path destination =
            context.cache_folder / platform::path_from_utf8(slot.cache_name);
        try {
            // A cached image is never downloaded again, whatever the
            // configuration names later, unless it cannot be shown: then it
            // is dropped and fetched anew.
            if (cached_image_usable(destination)) {
                if (context.port->show_branding_image(slot.image, destination)) {
                    continue;
                }
                drop_unusable(destination);
            }
            const std::string value = branding_value(branding, slot.key);
            if (names_image(value)) {
                download_image(context, value, destination, slot.image);
            }
        } catch (const std::exception&) {
            // Best effort: the built-in image stays, and the next start tries
            // again.
        }
    }
}

} // namespace brenmoor::launcher
