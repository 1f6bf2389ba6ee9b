// One publish run: hash the listed archives, copy the launcher, images and icon
// into the public folder, and write md5.txt and launcher.json twice.
#include "shared/paths.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/publish/file_hash_queue.h"
#include "shared/publish/publisher.h"
#include "shared/publish/signed_release.h"
#include "shared/text.h"

#include <atomic>
#include <map>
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

// Copies through a temporary file renamed over the target, so the web server
// never hands out half a launcher or image, and a source that is the target
// itself survives. Throws std::system_error with a readable message.
void copy_replacing(const std::filesystem::path& source, const std::filesystem::path& target) {
    const std::filesystem::path temp = temporary_sibling(target);
    try {
        std::filesystem::copy_file(source, temp, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::last_write_time(temp, std::filesystem::last_write_time(source));
        platform::replace_file(temp, target);
    } catch (const std::filesystem::filesystem_error& error) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw std::system_error(error.code(), "Cannot copy " + path_to_utf8(source) + " to " +
                                                  path_to_utf8(target));
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw;
    }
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

// Hashes every listed archive that exists, logging in list order.
HashedFiles hash_listed_archives(const std::vector<ListedArchive>& listed,
                                 const std::filesystem::path& folder, const PublishOptions& options,
                                 bool with_sha256,
                                 const std::function<void(const std::string&)>& say) {
    std::vector<std::optional<std::filesystem::path>> sources;
    std::vector<std::filesystem::path> to_hash;
    for (const ListedArchive& archive : listed) {
        std::filesystem::path source = archive_source(folder, archive.name);
        std::error_code error;
        if (std::filesystem::is_regular_file(source, error)) {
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
        hashed.add(name, digest);
        say("  " + name + "  " + digest.md5);
    }
    return hashed;
}

void publish_launcher_exe(ServerConfig& config, const std::filesystem::path& source,
                          const std::filesystem::path& folder, HashedFiles& hashed,
                          bool with_sha256, const std::function<void(const std::string&)>& say,
                          bool dry_run) {
    const std::filesystem::path target = folder / "launcher" / path_from_utf8(PUBLISHED_EXE);
    FileDigest digest;
    if (dry_run) {
        say("Would copy launcher EXE -> " + path_to_utf8(target));
        digest = digest_file(source, with_sha256); // the copy would have the same bytes
    } else {
        say("Copying launcher EXE -> " + path_to_utf8(target));
        copy_replacing(source, target);
        digest = digest_file(target, with_sha256);
    }
    hashed.add(std::string(PUBLISHED_EXE), digest);

    Json& update = config["launcherUpdate"];
    if (!update.is_object()) {
        update = Json::object();
    }
    update["archive"] = PUBLISHED_EXE;
    update["md5"] = digest.md5;
    update["urls"] = Json::array({base_url_of(config) + "/launcher/" + std::string(PUBLISHED_EXE)});
}

} // namespace

void copy_asset(const std::optional<std::filesystem::path>& source,
                const std::filesystem::path& target, std::string_view label, const LogFn& log) {
    const auto say = [&](const std::string& line) {
        if (log) {
            log(line);
        }
    };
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
    const auto say = [&](const std::string& line) {
        if (log) {
            log(line);
        }
    };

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

    if (!options.dry_run) {
        std::filesystem::create_directories(folder / "launcher");
    }

    PublishResult result;
    HashedFiles hashed = hash_listed_archives(listed, folder, options, signer.has_value(), say);

    if (const auto exe = existing_file(member(config, "launcherExePath"))) {
        publish_launcher_exe(config, *exe, folder, hashed, signer.has_value(), say,
                             options.dry_run);
    }
    result.hashes = hashed.hashes;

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
        result.release = detail::write_signed_release(folder, std::move(files), *signer,
                                                      detail::release_time(options), say);
    }

    config["lastPublished"] = text::format_timestamp(now(options));
    return result;
}

} // namespace brenmoor::publisher
