// Dispatch, help texts and error reporting of brenmoor-publish.
#include "server/tool.h"

#include "server/commands.h"
#include "shared/paths.h"
#include "shared/version.h"

#include <algorithm>

namespace brenmoor::publish_tool {
namespace {

constexpr std::string_view PROGRAM = "brenmoor-publish";

// Every command accepts these two without listing them in its table entry, because all_options
// appends both to each command's own options; run depends on HELP_OPTION being present when it
// asks the parsed options for "--help".
const OptionSpec CONFIG_OPTION = {"--config", "FILE", "the server configuration"};
const OptionSpec HELP_OPTION = {"--help", "", "show this help"};

// One row of the command table. run matches args[0] exactly against name; summary fills one line
// of usage(), description and options fill command_help, and run receives the parsed options and
// returns the process's exit status.
struct Command {
    std::string_view name;
    std::string_view summary;
    std::string_view description;
    std::vector<OptionSpec> options; // besides --config and --help
    int (*run)(const Options&, Context&);
};

// Built on the first call and returned by reference to one function-local static. Because of that,
// the begin() and end() that run takes from two separate commands() calls belong to the same
// vector. The table's order is the order in which usage() lists the commands.
const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"init",
         "write the built-in configuration unless the file exists",
         "Writes the built-in server configuration to the configuration file, unless\n"
         "that file already exists. Edit it afterwards: publicFolder, baseUrl, files ...",
         {},
         run_init},
        {"scan",
         "list the public folder's archives the configuration does not name",
         "Lists the .zip and .exe files in the public folder that the configuration's\n"
         "files list does not name yet, with the destination guessed from each name.\n"
         "With --write, adds them to the configuration file.",
         {{"--write", "", "store the extended files list in the configuration"}},
         run_scan},
        {"check",
         "look for what would break players' launchers, writing nothing",
         "Reads the configuration and the public folder and prints one line per finding,\n"
         "each an error or a warning: archives that are missing, not ZIP archives or\n"
         "hold names the launcher refuses to unpack; Data patches that dataKeepFiles\n"
         "does not keep; files entries of the wrong shape; a launcher that is not a\n"
         "Windows program or not announced as newer; addresses, colours, news and\n"
         "realm check values. Exits with status 1 when anything is an error.",
         {{"--mirrors", "", "also compare each mirror's documents and files with the folder"},
          {"--json", "", "print the findings as JSON for scripts"}},
         run_check},
        {"publish",
         "check, hash the archives and write launcher.json and md5.txt",
         "Runs the checks of the check command first and refuses to publish when any\n"
         "is an error. Then hashes the listed archives, copies the launcher executable,\n"
         "logo, banner and site icon, and writes md5.txt and launcher.json into the\n"
         "public folder and its launcher/ sub-folder. With a signingKey in the\n"
         "configuration it also writes the signed release (release.json and\n"
         "release.json.sig) there, and with a freshnessKey its freshness note\n"
         "(freshness.json and freshness.json.sig). Saves launcherUpdate and\n"
         "lastPublished back into the configuration. With only a freshnessKey (the\n"
         "release key kept on a signing machine) it writes no files: it renews the\n"
         "freshness of the signed release published here and fails, naming them, when\n"
         "the public folder holds changes that release does not cover.",
         {JOBS_OPTION,
          {"--dry-run", "", "write nothing; show what would change for players"},
          {"--force", "", "publish even when the checks find errors"}},
         run_publish},
        {"watch",
         "publish now and again every autoRefreshMinutes",
         "Publishes now, then again every autoRefreshMinutes while autoRefresh is true,\n"
         "re-reading the configuration before each run. Each run checks first, as\n"
         "publish does; on an error it publishes nothing and the release published\n"
         "before stays. With a signingKey it also signs the release again well before\n"
         "its signature expires (at half its lifetime), also when autoRefresh is off.\n"
         "With only a freshnessKey every run renews the freshness of the signed release\n"
         "instead (also at half the note's lifetime), and never signs changed files.\n"
         "SIGINT or SIGTERM end it between runs. Suited to a systemd service.",
         {JOBS_OPTION},
         run_watch},
        {"serve",
         "serve the public folder over HTTP for a preview",
         "Serves the public folder over HTTP (GET and HEAD, byte ranges, no listings)\n"
         "to preview a site before it goes live. Not a production web server.",
         {{"--port", "N", "port to listen on (default 8080; 0 picks a free one)"},
          {"--bind", "ADDR", "address to listen on (default 127.0.0.1)"}},
         run_serve},
        {"verify",
         "check the published files against md5.txt",
         "Re-reads the published md5.txt and launcher.json, re-hashes every listed file\n"
         "and reports missing files, size or MD5 mismatches and unreadable documents.\n"
         "With a signingKey it also checks the signed release: its signature, its\n"
         "expiry, its freshness note and the size and SHA-256 of every file (with only\n"
         "a freshnessKey, all of it but the release's signature). Exits with status 1\n"
         "when anything is wrong.",
         {JOBS_OPTION},
         run_verify},
        {"keygen",
         "make an Ed25519 key pair for signing releases",
         "Makes a new Ed25519 key pair for signing releases. The private key is written\n"
         "in PEM form to FILE (default: signing-key.pem beside the configuration),\n"
         "readable by its owner only; the public key (base64) is printed and written to\n"
         "FILE.pub. Never replaces an existing file. Name the private key in the\n"
         "configuration's signingKey, and build launchers that trust the public key.\n"
         "With --freshness it makes the web host's online key instead (default:\n"
         "freshness-key.pem), which only renews the freshness of signed releases: name\n"
         "it in the host's freshnessKey and its public key in the signing machine's\n"
         "freshnessKeys; never build it into a launcher.",
         {{"--out", "FILE", "where to write the private key"},
          {"--freshness", "", "make the online key that renews freshness"}},
         run_keygen},
    };
    return table;
}

std::string usage() {
    std::string text = "usage: " + std::string(PROGRAM) +
                       " COMMAND [OPTIONS]\n\n"
                       "The operator's publishing tool for the Brenmoor-Vantor launcher.\n\n"
                       "Commands:\n";
    // Each command gets one line of the form two spaces, name, summary, for example "  serve
    // serve the public folder over HTTP for a preview".
    for (const Command& command : commands()) {
        std::string name(command.name);
        // Pads the name to ten columns so the summaries line up. resize also cuts a longer name,
        // so a command name longer than ten characters would lose its tail here.
        name.resize(10, ' ');
        text += "  " + name + std::string(command.summary) + "\n";
    }
    // The default configuration path goes into the text each time usage() runs.
    text += "\nEvery command takes --config FILE (default: " + shown(paths::server_config_path()) +
            ") and --help.\n" + std::string(PROGRAM) + " --version prints the version.\n";
    return text;
}

std::vector<OptionSpec> all_options(const Command& command) {
    // Starts from a copy of the command's own options and adds --config and --help last. The
    // parser therefore knows all of them, and command_help lists the shared two after the
    // command's own options.
    std::vector<OptionSpec> specs = command.options;
    specs.push_back(CONFIG_OPTION);
    specs.push_back(HELP_OPTION);
    return specs;
}

std::string command_help(const Command& command) {
    std::string text = "usage: " + std::string(PROGRAM) + " " + std::string(command.name) +
                       " [OPTIONS]\n\n" + std::string(command.description) + "\n\nOptions:\n";
    // Every option gets one line: its name, then its argument placeholder if it has one, then its
    // help text.
    for (const OptionSpec& option : all_options(command)) {
        std::string left = std::string(option.name);
        if (!option.argument.empty()) {
            left += " " + std::string(option.argument);
        }
        // Widens the left column to at least 16 characters and always to at least two more than
        // its text. "--port N" (8 characters) becomes 16 wide; "--config FILE" (13) needs 15 and
        // still becomes 16; a 15-character entry would become 17, so its help text would still be
        // set off by two spaces.
        left.resize(std::max<std::size_t>(left.size() + 2, 16), ' ');
        text += "  " + left + std::string(option.help) + "\n";
    }
    return text;
}

} // namespace

int run(const std::vector<std::string>& args, Context& context) {
    // With no arguments at all, the overview goes to the error stream and the status is
    // EXIT_USAGE. An explicit help request goes to the normal output with EXIT_OK.
    if (args.empty()) {
        context.err << usage();
        return EXIT_USAGE;
    }
    // These help words and --version are recognised only as the first argument. Since "help" is
    // caught here, a command table entry named "help" would never be reached.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        context.out << usage();
        return EXIT_OK;
    }
    if (args[0] == "--version") {
        context.out << version::version_line(PROGRAM) << "\n";
        return EXIT_OK;
    }
    // The lookup is by exact, case-sensitive name; no abbreviation or prefix of a command name is
    // accepted.
    const auto found =
        std::find_if(commands().begin(), commands().end(),
                     [&](const Command& command) { return command.name == args[0]; });
    if (found == commands().end()) {
        context.err << PROGRAM << ": unknown command \"" << args[0] << "\" (see " << PROGRAM
                    << " --help)\n";
        return EXIT_USAGE;
    }
    const Command& command = *found;
    // The try covers both option parsing and the command's own run, so exceptions thrown while a
    // command works are reported by the same handlers.
    try {
        // Only the arguments after the command name are parsed, against that command's options
        // plus --config and --help.
        const Options options = parse_options(
            std::vector<std::string>(args.begin() + 1, args.end()), all_options(command));
        // This check comes after parsing. If parse_options throws because of another argument, the
        // help is not printed and the usage error is reported instead.
        if (options.has("--help")) {
            context.out << command_help(command);
            return EXIT_OK;
        }
        return command.run(options, context);
    } catch (const UsageError& error) {
        context.err << PROGRAM << " " << command.name << ": " << one_line(error.what()) << " (see "
                    << PROGRAM << " " << command.name << " --help)\n";
        return EXIT_USAGE;
    } catch (const std::exception& error) {
        context.err << PROGRAM << ": error: " << one_line(error.what()) << "\n";
        return EXIT_FAILED;
    }
}

} // namespace brenmoor::publish_tool
