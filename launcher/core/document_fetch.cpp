#include "launcher/core/document_fetch.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace brenmoor::launcher {

namespace {

// One fetch's result. Owned jointly by the worker and the fetch thread, so a
// fetch that outlives the worker's wait still writes into live memory.
struct Slot {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::optional<std::string> text;
};

std::shared_ptr<Slot> start_fetch(net::UrlList urls, const TextFetcher& fetcher) {
    auto slot = std::make_shared<Slot>();
    std::thread([slot, urls = std::move(urls), fetcher] {
        std::optional<std::string> text;
        try {
            text = fetcher(urls);
        } catch (...) {
            // Best effort: the cached or built-in document stays in force.
        }
        const std::lock_guard lock(slot->mutex);
        slot->text = std::move(text);
        slot->done = true;
        slot->finished.notify_all();
    }).detach();
    return slot;
}

std::optional<std::string> wait_for(Slot& slot, std::chrono::milliseconds limit) {
    std::unique_lock lock(slot.mutex);
    slot.finished.wait_for(lock, limit, [&] { return slot.done; });
    if (!slot.done || !slot.text || slot.text->empty()) {
        return std::nullopt; // an empty body counts as no answer
    }
    return slot.text;
}

} // namespace

std::string fetch_text(const net::UrlList& urls) {
    return net::request_text(urls, DOCUMENT_REQUEST_TIMEOUT).text;
}

FetchedDocuments fetch_documents(const net::UrlList& config_urls, const net::UrlList& md5_urls,
                                 std::chrono::milliseconds wait_each, const TextFetcher& fetcher) {
    const auto config_slot = start_fetch(config_urls, fetcher);
    const auto md5_slot = start_fetch(md5_urls, fetcher);
    FetchedDocuments documents;
    documents.config = wait_for(*config_slot, wait_each);
    documents.md5 = wait_for(*md5_slot, wait_each);
    return documents;
}

} // namespace brenmoor::launcher
