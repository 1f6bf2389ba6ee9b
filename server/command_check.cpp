// check: the release gate on its own, one line per finding, nothing written.
#include "server/commands.h"
#include "shared/publish/mirror_check.h"
#include "shared/publish/release_checks.h"

namespace brenmoor::publish_tool {

// Gathers the release-check findings and, with --mirrors, the mirror findings, then prints them
// either as indented JSON or one line each followed by a summary. The exit status fails only when
// at least one finding has error severity, so warnings alone still exit OK.
int run_check(const Options& options, Context& context) {
    const publisher::ServerConfig config = load_server_config(config_path(options));
    std::vector<publisher::Finding> findings =
        publisher::check_release(config, check_options(context));
    // Mirror findings are appended after the release findings, so they are printed last.
    if (options.has("--mirrors")) {
        for (publisher::Finding& finding : publisher::check_mirrors(config)) {
            findings.push_back(std::move(finding));
        }
    }
    if (options.has("--json")) {
        context.out << publisher::findings_json(findings).dump(2) << "\n";
    } else {
        print_findings(findings, context.out);
        context.out << findings_summary(findings) << " in " << shown(publisher::public_dir(config))
                    << (options.has("--mirrors") ? " and its mirrors" : "") << "\n";
    }
    return publisher::count_of(findings, publisher::Severity::error) == 0 ? EXIT_OK : EXIT_FAILED;
}

} // namespace brenmoor::publish_tool
