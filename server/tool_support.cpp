/*
 * Turns each sub-command's raw arguments into Options checked against that command's OptionSpec
 * list, reads and writes the server configuration file, and wraps the publisher library's calls
 * with the Context's clock and output streams. parse_options fills the `values` map and the
 * `flags` set, which has, value and integer then query. load_server_config lays the file's JSON
 * object over the built-in configuration. save_changed_values reads the file again and writes back
 * only the owned pointers that a command changed. Every failure is thrown as a UsageError or a
 * ToolError carrying one operator-facing message.
 */
#include "server/tool_support.h"

#include "shared/documents.h"
#include "shared/paths.h"
#include "shared/platform/encoding.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <ostream>

namespace brenmoor::publish_tool {
namespace {

// Exact, linear match on the full name including its leading "--". The pointer points into
// `specs`, so it is valid only while that vector lives; null means the command has no such option.
const OptionSpec* find_spec(const std::vector<OptionSpec>& specs, std::string_view name) {
    for (const OptionSpec& option : specs) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// nlohmann's messages open with "[json.exception.parse_error.101] "; the
// operator needs only the part after it.
std::string without_exception_tag(std::string message) {
    if (message.starts_with("[json.exception.")) {
        if (const auto end = message.find("] "); end != std::string::npos) {
            message.erase(0, end + 2);
        }
    }
    return message;
}

// Every count except exactly one takes a plural: 0 gives "0 errors", 1 gives "1 error" and 3 gives
// "3 errors".
std::string counted(std::size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The file's own JSON object, without the built-in values. Throws ToolError
// when the file is missing or not a readable JSON object.
documents::Json read_config_file(const std::filesystem::path& file) {
    // The error_code overload does not throw. A failed existence check returns false, so a path
    // that cannot be examined is reported as having no configuration.
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        throw ToolError("No server configuration at " + shown(file) +
                        "; create one with: brenmoor-publish init --config " + shown(file));
    }
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that failed to open leaves failbit set without eofbit, and lands here as unreadable.
    if (!in.good() && !in.eof()) {
        throw ToolError("Cannot read " + shown(file));
    }
    // These three leading bytes are refused with advice on how to resave the file, rather than
    // being handed to the parser.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        throw ToolError(shown(file) +
                        " starts with a byte-order mark; save it as UTF-8 without one");
    }
    documents::Json parsed;
    try {
        parsed = documents::Json::parse(bytes);
    } catch (const documents::Json::exception& failure) {
        throw ToolError("Cannot read " + shown(file) + ": " +
                        without_exception_tag(failure.what()));
    }
    // Valid JSON that is an array, a string or a number is refused too, so every caller gets an
    // object back.
    if (!parsed.is_object()) {
        throw ToolError(shown(file) + " does not hold a JSON object");
    }
    return parsed;
}

} // namespace

// Takes a value, shown as N in the help text; hash_jobs looks it up by this name.
const OptionSpec JOBS_OPTION = {"--jobs", "N",
                                "files hashed at the same time (default: one per core)"};

// True for a flag, or for a value option that was given at all, even as "--name=" with an empty
// value.
bool Options::has(std::string_view name) const {
    return flags.contains(name) || values.contains(name);
}

// parse_options overwrites a repeated option, so "--port 1 --port 2" yields "2". A flag has no
// entry in `values` and gives nullopt here.
std::optional<std::string> Options::value(std::string_view name) const {
    const auto found = values.find(name);
    if (found == values.end()) {
        return std::nullopt;
    }
    return found->second;
}

// The fallback is returned without any range check. A given value must be consumed entirely by
// from_chars in base 10, so "12x", " 5" and "+5" are refused, and so is an overflowing number.
// With low 1 and high 16, the text "20" throws: --jobs takes a whole number from 1 to 16, not
// "20".
long Options::integer(std::string_view name, long low, long high, long fallback) const {
    const auto text = value(name);
    if (!text) {
        return fallback;
    }
    long number = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
    if (error != std::errc() || end != text->data() + text->size() || number < low ||
        number > high) {
        throw UsageError(std::string(name) + " takes a whole number from " + std::to_string(low) +
                         " to " + std::to_string(high) + ", not \"" + *text + "\"");
    }
    return number;
}

// No positional arguments exist: anything not starting with "--" is refused. The name ends at the
// first '='. A flag refuses any "=". A value option takes everything after the first '=' (possibly
// empty, and possibly containing more '=') or, failing that, the next argument whatever it is, so
// "--config --force" sets --config to "--force". A later repeat of an option replaces the earlier
// value.
Options parse_options(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) {
            throw UsageError("unexpected argument \"" + arg + "\"");
        }
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const OptionSpec* option = find_spec(specs, name);
        if (option == nullptr) {
            throw UsageError("unknown option " + name);
        }
        if (option->argument.empty()) {
            if (equals != std::string::npos) {
                throw UsageError(name + " takes no value");
            }
            options.flags.insert(name);
            continue;
        }
        if (equals != std::string::npos) {
            options.values[name] = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            options.values[name] = args[++i];
        } else {
            throw UsageError(name + " needs a value (" + std::string(option->argument) + ")");
        }
    }
    return options;
}

std::filesystem::path config_path(const Options& options) {
    if (const auto file = options.value("--config")) {
        // An explicit "--config=" is refused, rather than falling back to the default path.
        if (file->empty()) {
            throw UsageError("--config needs a file name");
        }
        return platform::path_from_utf8(*file);
    }
    return paths::server_config_path();
}

publisher::ServerConfig load_server_config(const std::filesystem::path& file) {
    // The file must exist and hold an object; there is no silent fallback to the defaults alone.
    return documents::deep_merge(publisher::default_server_config(), read_config_file(file));
}

void save_server_config(const std::filesystem::path& file, const publisher::ServerConfig& config) {
    documents::save_json(file, config);
}

void save_changed_values(const std::filesystem::path& file, const publisher::ServerConfig& loaded,
                         const publisher::ServerConfig& changed,
                         std::span<const std::string_view> owned) {
    using Pointer = documents::Json::json_pointer;
    // Read before anything is written: if this throws, the file is left as it was.
    documents::Json current = read_config_file(file);
    for (const std::string_view text : owned) {
        const Pointer pointer{std::string(text)};
        const bool was = loaded.contains(pointer);
        const bool is = changed.contains(pointer);
        // Skipped when the value is absent both before and after, or present in both with equal
        // values. Example: if the command changed only "/lastPublished", the other owned pointers
        // keep whatever the file now holds.
        if (was == is && (!is || loaded.at(pointer) == changed.at(pointer))) {
            continue; // the command left it alone: the file's value stands
        }
        const Pointer parent = pointer.parent_pointer();
        // Removed by the command: erased from the file's object through its parent and last token.
        // If the file no longer holds it, nothing happens.
        if (!is) {
            if (current.contains(pointer)) {
                current.at(parent).erase(pointer.back());
            }
            continue;
        }
        // A parent that exists but is not an object (for example a string) is replaced by an empty
        // object, discarding its value, so that the pointer assignment below can succeed.
        if (!parent.empty() && current.contains(parent) && !current.at(parent).is_object()) {
            current[parent] = documents::Json::object();
        }
        // Assigning through a JSON pointer creates any missing parent objects.
        current[pointer] = changed.at(pointer);
    }
    documents::save_json(file, current);
}

unsigned hash_jobs(const Options& options) {
    constexpr unsigned MAX_JOBS = 16;
    // The per-core default is capped at 16: on a 32-core host the default becomes 16. An explicit
    // "--jobs 0" or "--jobs 17" is a usage error.
    const unsigned fallback = std::min(publisher::default_hash_jobs(), MAX_JOBS);
    return static_cast<unsigned>(options.integer(JOBS_OPTION.name, 1, MAX_JOBS, fallback));
}

publisher::PublishOptions publish_options(unsigned jobs, const Context& context) {
    publisher::PublishOptions options;
    options.hash_jobs = jobs;
    // The context's clock is copied into the library's options, so release dates follow
    // Context::now, which tests can set.
    options.release_clock = context.now;
    return options;
}

publisher::CheckOptions check_options(const Context& context) {
    return publisher::CheckOptions{.clock = context.now};
}

publisher::LogFn print_lines(std::ostream& out) {
    // The stream is captured by reference: the returned function must not outlive `out`. std::endl
    // flushes after every line.
    return [&out](const std::string& line) { out << line << std::endl; };
}

void print_findings(const std::vector<publisher::Finding>& findings, std::ostream& out) {
    for (const publisher::Finding& finding : findings) {
        out << publisher::finding_line(finding) << "\n";
    }
    // A single flush after all the lines, rather than one per finding.
    out.flush();
}

std::string errors_text(std::size_t count) {
    return counted(count, "error");
}

std::string findings_summary(const std::vector<publisher::Finding>& findings) {
    // With any findings present, both counts are always named, even when zero: a single warning
    // gives "0 errors, 1 warning".
    if (findings.empty()) {
        return "No problems";
    }
    return errors_text(publisher::count_of(findings, publisher::Severity::error)) + ", " +
           counted(publisher::count_of(findings, publisher::Severity::warning), "warning");
}

publisher::CheckedRelease run_release_checks(const publisher::ServerConfig& config,
                                             const Context& context) {
    publisher::CheckedRelease checked = publisher::inspect_release(config, check_options(context));
    // The findings are printed before returning, so the operator sees them even when the caller
    // then refuses to publish.
    print_findings(checked.findings, context.out);
    return checked;
}

std::size_t error_count(const publisher::CheckedRelease& checked) {
    return publisher::count_of(checked.findings, publisher::Severity::error);
}

bool still_being_written(const publisher::CheckedRelease& checked) {
    // One finding of this kind is enough, whatever its severity.
    return std::any_of(checked.findings.begin(), checked.findings.end(),
                       [](const publisher::Finding& finding) {
                           return finding.kind == publisher::finding_kind::FILE_BEING_WRITTEN;
                       });
}

std::optional<std::string> renew_signed_release(const publisher::ServerConfig& config,
                                                const publisher::PublishOptions& options,
                                                std::ostream& out) {
    const publisher::FreshnessRenewal renewal =
        publisher::renew_freshness(config, print_lines(out), options);
    const std::size_t count = renewal.unsigned_changes.size();
    // Zero unsigned changes means the public folder matches the signed release, and nothing is
    // returned.
    if (count == 0) {
        return std::nullopt;
    }
    // For example, "2 changes in the public folder not in the signed release (see above); "
    // followed by the NEEDS_RELEASE_KEY text.
    return counted(count, "change") +
           " in the public folder not in the signed release (see above); " +
           std::string(publisher::NEEDS_RELEASE_KEY);
}

std::string one_line(std::string message) {
    // Only '\n' is replaced, so a '\r' stays in the message.
    std::replace(message.begin(), message.end(), '\n', ' ');
    return message;
}

std::string shown(const std::filesystem::path& path) {
    // The path is converted through the platform layer's UTF-8 conversion rather than
    // path::string().
    return platform::path_to_utf8(path);
}

} // namespace brenmoor::publish_tool
