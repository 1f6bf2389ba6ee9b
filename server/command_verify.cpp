// verify: what a launcher would find if it fetched everything now.
#include "server/commands.h"

namespace brenmoor::publish_tool {

// The check receives the signer's public key only when a release signer is configured, and
// signed_elsewhere marks a host that holds only the freshness key. Any problem throws a count,
// such as "2 problems found in …". Otherwise it prints how many md5.txt files matched.
int run_verify(const Options& options, Context& context) {
    const unsigned jobs = hash_jobs(options);
    const publisher::ServerConfig config = load_server_config(config_path(options));
    const std::filesystem::path folder = publisher::public_dir(config);
    publisher::ReleaseCheck release;
    if (const auto signer = publisher::release_signer(config)) {
        release.key = signer->key.public_key();
    }
    release.signed_elsewhere = publisher::freshness_only(config);
    const publisher::VerifyReport report =
        publisher::verify_public_folder(folder, print_lines(context.out), jobs, release);
    if (!report.ok()) {
        const std::size_t count = report.problems.size();
        throw ToolError(std::to_string(count) + (count == 1 ? " problem" : " problems") +
                        " found in " + shown(folder));
    }
    context.out << "All " << report.files_checked << " files listed in md5.txt match in "
                << shown(folder) << "\n";
    return EXIT_OK;
}

} // namespace brenmoor::publish_tool
