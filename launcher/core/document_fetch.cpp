/*
 * Fetches launcher.json and md5.txt side by side. fetch_documents runs each fetch as a
 * BackgroundJob and waits for each in turn. fetch_text races an address list through
 * first_to_answer with request_text, and an empty body counts as a failed fetch.
 */
#include "launcher/core/document_fetch.h"

namespace brenmoor::launcher {

namespace {

std::optional<std::string> non_empty(std::optional<std::string> text) {
    if (!text || text->empty()) {
        return std::nullopt; // an empty body counts as no answer
    }
    return text;
}

} // namespace

std::string fetch_text(const net::UrlList& urls) {
    return first_to_answer<std::string>(
        urls,
        [](const std::string& url) {
            return net::request_text({url}, DOCUMENT_REQUEST_TIMEOUT, net::Redirects::any,
                                     DOCUMENT_ANSWER_DEADLINE)
                .text;
        },
        DOCUMENT_HEAD_START);
}

FetchedDocuments fetch_documents(const net::UrlList& config_urls, const net::UrlList& md5_urls,
                                 std::chrono::milliseconds wait_each, const TextFetcher& fetcher) {
    BackgroundJob<std::string> config([config_urls, fetcher] { return fetcher(config_urls); });
    BackgroundJob<std::string> md5([md5_urls, fetcher] { return fetcher(md5_urls); });
    FetchedDocuments documents;
    // The configuration is waited for first, so by the time the hash list is read its fetch has
    // had up to twice wait_each.
    documents.config = non_empty(config.wait_for(wait_each));
    documents.md5 = non_empty(md5.wait_for(wait_each));
    return documents;
}

} // namespace brenmoor::launcher
