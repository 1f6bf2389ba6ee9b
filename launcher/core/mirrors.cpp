/*
 * Builds the ordered list of roots the launcher fetches from, and the document addresses under
 * them. _mirrors reads the configuration's text `mirrors`, puts its base address first unless
 * already listed and the built-in default last unless already listed; config_urls, md5_urls and
 * manifest_urls then join each root with each path of their document.
 */
#include "launcher/core/mirrors.h"

#include "shared/release/release.h"

#include <algorithm>

namespace brenmoor::launcher {

namespace {

bool contains(const net::UrlList& list, std::string_view url) {
    return std::find(list.begin(), list.end(), url) != list.end();
}

template <std::size_t N>
net::UrlList document_urls(const net::UrlList& mirrors,
                           const std::array<std::string_view, N>& paths) {
    net::UrlList urls;
    // Addresses come out mirror by mirror: every path under the first root before any under the
    // second.
    for (const auto& mirror : mirrors) {
        std::string root = mirror;
        while (!root.empty() && root.back() == '/') {
            root.pop_back();
        }
        for (const auto path : paths) {
            urls.push_back(root + std::string(path));
        }
    }
    return urls;
}

} // namespace

net::UrlList _mirrors(const defaults::LauncherConfig& config) {
    net::UrlList list;
    if (const auto found = config.find("mirrors"); found != config.end() && found->is_array()) {
        for (const auto& entry : *found) {
            if (entry.is_string()) {
                list.push_back(entry.get<std::string>());
            }
        }
    }
    std::string base;
    if (const auto found = config.find("baseUrl"); found != config.end() && found->is_string()) {
        base = found->get<std::string>();
    }
    if (base.empty()) {
        base = std::string(defaults::DEFAULT_BASE_URL);
    }
    // When the base address is already listed it keeps its place rather than moving to the front.
    if (!contains(list, base)) {
        list.insert(list.begin(), base);
    }
    // The default goes last only when absent anywhere in the list, so it is never tried twice.
    if (!contains(list, defaults::DEFAULT_BASE_URL)) {
        list.emplace_back(defaults::DEFAULT_BASE_URL);
    }
    return list;
}

net::UrlList config_urls(const net::UrlList& mirrors) {
    return document_urls(mirrors, defaults::CONFIG_URL_PATHS);
}

net::UrlList md5_urls(const net::UrlList& mirrors) {
    return document_urls(mirrors, defaults::MD5_URL_PATHS);
}

net::UrlList manifest_urls(const net::UrlList& mirrors) {
    return document_urls(mirrors, release::MANIFEST_URL_PATHS);
}

} // namespace brenmoor::launcher
