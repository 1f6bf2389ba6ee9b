// The pictures the configuration names: how far each is trusted, where it is
// fetched from and whether it is cached.
#include "launcher/core/pictures.h"

#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/release/site_files.h"
#include "shared/text.h"

#include <algorithm>
#include <exception>
#include <system_error>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;

bool is_https(std::string_view url) {
    return text::starts_with_ignoring_case(url, "https://");
}

bool on_site_host(std::string_view url, const net::UrlList& mirrors) {
    const std::string host = net::url_host(url);
    return !host.empty() && std::any_of(mirrors.begin(), mirrors.end(), [&](const auto& mirror) {
        return text::iequals(net::url_host(text::trim(mirror)), host);
    });
}

void drop(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

// The file's bytes, or nothing when it is missing or cannot be read.
std::optional<std::string> cached_bytes(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        return std::nullopt;
    }
    try {
        return platform::read_whole_file(file);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void store(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // Under a temporary name and renamed: a reader of the same file on
    // another thread never sees half a picture.
    platform::write_file_atomically(file, bytes);
}

// Caches the bytes, then hands them over; bytes the caller refuses leave
// the cache again, so nothing stands in there that is never shown. (Signed
// bytes that are refused are refused from every address alike.)
bool store_and_hand_over(const fs::path& file, const std::string& bytes,
                         const PictureCheck& accept) {
    store(file, bytes);
    if (accept(bytes)) {
        return true;
    }
    drop(file);
    return false;
}

bool load_signed(const PictureSource& source, const PictureLoad& load, const PictureCheck& accept) {
    const fs::path file = signed_picture_file(load.cache_folder, source.expected);
    if (const auto cached = cached_bytes(file)) {
        // Checked again: the name says what the file should hold, not what
        // a damaged disk or another program left in it.
        if (release::describe_bytes(*cached) == source.expected) {
            return accept(*cached);
        }
        drop(file);
    }
    std::exception_ptr failure;
    for (const std::string& url : source.urls) {
        try {
            const std::string bytes =
                load.fetch(url, load.timeout, load.redirects, source.expected.size);
            if (release::describe_bytes(bytes) != source.expected) {
                throw release::document_differs(source.signed_name);
            }
            return store_and_hand_over(file, bytes, accept);
        } catch (const net::NetError& error) {
            // Longer than signed: it cannot be the signed picture.
            failure = error.reason() == net::NetError::Reason::too_large
                          ? std::make_exception_ptr(release::document_differs(source.signed_name))
                          : std::current_exception();
        } catch (const release::ReleaseError&) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return false;
}

bool load_site(const PictureSource& source, const PictureLoad& load, const PictureCheck& accept) {
    if (const auto cached = cached_bytes(load.site_file);
        cached && cached->size() >= load.min_bytes) {
        if (accept(*cached)) {
            return true;
        }
        // Kept, it would stand in for the server's picture at every start
        // without ever being shown.
        drop(load.site_file);
    }
    const std::string bytes = net::request_bytes(source.urls, load.timeout, load.redirects).bytes;
    if (bytes.size() < load.min_bytes) {
        return false;
    }
    return store_and_hand_over(load.site_file, bytes, accept);
}

bool load_elsewhere(const PictureSource& source, const PictureLoad& load,
                    const PictureCheck& accept) {
    const std::string bytes =
        load.fetch(source.url, load.timeout, net::Redirects::keep_https, net::MAX_RESPONSE_BYTES);
    return bytes.size() >= load.min_bytes && accept(bytes);
}

} // namespace

PictureSource picture_source(std::string_view url, const net::UrlList& mirrors,
                             const release::Manifest* manifest, bool checks_signatures) {
    PictureSource source;
    source.url = std::string(text::trim(url));
    if (!net::is_web_address(source.url)) {
        return source;
    }
    if (manifest != nullptr) {
        if (const auto name = release::site_file_name(source.url, mirrors)) {
            if (const release::SignedFile* entry = manifest->find(*name)) {
                source.trust = PictureTrust::signed_file;
                source.signed_name = *name;
                source.expected = *entry;
                source.urls = net::expand_file_urls(*name, {source.url}, mirrors);
                return source;
            }
        }
    }
    if (!checks_signatures && on_site_host(source.url, mirrors)) {
        source.trust = PictureTrust::site;
        source.urls = {source.url};
        return source;
    }
    if (is_https(source.url)) {
        source.trust = PictureTrust::elsewhere;
        source.urls = {source.url};
    }
    return source;
}

fs::path signed_picture_file(const fs::path& cache_folder, const release::SignedFile& expected) {
    return cache_folder / platform::path_from_utf8(SIGNED_PICTURES_FOLDER) /
           platform::path_from_utf8(expected.sha256);
}

std::string fetch_picture_bytes(const std::string& url, double timeout, net::Redirects redirects,
                                std::uint64_t max_bytes) {
    return net::request_bytes({url}, timeout, redirects, max_bytes).bytes;
}

bool load_picture(const PictureSource& source, const PictureLoad& load,
                  const PictureCheck& accept) {
    switch (source.trust) {
    case PictureTrust::signed_file:
        return load_signed(source, load, accept);
    case PictureTrust::site:
        return load_site(source, load, accept);
    case PictureTrust::elsewhere:
        return load_elsewhere(source, load, accept);
    case PictureTrust::refused:
        break;
    }
    return false;
}

} // namespace brenmoor::launcher
