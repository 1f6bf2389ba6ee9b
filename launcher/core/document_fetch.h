#pragma once

#include "shared/net/net.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

// The start-up worker's two document fetches: launcher.json and md5.txt at
// the same time, each on its own thread, each waited for with a time limit.
namespace brenmoor::launcher {

struct FetchedDocuments {
    std::optional<std::string> config; // launcher.json's text
    std::optional<std::string> md5;    // md5.txt's text
};

// Fetches one document's text from an address list or throws.
using TextFetcher = std::function<std::string(const net::UrlList&)>;

// Each address of a document fetch gets this long (seconds): the site has to
// answer quickly for the start to feel quick.
inline constexpr double DOCUMENT_REQUEST_TIMEOUT = 4.0;

// The fetcher the launcher uses: request_text with DOCUMENT_REQUEST_TIMEOUT
// per address.
std::string fetch_text(const net::UrlList& urls);

// Starts both fetches, waits for the configuration for at most `wait_each`,
// then for the hash list for at most `wait_each` more, and reads both results
// once. A failed fetch or an empty body gives nothing. A fetch still running
// then finishes on its own into a slot it shares with no one any more, and its
// result is dropped.
FetchedDocuments fetch_documents(const net::UrlList& config_urls, const net::UrlList& md5_urls,
                                 std::chrono::milliseconds wait_each,
                                 const TextFetcher& fetcher = fetch_text);

} // namespace brenmoor::launcher
