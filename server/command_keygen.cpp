// keygen: a new Ed25519 key pair for signing releases, or for renewing their
// freshness on the web host.
#include "server/commands.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"

#include <system_error>

namespace brenmoor::publish_tool {
namespace {

// Beside the configuration that will name it, unless --out says otherwise.
constexpr const char* DEFAULT_KEY_FILE = "signing-key.pem";
constexpr const char* DEFAULT_FRESHNESS_KEY_FILE = "freshness-key.pem";

// Appends ".pub" to the whole path rather than replacing the extension, so "signing-key.pem" pairs
// with "signing-key.pem.pub".
std::filesystem::path public_key_file(const std::filesystem::path& private_file) {
    std::filesystem::path file = private_file;
    file += ".pub";
    return file;
}

// symlink_status does not follow links, so a dangling link or any other entry at the path counts
// as taken. Any query failure other than a missing path reports type none, which is refused too.
void refuse_existing(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::symlink_status(file, error).type() !=
        std::filesystem::file_type::not_found) {
        throw ToolError(shown(file) +
                        " already exists; keygen never replaces a key (choose another --out)");
    }
}

} // namespace

// Both files are checked before a key is generated, so a refusal writes nothing. Without --out the
// key goes beside the configuration file. For example, a configuration in /srv/x with --freshness
// gives /srv/x/freshness-key.pem and /srv/x/freshness-key.pem.pub.
int run_keygen(const Options& options, Context& context) {
    const bool freshness = options.has("--freshness");
    const std::filesystem::path private_file =
        options.value("--out") ? platform::path_from_utf8(*options.value("--out"))
                               : config_path(options).parent_path() /
                                     (freshness ? DEFAULT_FRESHNESS_KEY_FILE : DEFAULT_KEY_FILE);
    const std::filesystem::path public_file = public_key_file(private_file);
    refuse_existing(private_file);
    refuse_existing(public_file);

    const release::SigningKey key = release::SigningKey::generate();
    const std::string public_key = key.public_key().base64();
    // A file_exists error here means the private file appeared after the check above. Calling
    // refuse_existing again turns that into the same message as the early refusal, and any other
    // write failure becomes a ToolError.
    try {
        key.save_private(private_file);
    } catch (const std::system_error& error) {
        if (error.code() == std::errc::file_exists) {
            refuse_existing(private_file); // appeared meanwhile: say so plainly
        }
        throw ToolError(std::string("Cannot write the private key: ") + error.what());
    }
    // The public file holds the base64 key and a newline, the same text printed below for pasting
    // into a configuration or build.
    platform::write_file_atomically(public_file, public_key + "\n");

    context.out << "Wrote the private key to " << shown(private_file)
                << " (readable by you only).\n";
    // The freshness branch returns early, so its instructions name only the two freshness fields
    // and never the launcher's trusted keys.
    if (freshness) {
        // Never a launcher's trusted key: a launcher would then take whole
        // releases signed by it, which is what keeping it apart prevents.
        context.out << "It only keeps releases signed by the release key current; keep it on\n"
                    << "the web host and never build it into a launcher.\n"
                    << "Wrote the public key to " << shown(public_file) << "\n\n"
                    << "Public key: " << public_key << "\n\n"
                    << "Next:\n"
                    << "  on the web host:         \"" << publisher::FRESHNESS_KEY_KEY
                    << "\": " << documents::Json(shown(private_file)).dump() << "\n"
                    << "  on the signing machine:  \"" << publisher::FRESHNESS_KEYS_KEY << "\": [\""
                    << public_key << "\"]\n";
        return EXIT_OK;
    }
    // For a release key, the private path goes into the server configuration as a JSON-quoted
    // string, and the public key goes into the launcher build's trusted keys.
    context.out << "Keep it secret, and keep a copy offline: whoever holds it can sign releases\n"
                << "that every launcher trusting it installs.\n"
                << "Wrote the public key to " << shown(public_file) << "\n\n"
                << "Public key: " << public_key << "\n\n"
                << "Next:\n"
                << "  in the server configuration: \"" << publisher::SIGNING_KEY_KEY
                << "\": " << documents::Json(shown(private_file)).dump() << "\n"
                << "  to build the launcher:       -DBRENMOOR_TRUSTED_KEYS=" << public_key << "\n";
    return EXIT_OK;
}

} // namespace brenmoor::publish_tool
