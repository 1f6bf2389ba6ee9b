#pragma once

#include "shared/defaults.h"
#include "shared/net/net.h"

// Where the launcher fetches from: the site and its mirrors in order, and the
// two documents' addresses under them.
namespace brenmoor::launcher {

// The configuration's `mirrors`, with its `baseUrl` (DEFAULT_BASE_URL when
// empty) put first when missing and DEFAULT_BASE_URL appended when missing.
// Membership is exact text: "http://a/" and "http://a" are two entries.
// Entries that are not text are ignored.
net::UrlList _mirrors(const defaults::LauncherConfig& config);

// For each mirror root, stripped of every trailing "/", each of CONFIG_URL_PATHS
// (launcher.json) or MD5_URL_PATHS (md5.txt).
net::UrlList config_urls(const net::UrlList& mirrors);
net::UrlList md5_urls(const net::UrlList& mirrors);
// The same for the signed release manifest (MANIFEST_URL_PATHS).
net::UrlList manifest_urls(const net::UrlList& mirrors);

} // namespace brenmoor::launcher
