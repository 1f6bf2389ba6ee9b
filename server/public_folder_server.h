#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A small static file server over the public folder, for previewing a site
// before it goes live: GET and HEAD, Content-Length, single byte ranges,
// content types by extension, no listings, nothing outside the folder.
namespace brenmoor::publish_tool {

// The file that a decoded request path names inside `root` (a canonical
// folder), or nothing. Path components may not be ".", "..", rooted, or hold
// a backslash or NUL; links are resolved and the result must still lie
// inside `root`. A folder stands for its index.html.
std::optional<std::filesystem::path> resolve_request_path(const std::filesystem::path& root,
                                                          std::string_view decoded_path);

// The Content-Type for a file, by its extension.
std::string content_type_for(const std::filesystem::path& file);

class PublicFolderServer {
public:
    // Receives one line per answered request, on the server's threads.
    using RequestLog = std::function<void(const std::string& line)>;

    // Throws std::runtime_error when the folder does not exist.
    explicit PublicFolderServer(const std::filesystem::path& folder, RequestLog log = {});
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
