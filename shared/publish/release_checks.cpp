// The release gate's entry point: the findings model, their output forms, and
// the order in which the parts look at a release.
#include "shared/publish/release_checks.h"

#include "shared/platform/encoding.h"
#include "shared/publish/release_checks_parts.h"

#include <algorithm>

namespace brenmoor::publisher {
namespace checks {

void Findings::error(std::string_view kind, std::string message) {
    add(Severity::error, kind, std::move(message));
}

void Findings::warning(std::string_view kind, std::string message) {
    add(Severity::warning, kind, std::move(message));
}

// A finding is dropped only when severity, kind and message all equal an earlier one (the
// defaulted ==); the same message at another severity is kept. The linear search keeps findings in
// the order first met.
void Findings::add(Severity severity, std::string_view kind, std::string message) {
    Finding finding{severity, std::string(kind), std::move(message)};
    if (std::find(_found.begin(), _found.end(), finding) == _found.end()) {
        _found.push_back(std::move(finding));
    }
}

// The stamp is stored before the settle test, so a file reported as still being written is in the
// stamps too. When stamp_of throws, nothing is stored and true lets the check go on to its read,
// which then reports the file.
bool Findings::settled(const std::filesystem::path& file, std::string_view label) {
    FileStamp stamp;
    try {
        stamp = stamp_of(file);
    } catch (const std::filesystem::filesystem_error&) {
        return true;
    }
    _stamps.insert_or_assign(file, stamp);
    // A value here means the file changed too recently to be judged, and the finding gives those
    // seconds.
    if (const auto seconds = seconds_since_change(stamp, _now)) {
        error(finding_kind::FILE_BEING_WRITTEN,
              still_being_written(label, *seconds) +
                  "; publish leaves the release published before in force until it has been "
                  "left alone for a minute");
        return false;
    }
    return true;
}

// A missing key or a non-map yields the one static null value, so lookups can be chained, as in
// member(member(config, "a"), "b"), without checks, and the returned reference never dangles.
const Json& member(const Json& map, std::string_view key) {
    static const Json absent;
    if (!map.is_object()) {
        return absent;
    }
    const auto found = map.find(key);
    return found == map.end() ? absent : *found;
}

std::string text_member(const Json& map, std::string_view key) {
    const Json& value = member(map, key);
    // Numbers, lists and null all give "", the same as an absent key.
    return value.is_string() ? value.get<std::string>() : std::string();
}

std::string shown_value(const Json& value) {
    // For example "x" is shown as x, while 5 stays 5 and a list appears in JSON form.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string entry_label(const Json& entry, std::size_t index) {
    const Json& archive = member(entry, "archive");
    // An empty name falls back to the position, counted from one: index 0 gives "files entry 1".
    if (archive.is_string() && !archive.get_ref<const std::string&>().empty()) {
        return archive.get<std::string>();
    }
    return "files entry " + std::to_string(index + 1);
}

} // namespace checks

namespace {

// The launcher configuration that publish would write, or the configuration
// itself (and a finding) when publish would refuse to build one: the other
// checks still run, on the operator's own values.
LauncherConfig payload_or_config(const ServerConfig& config, checks::Findings& found) {
    // A PublishError message is publish's own refusal and is shown as it stands; any other
    // exception gets a prefix. Either way the configuration is returned so that the later checks
    // still run.
    try {
        return launcher_payload(config, {});
    } catch (const PublishError& error) {
        found.error(finding_kind::CONFIG_INVALID,
                    std::string(error.what()) + "; publish refuses to run until it is");
    } catch (const std::exception& error) {
        found.error(finding_kind::CONFIG_INVALID,
                    std::string("The configuration cannot be published: ") + error.what());
    }
    return config;
}

} // namespace

std::string_view severity_name(Severity severity) {
    // Any severity other than error is named warning.
    return severity == Severity::error ? "error" : "warning";
}

std::size_t count_of(const std::vector<Finding>& findings, Severity severity) {
    return static_cast<std::size_t>(
        std::count_if(findings.begin(), findings.end(),
                      [severity](const Finding& finding) { return finding.severity == severity; }));
}

std::string finding_line(const Finding& finding) {
    return std::string(severity_name(finding.severity)) + ": " + finding.message;
}

Json findings_json(const std::vector<Finding>& findings) {
    Json list = Json::array();
    for (const Finding& finding : findings) {
        list.push_back({{"severity", severity_name(finding.severity)},
                        {"kind", finding.kind},
                        {"message", finding.message}});
    }
    return Json{{"errors", count_of(findings, Severity::error)},
                {"warnings", count_of(findings, Severity::warning)},
                {"findings", std::move(list)}};
}

CheckedRelease inspect_release(const ServerConfig& config, const CheckOptions& options) {
    // The clock is read once, so every settle test in this run measures against the same moment.
    checks::Findings found(options.clock ? options.clock() : release::Clock::now());
    const std::filesystem::path folder = public_dir(config);
    std::error_code error;
    // The error_code form does not throw: a folder whose status cannot be read counts as missing.
    const bool folder_exists = std::filesystem::is_directory(folder, error);
    if (!folder_exists) {
        found.error(finding_kind::PUBLIC_FOLDER_MISSING,
                    "The public folder " + platform::path_to_utf8(folder) +
                        " does not exist; publish refuses to run without it");
    }

    const LauncherConfig payload = payload_or_config(config, found);

    // An empty or absent list publishes the built-in one, which players then
    // fetch like any other: it is checked as what will be published.
    const Json& files = checks::member(config, "files");
    // An absent or empty value is accepted, and the files-list check then runs on the payload's
    // list rather than the configuration's.
    const bool files_usable = files.is_array() || documents::is_empty_value(files);
    if (!files_usable) {
        found.error(finding_kind::CONFIG_INVALID,
                    "The configuration's \"files\" must be a list of file entries, not " +
                        checks::shown_value(files) + "; publish refuses to run until it is");
    } else {
        checks::check_files_list(checks::member(payload, "files"), found);
    }
    // The archive checks need both the folder and a usable list. The launcher and chunk-store
    // checks need only the folder, and the site checks read only the payload, so they always run.
    if (folder_exists && files_usable) {
        checks::check_archives(payload, folder, found);
    }
    if (folder_exists) {
        checks::check_launcher(config, payload, folder, found);
        checks::check_chunk_store(config, folder, found);
    }
    checks::check_site(payload, found);
    // take() and take_stamps() move out of the collector, so it holds nothing after this line.
    return CheckedRelease{found.take(), found.take_stamps()};
}

// The file stamps are discarded here.
std::vector<Finding> check_release(const ServerConfig& config, const CheckOptions& options) {
    return inspect_release(config, options).findings;
}

} // namespace brenmoor::publisher
