// The publisher's configuration and what a tool prepares before a run: path
// settings, file-name rules, the public folder scan and the payload.
#include "shared/publish/publisher.h"

#include "shared/paths.h"
#include "shared/pe_file.h"
#include "shared/platform/encoding.h"
#include "shared/platform/environment.h"
#include "shared/text.h"

#include <algorithm>
#include <array>

namespace brenmoor::publisher {
namespace {

using platform::path_from_utf8;
using platform::path_to_utf8;

// A non-string value, such as a number or null, gives an empty string rather than being converted
// to text.
std::string text_value(const Json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

// The value under `key` as text; empty when absent or not a string.
std::string text_of(const Json& config, const char* key) {
    const auto found = config.find(key);
    return found == config.end() ? std::string() : text_value(*found);
}

std::string without_trailing_slashes(std::string url) {
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url;
}

// Truthiness as the configuration's readers understand it.
bool read_as_boolean(const Json& value) {
    // An object counts as true only when it has members; every other type is judged by
    // documents::is_empty_value.
    switch (value.type()) {
    case Json::value_t::object:
        return !value.empty();
    default:
        return !documents::is_empty_value(value);
    }
}

// The pointer refers into `config` and stays valid only while `config` is unchanged. It is null
// for an absent key, a non-array or an empty array, so the caller keeps its default.
const Json* non_empty_list(const Json& config, const char* key) {
    const auto found = config.find(key);
    if (found == config.end() || !found->is_array() || found->empty()) {
        return nullptr;
    }
    return &*found;
}

bool is_exe_or_zip(const std::filesystem::path& file) {
    // The extension is lowered before the comparison, so "Patch-A.ZIP" and "Tool.Exe" both match.
    const std::string extension = text::to_lower(path_to_utf8(file.extension()));
    return extension == ".exe" || extension == ".zip";
}

// The public folder's regular .exe and .zip files, by name ignoring case (ties
// broken by the exact name so the order never depends on the file system).
std::vector<std::string> exe_and_zip_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The error code stops a failing type check from throwing, so an entry whose type cannot
        // be read is skipped. The iterator itself still throws if the folder cannot be opened,
        // which is why scan_public_zips tests for the folder first.
        std::error_code error;
        if (!entry.is_regular_file(error) || !is_exe_or_zip(entry.path())) {
            continue;
        }
        names.push_back(path_to_utf8(entry.path().filename()));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Names that differ apart from case keep the case-insensitive order; names equal ignoring
        // case fall back to byte order. So "a.zip" sorts before "B.zip", and "A.zip" before
        // "a.zip".
        if (text::iless(a, b) || text::iless(b, a)) {
            return text::iless(a, b);
        }
        return a < b;
    });
    return names;
}

// The id is the lowered stem with blanks turned into dashes, e.g. "Patch Two.zip" gives
// "patch-two".
std::string file_entry_id(const std::string& filename) {
    std::string id = text::to_lower(path_to_utf8(path_from_utf8(filename).stem()));
    std::replace(id.begin(), id.end(), ' ', '-');
    return id;
}

} // namespace

// Only "~" alone or "~" followed by "/" or "\" is expanded, with both separators accepted on every
// platform; "~name/x" is kept as written.
std::filesystem::path expand_home(std::string_view text) {
    if (text == "~") {
        return platform::home_dir();
    }
    if (text.size() >= 2 && text[0] == '~' && (text[1] == '/' || text[1] == '\\')) {
        return platform::home_dir() / path_from_utf8(text.substr(2));
    }
    return path_from_utf8(text);
}

// Launcher defaults come first, then the publisher's own keys. Empty launcherExePath and
// bannerPath mean none is set, and logoPath points at the bundled asset.
ServerConfig default_server_config() {
    ServerConfig config = defaults::default_launcher_config();
    config["publicFolder"] = defaults::DEFAULT_PUBLIC_FOLDER;
    config["autoRefresh"] = true;
    config["autoRefreshMinutes"] = 60;
    config["launcherExePath"] = "";
    config["logoPath"] = path_to_utf8(paths::resource_path("assets", "logo.png"));
    config["bannerPath"] = "";
    return config;
}

std::optional<std::filesystem::path> existing_file(std::string_view value) {
    // Blanks are trimmed first, then every leading and trailing double quote, so `  "C:\a b.exe"
    // ` becomes C:\a b.exe. Blanks inside the quotes are kept, and quotes in the middle are left
    // alone.
    std::string_view text = text::trim(value);
    while (!text.empty() && text.front() == '"') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == '"') {
        text.remove_suffix(1);
    }
    if (text.empty() || text == "." || text == "..") {
        return std::nullopt;
    }
    std::filesystem::path path = expand_home(text);
    // With the error code, an unreadable path counts as no file instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::filesystem::path> existing_file(const std::string& value) {
    return existing_file(std::string_view(value));
}

std::optional<std::filesystem::path> existing_file(const char* value) {
    return existing_file(std::string_view(value));
}

std::optional<std::filesystem::path> existing_file(const std::filesystem::path& value) {
    // The path goes through the same text handling, so a path whose first component is "~" is
    // expanded too.
    return existing_file(std::string_view(path_to_utf8(value)));
}

std::optional<std::filesystem::path> existing_file(const Json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    return existing_file(std::string_view(value.get_ref<const std::string&>()));
}

std::filesystem::path public_dir(const ServerConfig& config) {
    const std::string folder = text_of(config, "publicFolder");
    // A non-string publicFolder also reads as empty, so the result then depends on the process's
    // working folder.
    if (folder.empty()) {
        return std::filesystem::current_path();
    }
    return expand_home(folder);
}

Json guess_file_meta(std::string_view filename) {
    const std::string name = text::to_lower(filename);
    const auto meta = [](const char* destination, bool hash_check, bool optional, bool close_wow) {
        return Json{{"destination", destination},
                    {"hashCheck", hash_check},
                    {"optional", optional},
                    {"closeWow", close_wow}};
    };
    // The rules are tried in order and the first match wins. "Brenmoor-Launcher.exe" is the
    // launcher, "patch-5.zip" goes to Data, and "wowpatch.zip" goes to "." because the wow rule
    // comes before the plain zip rule. "launcher.zip" is not an .exe, so it goes to
    // Interface/AddOns; any other file goes to "." with no hash check.
    const bool exe = name.ends_with(".exe");
    const bool zip = name.ends_with(".zip");
    if ((exe && name.find("launcher") != std::string::npos) || name == "brenmoor vantor.exe" ||
        name == "brenmoor-vantor.exe") {
        return meta("launcher", true, true, false);
    }
    if (name.starts_with("patch") && zip) {
        return meta("Data", true, false, true);
    }
    if (name.starts_with("wow")) {
        return meta(".", true, true, true);
    }
    if (zip) {
        return meta("Interface/AddOns", true, false, false);
    }
    return meta(".", false, true, false);
}

Json scan_public_zips(const ServerConfig& config) {
    Json files = Json::array();
    // A files value that is not an array is ignored, and the list starts empty.
    if (const auto listed = config.find("files"); listed != config.end() && listed->is_array()) {
        files = *listed;
    }
    const std::filesystem::path folder = public_dir(config);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return files;
    }

    // These are the lowered archive names of the object entries. An entry without an archive adds
    // an empty name, which no file name in the folder equals.
    std::vector<std::string> known;
    for (const Json& entry : files) {
        if (entry.is_object()) {
            known.push_back(text::to_lower(text_of(entry, "archive")));
        }
    }
    const std::string base = without_trailing_slashes(text_of(config, "baseUrl"));
    for (const std::string& name : exe_and_zip_names(folder)) {
        if (std::find(known.begin(), known.end(), text::to_lower(name)) != known.end()) {
            continue;
        }
        // The guessed keys are laid over id and archive; the two sets share no key.
        Json entry = Json{{"id", file_entry_id(name)}, {"archive", name}};
        entry.update(guess_file_meta(name));
        entry["urls"] = Json::array({base + "/" + name});
        files.push_back(std::move(entry));
    }
    return files;
}

LauncherConfig launcher_payload(const ServerConfig& config, const hashing::HashList& hashes) {
    LauncherConfig payload = defaults::default_launcher_config();
    // These keys are copied with whatever type the operator gave them.
    for (const char* key : {"serverName", "launcherVersion", "realmlist", "baseUrl"}) {
        if (const auto found = config.find(key); found != config.end()) {
            payload[key] = *found;
        }
    }

    if (const Json* mirrors = non_empty_list(config, "mirrors")) {
        payload["mirrors"] = *mirrors;
    } else {
        // This is the payload's baseUrl after the copy above, so it falls back to the built-in one
        // when the configuration has none.
        payload["mirrors"] = Json::array({payload["baseUrl"]});
    }

    for (const char* key : {"links", "branding", "status", "realmCheck", "launcherUpdate"}) {
        const auto found = config.find(key);
        if (found == config.end()) {
            continue;
        }
        try {
            // When the merge fails, the error is reported with the JSON type name, e.g. links
            // given as an array reads "must be a map, not a array".
            payload[key] = documents::deep_merge(payload[key], *found);
        } catch (const documents::MergeError&) {
            throw PublishError(std::string("The server configuration's \"") + key +
                               "\" must be a map, not a " + found->type_name());
        }
    }

    for (const char* key : {"news", "dataKeepFiles", "files"}) {
        // An empty or non-array list keeps the built-in value instead of clearing it.
        if (const Json* list = non_empty_list(config, key)) {
            payload[key] = *list;
        }
    }

    const auto clean = config.find("cleanDataFolder");
    // When cleanDataFolder is absent, the value is true.
    payload["cleanDataFolder"] = clean == config.end() || read_as_boolean(*clean);

    Json& update = payload["launcherUpdate"];
    // If the archive named in launcherUpdate is not in the hash list, md5 is left as it was.
    if (const auto* entry = hashes.find(text_of(update, "archive"))) {
        update["md5"] = entry->md5;
    }

    const std::string base = without_trailing_slashes(text_value(payload["baseUrl"]));
    payload["branding"]["logo"] = base + "/launcher/logo.png";
    payload["branding"]["banner"] = base + "/launcher/banner.png";
    return payload;
}

std::optional<std::string> archive_name_problem(std::string_view name) {
    // The checks run in order, and only the first reason found is returned.
    if (name.find('|') != std::string_view::npos) {
        return "holds \"|\", which separates the fields of md5.txt";
    }
    if (name.starts_with('#')) {
        return "starts with \"#\", which marks a comment in md5.txt";
    }
    // Comparing as unsigned char lets bytes of 0x80 and above, as in UTF-8 names, pass.
    if (std::any_of(name.begin(), name.end(),
                    [](unsigned char c) { return c < 0x20 || c == 0x7F; })) {
        return "holds a control character, which md5.txt cannot carry";
    }
    if (text::trim(name) != name) {
        return "starts or ends with a blank, which md5.txt cannot keep";
    }
    // Both separators are refused on every platform; has_root_name also catches a drive-prefixed
    // name such as "C:x" where the platform has root names.
    if (name.find_first_of("/\\") != std::string_view::npos || name == "." || name == ".." ||
        path_from_utf8(name).has_root_name()) {
        return "is not a plain file name; archives sit directly in the public folder or its "
               "launcher/ sub-folder";
    }
    return std::nullopt;
}

std::optional<std::string> launcher_exe_problem(const std::filesystem::path& file,
                                                const std::filesystem::path& shown) {
    const auto problem = pe_file_problem(file);
    // No problem from pe_file_problem means the file is accepted.
    if (!problem) {
        return std::nullopt;
    }
    return "launcherExePath " + path_to_utf8(shown) + " is not a complete Windows program (" +
           *problem +
           "); players' launchers would replace themselves with it. Upload the whole "
           "program and publish again";
}

std::filesystem::path archive_source(const std::filesystem::path& public_folder,
                                     std::string_view name) {
    const std::filesystem::path file = path_from_utf8(name);
    std::filesystem::path source = public_folder / file;
    std::error_code error;
    // A failed existence test counts as absent. The fallback path is returned without checking
    // that it exists, so a missing archive shows up when the caller reads it.
    if (!std::filesystem::exists(source, error)) {
        source = public_folder / "launcher" / file;
    }
    return source;
}

} // namespace brenmoor::publisher
