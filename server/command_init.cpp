// init: write the built-in configuration for the operator to edit.
#include "server/commands.h"

namespace brenmoor::publish_tool {

int run_init(const Options& options, Context& context) {
    const std::filesystem::path file = config_path(options);
    std::error_code error;
    if (std::filesystem::exists(file, error)) {
        context.out << shown(file) << " already exists; left unchanged\n";
        return EXIT_OK;
    }
    save_server_config(file, publisher::default_server_config());
    context.out << "Wrote " << shown(file) << "\n";
    return EXIT_OK;
}

} // namespace brenmoor::publish_tool
