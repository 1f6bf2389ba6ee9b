// scan: find the public folder's archives that the configuration does not list.
#include "server/commands.h"

namespace brenmoor::publish_tool {
namespace {

// Returns zero when "files" is missing or is not an array; every scanned entry is then treated as
// new.
std::size_t listed_count(const publisher::ServerConfig& config) {
    const auto files = config.find("files");
    return files != config.end() && files->is_array() ? files->size() : 0;
}

} // namespace

int run_scan(const Options& options, Context& context) {
    const std::filesystem::path file = config_path(options);
    const publisher::ServerConfig loaded = load_server_config(file);
    publisher::ServerConfig config = loaded;
    const std::filesystem::path folder = publisher::public_dir(config);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        throw ToolError("Public folder does not exist: " + shown(folder));
    }

    const std::size_t listed = listed_count(config);
    // The loop treats the first `listed` entries of the scan result as the ones already configured
    // and copies them through unchanged. Only the entries after them count as found.
    documents::Json files = publisher::scan_public_zips(config);
    documents::Json stored = documents::Json::array();
    std::size_t found = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i < listed) {
            stored.push_back(files[i]);
            continue;
        }
        ++found;
        const documents::Json& entry = files[i];
        const std::string name = entry["archive"].get<std::string>();
        // Storing a name publish refuses would stop every later run, so such
        // files are shown but never written into the configuration.
        if (const auto problem = publisher::archive_name_problem(name)) {
            context.out << "Cannot list " << name << ": the name " << *problem << "\n";
            continue;
        }
        context.out << "New: " << name << " -> " << entry["destination"].get<std::string>()
                    << (entry["hashCheck"].get<bool>() ? "" : " (no hash check)") << "\n";
        stored.push_back(entry);
    }
    // found also counts archives rejected for their names. A folder whose only new archives have
    // bad names therefore prints those rejections instead of this message.
    if (found == 0) {
        context.out << "No unlisted archives in " << shown(folder) << "\n";
        return EXIT_OK;
    }
    // Rejected names are left out of added. For example, 3 listed and 2 new with one bad name
    // gives stored a size of 4 and added a value of 1.
    const std::size_t added = stored.size() - listed;
    if (!options.has("--write")) {
        if (added > 0) {
            context.out << "Run with --write to add " << added << " to " << shown(file) << "\n";
        }
        return EXIT_OK;
    }
    // Only the /files value is saved back, and only when something was added. When found is
    // nonzero but added is 0, the file stays untouched and "Added 0" is still printed.
    if (added > 0) {
        config["files"] = std::move(stored);
        constexpr std::array<std::string_view, 1> SCANNED = {"/files"};
        save_changed_values(file, loaded, config, SCANNED);
    }
    context.out << "Added " << added << " to " << shown(file) << "\n";
    return EXIT_OK;
}

} // namespace brenmoor::publish_tool
