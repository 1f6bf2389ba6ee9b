#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A small static file server over the public folder, for previewing a site
// before it goes live: GET and HEAD, Content-Length, single byte ranges,
// content types by extension, no listings, nothing outside the folder,
// nothing hidden and no half-written file.
namespace brenmoor::publish_tool {

// The file that a decoded request path names inside `root` (a canonical
// folder), or nothing. Path components may not be rooted or hold a
// backslash or NUL, and none may be hidden: a name starting with "." (so
// also "." and ".."), or a temporary file that the publisher writes beside
// its target before renaming it ("md5.txt.tmp-1234-0",
// "logo.png.part-5678-1"). Links are resolved and the
// result must still lie inside `root` and name nothing hidden. A folder
// stands for its index.html.
std::optional<std::filesystem::path> resolve_request_path(const std::filesystem::path& root,
                                                          std::string_view decoded_path);

// The Content-Type for a file, by its extension.
std::string content_type_for(const std::filesystem::path& file);

// The text with every control character (below 0x20, and 0x7F) written as
// "\xHH", so a request path cannot forge or garble lines of the log.
std::string escape_for_log(std::string_view text);

// What one client may cost the server.
struct ServerLimits {
    // The longest wait for the next bytes of a request, or for the client to
    // take the next bytes of an answer; a client silent for longer is dropped.
    std::chrono::milliseconds read_timeout{5000};
    std::chrono::milliseconds write_timeout{5000};
    // The whole request line and headers must arrive within this, however
    // steadily they trickle; the answer then has this long again plus the
    // time its bytes take at `min_send_rate`, so a client that reads a byte
    // now and then is dropped as well, and a large download is not.
    std::chrono::milliseconds request_deadline{10'000};
    std::uint64_t min_send_rate = 8 * 1024; // bytes a second
    // Connections served at once. Further clients wait in the system's
    // backlog until one ends, so no number of clients costs more threads or
    // memory than this.
    std::size_t max_connections = 32;
    // Connections served at once for one client address; a further one is
    // answered 503 at once, so a single client cannot take every worker.
    std::size_t max_per_client = 8;
};

class PublicFolderServer {
public:
    // Receives one line per answered request, on the server's threads.
    using RequestLog = std::function<void(const std::string& line)>;

    // Throws std::runtime_error when the folder does not exist.
    explicit PublicFolderServer(const std::filesystem::path& folder, RequestLog log = {},
                                ServerLimits limits = {});
    ~PublicFolderServer();
    PublicFolderServer(const PublicFolderServer&) = delete;
    PublicFolderServer& operator=(const PublicFolderServer&) = delete;

    // Listens on the address and serves on threads of its own; returns the
    // port, chosen by the system when `port` is 0. Throws std::runtime_error
    // when the address cannot be bound.
    int start(const std::string& address, int port);

    // Stops listening and waits for the server's threads. Idempotent.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace brenmoor::publish_tool
