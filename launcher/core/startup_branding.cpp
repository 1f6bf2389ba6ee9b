// The branding download thread of the start-up synchronisation: the
// server's logo and banner, shown from the cache when it holds them and
// downloaded into it otherwise.
#include "launcher/core/branding_cache.h"
#include "launcher/core/mirrors.h"
#include "launcher/core/pictures.h"
#include "launcher/core/startup_worker.h"
#include "shared/net/net.h"
#include "shared/platform/encoding.h"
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

// Where the picture the value names comes from. A picture on the site in a
// launcher without trusted keys is also looked for by its file name under
// each mirror, as it always was.
PictureSource branding_source(const WorkerContext& context, const DocumentSnapshot& documents,
                              const std::string& value) {
    const net::UrlList mirrors = _mirrors(*documents.remote);
    PictureSource source =
        picture_source(value, mirrors, documents.signed_release.get(), context.checks_signatures());
    if (source.trust == PictureTrust::site) {
        source.urls = net::expand_file_urls(net::url_file_name(value), {value}, mirrors);
    }
    return source;
}

} // namespace

void _cache_branding(const WorkerContext& context) {
    // The branding and the release are read once: documents swapped in
    // meanwhile are the next start's business.
    const DocumentSnapshot documents = context.state->documents();
    const auto found = documents.remote->find("branding");
    const documents::Json branding =
        found != documents.remote->end() && found->is_object() ? *found : documents::Json::object();

    for (const BrandingSlot& slot : BRANDING_SLOTS) {
        try {
            const std::string value = branding_value(branding, slot.key);
            if (!names_image(value)) {
                continue;
            }
            PictureLoad load;
            load.cache_folder = context.cache_folder;
            // Without trusted keys a cached image is never downloaded again,
            // whatever the configuration names later, unless it cannot be
            // shown. A signed one is cached under its digest instead, so a
            // picture the operator replaces is fetched anew.
            load.site_file = context.cache_folder / platform::path_from_utf8(slot.cache_name);
            load.min_bytes = MIN_BRANDING_IMAGE_BYTES;
            load.timeout = BRANDING_REQUEST_TIMEOUT;
            load.redirects = context.redirects();
            load.fetch = context.fetch_picture;
            load_picture(branding_source(context, documents, value), load,
                         [&](const std::string& bytes) {
                             return looks_like_image(bytes) &&
                                    context.port->show_branding_image(slot.image, bytes);
                         });
        } catch (const std::exception&) {
            // Best effort: the built-in image stays, and the next start tries
            // again.
        }
    }
}

} // namespace brenmoor::launcher
