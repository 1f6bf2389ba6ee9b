// serve: preview the public folder over HTTP until interrupted.
#include "server/commands.h"
#include "server/public_folder_server.h"

#include <mutex>

namespace brenmoor::publish_tool {

// The port must lie between 0 and 65535 and defaults to 8080; the address defaults to loopback.
// The startup message prints the port that start returned rather than the one requested.
int run_serve(const Options& options, Context& context) {
    const int port = static_cast<int>(options.integer("--port", 0, 65535, 8080));
    const std::string address = options.value("--bind").value_or("127.0.0.1");
    const publisher::ServerConfig config = load_server_config(config_path(options));
    const std::filesystem::path folder = publisher::public_dir(config);

    // One mutex orders the server's per-line log callback against the startup message, so their
    // lines do not interleave.
    std::mutex output;
    PublicFolderServer server(folder, [&](const std::string& line) {
        const std::lock_guard lock(output);
        context.out << line << std::endl;
    });
    context.catch_stop_signals();
    int bound = 0;
    try {
        bound = server.start(address, port);
    } catch (const std::runtime_error& error) {
        throw ToolError(error.what());
    }
    {
        const std::lock_guard lock(output);
        context.out << "Serving " << shown(folder) << " at http://" << address << ":" << bound
                    << "/ (Ctrl+C to stop)" << std::endl;
    }
    // Polls the stop flag every 250 ms. server.stop() runs only after a stop signal; a failure in
    // start has already surfaced as a ToolError before this loop.
    while (!context.stop_requested()) {
        context.wait(std::chrono::milliseconds(250));
    }
    server.stop();
    context.out << "Stopped" << std::endl;
    return EXIT_OK;
}

} // namespace brenmoor::publish_tool
