// publish: one run, its log printed as it comes, the changed configuration saved.
#include "server/commands.h"

namespace brenmoor::publish_tool {

int run_publish(const Options& options, Context& context) {
    const std::filesystem::path file = config_path(options);
    const unsigned jobs = hash_jobs(options);
    publisher::ServerConfig config = load_server_config(file);
    publisher::publish(config, print_lines(context.out), publish_options(jobs));
    save_server_config(file, config);
    context.out << "Saved lastPublished and launcherUpdate in " << shown(file) << "\n";
    return EXIT_OK;
}

} // namespace brenmoor::publish_tool
