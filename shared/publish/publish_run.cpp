// One publish run: hash the listed archives, copy the launcher, images and icon
// into the public folder, and write md5.txt and launcher.json twice.
#include "shared/game/zip_reader.h"
#include "shared/paths.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/publish/chunk_store.h"
#include "shared/publish/file_hash_queue.h"
#include "shared/publish/publisher.h"
#include "shared/publish/read_guard.h"
#include "shared/publish/signed_release.h"
#include "shared/release/site_files.h"
#include "shared/text.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <random>
#include <system_error>

namespace brenmoor::publisher {
namespace {

using platform::path_from_utf8;
using platform::path_to_utf8;

constexpr std::string_view PUBLISHED_EXE = defaults::DEFAULT_LAUNCHER_ARCHIVE;

// One entry of the configuration's files list that names an archive.
struct ListedArchive {
    std::string name;
    bool hash_check = true;
};

// The archives the run will look for, checked before anything is written: a
// name md5.txt cannot carry would publish a list the launcher misreads.
std::vector<ListedArchive> listed_archives(const ServerConfig& config) {
    std::vector<ListedArchive> listed;
    const auto files = config.find("files");
    if (files == config.end() || files->is_null()) {
        return listed;
    }
    if (!files->is_array()) {
        throw PublishError("The server configuration's \"files\" must be a list of file entries");
    }
    for (std::size_t i = 0; i < files->size(); ++i) {
        const Json& entry = (*files)[i];
        if (!entry.is_object()) {
            throw PublishError("Entry " + std::to_string(i + 1) +
                               " of \"files\" is not a file entry (a map with \"archive\")");
        }
        const auto archive = entry.find("archive");
        if (archive == entry.end() || documents::is_empty_value(*archive)) {
            continue; // an entry without an archive publishes nothing
        }
        if (!archive->is_string()) {
            throw PublishError("Entry " + std::to_string(i + 1) +
                               " of \"files\" has an \"archive\" that is not a text");
        }
        const std::string& name = archive->get_ref<const std::string&>();
        if (const auto problem = archive_name_problem(name)) {
            throw PublishError("Cannot publish the archive \"" + name + "\": the name " + *problem);
        }
        const auto check = entry.find("hashCheck");
        listed.push_back({name, check == entry.end() || !documents::is_empty_value(*check)});
    }
    return listed;
}

std::filesystem::path temporary_sibling(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    std::filesystem::path temp = target;
    temp += ".part-" + std::to_string(salt) + "-" + std::to_string(counter.fetch_add(1));
    return temp;
}

// A file copied beside its place in the public folder and renamed over it by
// commit(), so the web server never hands out half a launcher or image, a
// source that is the target itself survives, and a run that stops before
// commit() leaves the published file as it was.
class StagedCopy {
public:
    explicit StagedCopy(std::filesystem::path target)
        : _target(std::move(target)), _temp(temporary_sibling(_target)) {}
    ~StagedCopy() {
        if (!_committed) {
            std::error_code ignored;
            std::filesystem::remove(_temp, ignored);
        }
    }
    StagedCopy(const StagedCopy&) = delete;
    StagedCopy& operator=(const StagedCopy&) = delete;

    const std::filesystem::path& file() const { return _temp; }

    void copy_from(const std::filesystem::path& source) {
        try {
            std::filesystem::copy_file(source, _temp,
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::last_write_time(_temp, std::filesystem::last_write_time(source));
        } catch (const std::filesystem::filesystem_error& error) {
            throw std::system_error(error.code(), "Cannot copy " + path_to_utf8(source) + " to " +
                                                      path_to_utf8(_target));
        }
    }

    void commit() {
        platform::replace_file(_temp, _target);
        _committed = true;
    }

private:
    std::filesystem::path _target;
    std::filesystem::path _temp;
    bool _committed = false;
};

// Copies through a staged copy renamed over the target. Throws
// std::system_error with a readable message.
void copy_replacing(const std::filesystem::path& source, const std::filesystem::path& target) {
    StagedCopy copy(target);
    copy.copy_from(source);
    copy.commit();
}

void write_text(const std::filesystem::path& target, const std::string& text) {
    platform::write_file_atomically(target, text::with_platform_line_ends(text));
}

const Json& member(const ServerConfig& config, const char* key) {
    static const Json absent;
    const auto found = config.find(key);
    return found == config.end() ? absent : *found;
}

std::string base_url_of(const ServerConfig& config) {
    const Json& value = member(config, "baseUrl");
    std::string base = value.is_string() ? value.get<std::string>() : "";
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base;
}

std::filesystem::path resource_dir(const PublishOptions& options) {
    return options.resource_dir.empty() ? paths::resource_path("assets") : options.resource_dir;
}

std::tm now(const PublishOptions& options) {
    return options.clock ? options.clock() : text::local_now();
}

// Every file a run hashed: md5.txt's entries, and each one's SHA-256 when
// the release is signed.
struct HashedFiles {
    hashing::HashList hashes;
    std::map<std::string, std::string> sha256;

    void add(const std::string& name, const FileDigest& digest) {
        hashes.set(name, {digest.md5, digest.size});
        if (!digest.sha256.empty()) {
            sha256[name] = digest.sha256;
        }
    }
};

// Hashes every listed archive that exists, logging in list order. Each is
// stamped before any is read, so a read-ahead never starts on a file the
// guard has not compared with what the checks read.
HashedFiles hash_listed_archives(const std::vector<ListedArchive>& listed,
                                 const std::filesystem::path& folder, const PublishOptions& options,
                                 bool with_sha256, detail::ReadGuard& guard,
                                 const std::function<void(const std::string&)>& say) {
    std::vector<std::optional<std::filesystem::path>> sources;
    std::vector<std::filesystem::path> to_hash;
    for (const ListedArchive& archive : listed) {
        std::filesystem::path source = archive_source(folder, archive.name);
        std::error_code error;
        if (std::filesystem::is_regular_file(source, error)) {
            guard.before(source, archive.name);
            to_hash.push_back(source);
            sources.emplace_back(std::move(source));
        } else {
            sources.emplace_back(std::nullopt);
        }
    }

    HashedFiles hashed;
    FileHashQueue queue(std::move(to_hash), options.hash_jobs, with_sha256);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string& name = listed[i].name;
        if (!sources[i]) {
            if (listed[i].hash_check) {
                say("Skipped hash (missing): " + name);
            }
            continue;
        }
        say("Hashing " + name + " ...");
        const FileDigest digest = queue.next();
        guard.after(*sources[i], digest.size);
        hashed.add(name, digest);
        say("  " + name + "  " + digest.md5);
    }
    return hashed;
}

// Reads the launcher executable for the run: copied aside (or, in a dry run,
// read where it is), checked to be a complete Windows program and hashed,
// the check and the hash both on the copy, so the bytes signed are the bytes
// checked. Sets launcherUpdate in `config`.
std::unique_ptr<StagedCopy>
stage_launcher_exe(ServerConfig& config, const std::filesystem::path& source,
                   const std::filesystem::path& folder, HashedFiles& hashed, bool with_sha256,
                   detail::ReadGuard& guard, const std::function<void(const std::string&)>& say,
                   bool dry_run) {
    const std::filesystem::path target = folder / "launcher" / path_from_utf8(PUBLISHED_EXE);
    std::unique_ptr<StagedCopy> staged;
    std::filesystem::path read_from = source;
    const std::string label = "launcherExePath " + path_to_utf8(source);
    guard.before(source, label);
    if (dry_run) {
        say("Would copy launcher EXE -> " + path_to_utf8(target));
    } else {
        say("Copying launcher EXE -> " + path_to_utf8(target));
        staged = std::make_unique<StagedCopy>(target);
        staged->copy_from(source);
        guard.after(source, std::filesystem::file_size(staged->file()));
        read_from = staged->file();
    }
    if (const auto problem = launcher_exe_problem(read_from, source)) {
        throw PublishError(*problem);
    }
    const FileDigest digest = digest_file(read_from, with_sha256);
    if (dry_run) {
        guard.after(source, digest.size);
    }
    hashed.add(std::string(PUBLISHED_EXE), digest);

    Json& update = config["launcherUpdate"];
    if (!update.is_object()) {
        update = Json::object();
    }
    update["archive"] = PUBLISHED_EXE;
    update["md5"] = digest.md5;
    update["urls"] = Json::array({base_url_of(config) + "/launcher/" + std::string(PUBLISHED_EXE)});
    return staged;
}

// The site and its mirrors as the published launcher.json names them: the
// roots a picture's address is read against.
std::vector<std::string> site_roots(const LauncherConfig& payload) {
    std::vector<std::string> roots;
    if (const Json& base = member(payload, "baseUrl"); base.is_string()) {
        roots.push_back(base.get<std::string>());
    }
    if (const Json& mirrors = member(payload, "mirrors"); mirrors.is_array()) {
        for (const Json& mirror : mirrors) {
            if (mirror.is_string()) {
                roots.push_back(mirror.get<std::string>());
            }
        }
    }
    return roots;
}

// The names of the pictures the launcher may fetch from this site: the
// run's own logo, banner and icons, then every news picture whose address
// lies under the site or a mirror, in the order of the news.
std::vector<std::string> picture_names(const LauncherConfig& payload) {
    std::vector<std::string> names = {
        std::string(release::SIGNED_LOGO), std::string(release::SIGNED_BANNER),
        std::string(release::SIGNED_SITE_ICON), std::string(release::SIGNED_LAUNCHER_ICON)};
    const Json& news = member(payload, "news");
    if (!news.is_array()) {
        return names;
    }
    const std::vector<std::string> roots = site_roots(payload);
    for (const Json& item : news) {
        const auto image = item.is_object() ? item.find("image") : item.end();
        if (image == item.end() || !image->is_string()) {
            continue;
        }
        if (auto name = release::site_file_name(image->get_ref<const std::string&>(), roots)) {
            names.push_back(std::move(*name));
        }
    }
    return names;
}

bool is_release_file(std::string_view name) {
    const std::string_view last = name.substr(name.rfind('/') + 1);
    return last == release::MANIFEST_FILE || last == release::SIGNATURE_FILE;
}

// Every picture of picture_names() that the public folder holds now, with
// its size and SHA-256, for the signed release: a launcher that checks
// signatures shows only pictures whose bytes match. A name the release
// lists already (a document or an archive) keeps its entry, and the release
// files cannot list themselves. The copies were made before, so what is
// described is what is served, also an older copy a failed copy left.
void add_signed_pictures(std::vector<std::pair<std::string, release::SignedFile>>& files,
                         const std::filesystem::path& folder, const LauncherConfig& payload,
                         const std::function<void(const std::string&)>& say) {
    for (const std::string& name : picture_names(payload)) {
        const bool listed = std::any_of(files.begin(), files.end(),
                                        [&](const auto& entry) { return entry.first == name; });
        const std::filesystem::path file = folder / path_from_utf8(name);
        std::error_code error;
        if (listed || is_release_file(name) || !std::filesystem::is_regular_file(file, error)) {
            continue;
        }
        try {
            files.emplace_back(name, release::describe_file(file));
        } catch (const std::exception& failure) {
            say("Could not sign " + name + ": " + failure.what());
        }
    }
}

// Whether the run keeps a chunk store: with a signed release (only a signed
// manifest can name the indexes) unless the operator turned it off.
bool keeps_chunk_store(const ServerConfig& config, bool signed_release) {
    const Json& value = member(config, CHUNK_STORE_KEY);
    if (!value.is_null() && !value.is_boolean()) {
        throw PublishError(std::string("The server configuration's \"") + CHUNK_STORE_KEY +
                           "\" must be true or false");
    }
    return signed_release && value != false;
}

// The release published before this run, as this folder holds it; its
// signature was checked when it was written.
std::optional<release::Manifest> previous_release(const std::filesystem::path& folder) {
    try {
        if (const auto bytes = detail::published_manifest(folder)) {
            return release::parse_manifest(*bytes);
        }
    } catch (const std::exception&) {
        // A damaged manifest is about to be replaced; no index of it counts.
    }
    return std::nullopt;
}

// Cuts every hashed archive into the chunk store and says, for each that
// changed, what a player on the previous release downloads.
detail::ChunkIndexes store_chunks(const std::vector<ListedArchive>& listed,
                                  const std::filesystem::path& folder, const HashedFiles& hashed,
                                  const std::optional<release::Manifest>& previous,
                                  const PublishOptions& options, const detail::Say& say) {
    detail::ChunkIndexes indexes;
    for (const ListedArchive& archive : listed) {
        const auto digest = hashed.sha256.find(archive.name);
        if (digest == hashed.sha256.end()) {
            continue; // missing: nothing to cut
        }
        detail::StoredArchive stored;
        try {
            stored = detail::store_archive(folder, archive_source(folder, archive.name),
                                           archive.name, options.hash_jobs, !options.dry_run);
        } catch (const game::ArchiveError& error) {
            say("No chunk index for " + archive.name + ": " + error.what());
            continue;
        }
        say(std::string(options.dry_run ? "Would store" : "Stored") + " the chunks of " +
            archive.name + " (" + std::to_string(stored.new_blobs) + " new pieces, " +
            text::format_bytes(stored.new_bytes) + ")");
        const release::SignedFile* before = previous ? previous->find(archive.name) : nullptr;
        if (before == nullptr || before->sha256 != digest->second) {
            say(detail::download_line(folder, stored, previous));
        }
        indexes.emplace_back(archive.name, stored.signed_index);
    }
    return indexes;
}

} // namespace

void copy_asset(const std::optional<std::filesystem::path>& source,
                const std::filesystem::path& target, std::string_view label, const LogFn& log) {
    const detail::Say say = detail::say_through(log);
    if (!source) {
        say("Skipped " + std::string(label) + " (no source file)");
        return;
    }
    try {
        copy_replacing(*source, target);
        say("Published " + std::string(label));
    } catch (const std::exception& error) {
        say("Could not publish " + std::string(label) + ": " + error.what());
    }
}

PublishResult publish(ServerConfig& config, const LogFn& log, const PublishOptions& options) {
    const detail::Say say = detail::say_through(log);

    const std::filesystem::path folder = public_dir(config);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        throw PublishError("Public folder does not exist:\n" + path_to_utf8(folder));
    }
    // Everything that can reject the configuration runs before the first write.
    const std::vector<ListedArchive> listed = listed_archives(config);
    const Json& update = member(config, "launcherUpdate");
    if (!update.is_object() && !documents::is_empty_value(update)) {
        throw PublishError("The server configuration's \"launcherUpdate\" must be a map");
    }
    (void)launcher_payload(config, {});
    const std::optional<ReleaseSigner> signer = release_signer(config);
    if (!signer && freshness_only(config)) {
        // Unsigned documents would replace the signed ones that launchers
        // check, and the online key cannot sign them: refuse before writing.
        throw PublishError("This machine holds only the freshness key, which cannot sign new "
                           "files; " +
                           std::string(NEEDS_RELEASE_KEY));
    }

    const bool chunk_store = keeps_chunk_store(config, signer.has_value());
    const std::chrono::seconds grace =
        chunk_store ? detail::chunk_grace(config) : std::chrono::seconds(0);
    const std::optional<release::Manifest> previous =
        chunk_store ? previous_release(folder) : std::nullopt;

    if (!options.dry_run) {
        std::filesystem::create_directories(folder / "launcher");
    }

    PublishResult result;
    detail::ReadGuard guard(options.checked);
    HashedFiles hashed =
        hash_listed_archives(listed, folder, options, signer.has_value(), guard, say);
    // New blobs go in before anything lists them; should an archive change
    // meanwhile, the check below stops the run and the blobs written stay
    // unlisted until the grace period removes them.
    const detail::ChunkIndexes chunk_indexes =
        chunk_store ? store_chunks(listed, folder, hashed, previous, options, say)
                    : detail::ChunkIndexes{};

    std::unique_ptr<StagedCopy> launcher;
    if (const auto exe = existing_file(member(config, "launcherExePath"))) {
        launcher = stage_launcher_exe(config, *exe, folder, hashed, signer.has_value(), guard, say,
                                      options.dry_run);
    }
    result.hashes = hashed.hashes;
    // The last look before the first write: an upload that began after its
    // file was hashed would otherwise be served under the old file's digest.
    guard.confirm_unchanged();
    if (launcher) {
        launcher->commit();
    }

    const std::filesystem::path resources = resource_dir(options);
    auto logo = existing_file(member(config, "logoPath"));
    if (!logo) {
        logo = existing_file(resources / "logo.png");
    }
    auto banner = existing_file(member(config, "bannerPath"));
    if (!banner) {
        banner = existing_file(resources / "banner.png");
    }
    const auto offer_asset = [&](const std::optional<std::filesystem::path>& source,
                                 const std::filesystem::path& target, std::string_view label) {
        if (!options.dry_run) {
            copy_asset(source, target, label, log);
        } else if (source) {
            say("Would publish " + std::string(label));
        } else {
            say("Skipped " + std::string(label) + " (no source file)");
        }
    };
    offer_asset(logo, folder / "launcher" / "logo.png", "logo.png");
    offer_asset(banner, folder / "launcher" / "banner.png", "banner.png");

    auto icon = existing_file(resources / "favicon.ico");
    if (!icon) {
        icon = existing_file(resources / "icon.ico");
    }
    offer_asset(icon, folder / "favicon.ico", "favicon.ico");
    offer_asset(icon, folder / "launcher" / "favicon.ico", "launcher/favicon.ico");

    result.payload = launcher_payload(config, result.hashes);
    result.md5 = hashing::build_md5_txt(result.hashes, now(options));
    const std::string launcher_json = documents::format_json(result.payload);

    const std::string verb = options.dry_run ? "Would write" : "Wrote";
    if (!options.dry_run) {
        write_text(folder / "md5.txt", result.md5);
        write_text(folder / "launcher.json", launcher_json);
        write_text(folder / "launcher" / "launcher.json", launcher_json);
        write_text(folder / "launcher" / "md5.txt", result.md5);
    }
    say(verb + " md5.txt (" + std::to_string(result.hashes.size()) + " hashed files)");
    say(verb + " launcher.json");

    if (signer && options.dry_run) {
        say("Would sign the release (release.json, release.json.sig)");
    } else if (signer) {
        // The documents as served: with the line ends they were written with.
        std::vector<std::pair<std::string, release::SignedFile>> files = {
            {"launcher.json",
             release::describe_bytes(text::with_platform_line_ends(launcher_json))},
            {"md5.txt", release::describe_bytes(text::with_platform_line_ends(result.md5))},
        };
        for (const auto& [name, entry] : result.hashes.items()) {
            files.push_back(
                {name, release::SignedFile{entry.size.value_or(0), hashed.sha256[name]}});
        }
        add_signed_pictures(files, folder, result.payload, say);
        result.release = detail::write_signed_release(folder, std::move(files), chunk_indexes,
                                                      *signer, detail::release_time(options), say);
        if (chunk_store) {
            detail::collect_unused_blobs(folder, *result.release, previous, grace,
                                         detail::release_time(options), say);
        }
    }

    config["lastPublished"] = text::format_timestamp(now(options));
    return result;
}

} // namespace brenmoor::publisher
