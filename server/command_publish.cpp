// publish: the release gate, then one run of the files as the gate read them,
// with its log printed as it comes and the values it changed saved into the
// configuration as the file now is; or, with --dry-run, a preview of what the
// run would change for players, with nothing written.
#include "server/commands.h"
#include "shared/publish/release_preview.h"

namespace brenmoor::publish_tool {
namespace {

void print_preview(const publisher::ServerConfig& config, const publisher::PublishResult& result,
                   std::ostream& out) {
    out << "\nWhat this release changes for players:\n";
    const publisher::ReleasePreview preview =
        publisher::preview_release(publisher::public_dir(config), result);
    for (const std::string& line : publisher::preview_lines(preview)) {
        out << line << "\n";
    }
    out << "Dry run: nothing was written\n";
}

} // namespace

int run_publish(const Options& options, Context& context) {
    const std::filesystem::path file = config_path(options);
    const unsigned jobs = hash_jobs(options);
    const bool dry_run = options.has("--dry-run");
    const bool force = options.has("--force");
    const publisher::ServerConfig loaded = load_server_config(file);
    publisher::ServerConfig config = loaded;

    if (publisher::freshness_only(config)) {
        // Only the online key here: the files stay as the release key
        // signed them, and the run renews their freshness.
        publisher::PublishOptions run_options = publish_options(jobs, context);
        run_options.dry_run = dry_run;
        if (const auto unsigned_changes = renew_signed_release(config, run_options, context.out)) {
            throw ToolError(*unsigned_changes);
        }
        return EXIT_OK;
    }

    const publisher::CheckedRelease checked = run_release_checks(config, context);
    // Not even --force publishes half an upload.
    const bool being_written = still_being_written(checked);
    if (being_written && !dry_run) {
        throw ToolError("Not publishing: a file is still being written (see above); the release "
                        "published before stays in force. Publish again once the upload is "
                        "complete");
    }
    const std::size_t errors = error_count(checked);
    if (errors > 0 && !force && !dry_run) {
        throw ToolError("Not publishing: " + errors_text(errors) +
                        " found (see above); --force publishes anyway");
    }
    if (errors > 0 && force) {
        context.out << (dry_run ? "Previewing" : "Publishing") << " despite " << errors_text(errors)
                    << " (--force)" << std::endl;
    }

    publisher::PublishOptions run_options = publish_options(jobs, context);
    run_options.dry_run = dry_run;
    run_options.checked = checked.files;
    const publisher::PublishResult result =
        publisher::publish(config, print_lines(context.out), run_options);
    if (dry_run) {
        print_preview(config, result, context.out);
        if (errors > 0 && (!force || being_written)) {
            throw ToolError("publish would refuse this release: " + errors_text(errors) +
                            " found (see above)");
        }
        return EXIT_OK;
    }
    save_changed_values(file, loaded, config, PUBLISHED_VALUES);
    context.out << "Saved lastPublished and launcherUpdate in " << shown(file) << "\n";
    return EXIT_OK;
}

} // namespace brenmoor::publish_tool
