// request_range: part of a resource and its whole size, for comparing large
// published files without downloading them.
#include "shared/net/net.h"
#include "shared/net/transfer.h"

namespace brenmoor::net {
namespace {

// Thrown from the body sink once every wanted byte is in: ends the transfer
// of a server that sends more than was asked for.
struct EnoughBytes {};

} // namespace

RangeResponse request_range(const std::string& url, std::uint64_t first, std::uint64_t length,
                            double timeout) {
    detail::Transfer transfer(url, timeout);
    if (length > 0) {
        transfer.set_range(first, first + length - 1);
    }
    const std::uint64_t wanted_end = first + length;
    RangeResponse response;
    std::uint64_t offset = 0; // of the next piece within the whole resource
    std::optional<std::uint64_t> total;
    bool started = false;
    const auto keep = [&](std::string_view piece) {
        if (!started) {
            started = true;
            if (const auto& range = transfer.content_range()) {
                offset = range->first;
                total = range->complete;
            } else if (const std::uint64_t announced = transfer.announced_length(); announced > 0) {
                total = announced; // the whole body, from its first byte
            }
        }
        const std::uint64_t piece_end = offset + piece.size();
        if (piece_end > first && offset < wanted_end) {
            const std::uint64_t from = std::max(offset, first) - offset;
            const std::uint64_t to = std::min(piece_end, wanted_end) - offset;
            response.bytes.append(piece.substr(from, to - from));
        }
        offset = piece_end;
        if (total && offset >= wanted_end) {
            throw EnoughBytes{};
        }
    };
    try {
        transfer.run(keep);
    } catch (const EnoughBytes&) {
    }
    response.total = total.value_or(offset); // no size given: the body's end
    return response;
}

} // namespace brenmoor::net
