#include "shared/game/extract.h"

#include "shared/game/install_state.h"
#include "shared/platform/encoding.h"
#include "shared/text.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

namespace brenmoor::game {
namespace {

namespace fs = std::filesystem;
using platform::path_from_utf8;
using Entries = std::vector<ZipEntry>;

// Client files that a root archive may carry loose, to be put beside Wow.exe.
constexpr std::array<std::string_view, 3> CLIENT_FILE_EXTENSIONS = {".dll", ".exe", ".pdb"};

std::string_view final_component(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::string_view extension(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : file_name.substr(dot);
}

std::string_view first_component(std::string_view name) {
    return name.substr(0, name.find('/'));
}

std::vector<std::string> names_of(const Entries& entries) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const ZipEntry& entry : entries) {
        names.push_back(entry.name);
    }
    return names;
}

// The path at which an entry is written: `relative` below the resolved
// `base`, refused when Windows would read one of its components differently
// or when it would land outside `base` (links resolved).
fs::path place(const fs::path& base, std::string_view relative) {
    if (has_windows_unsafe_component(relative)) {
        throw UnsafeZipPath(relative);
    }
    return contained_path(base, relative);
}

// A folder name that the archive itself supplies (an add-on folder, a shared
// top folder) below the resolved `folder`: it must stay inside too, or every
// entry placed below it could escape.
fs::path archive_subfolder(const fs::path& folder, std::string_view name) {
    return place(folder, name);
}

// What an archive's layout decides before anything is written: the folders
// to make and, in order, where each chosen entry goes. Every placement has
// passed the containment rule by the time the plan exists, so an unsafe
// entry refuses the archive with nothing written.
struct Plan {
    struct Placement {
        const ZipEntry* entry;
        fs::path path;
    };
    std::vector<fs::path> folders;
    std::vector<Placement> placements;

    void add(const ZipEntry& entry, fs::path path) {
        placements.push_back({&entry, std::move(path)});
    }
};

// The chosen entries directly into `folder` under their final components;
// folders inside the archive are dropped, so a later entry of the same name
// wins.
void plan_flattened(const Entries& entries, const std::vector<std::size_t>& chosen,
                    const fs::path& folder, Plan& plan) {
    const fs::path base = resolved_path(folder);
    for (const std::size_t index : chosen) {
        plan.add(entries[index], place(base, final_component(entries[index].name)));
    }
}

void _extract_into(const Entries& entries, const fs::path& target, Plan& plan) {
    plan.folders.push_back(target);
    const fs::path base = resolved_path(target);
    const std::string root = _common_root(names_of(entries));
    for (const ZipEntry& entry : entries) {
        const std::string_view name = entry.name;
        const std::string_view relative = root.empty() ? name : name.substr(root.size() + 1);
        if (!relative.empty()) {
            plan.add(entry, place(base, relative));
        }
    }
}

void _extract_mpqs(const Entries& entries, const fs::path& data, Plan& plan) {
    plan.folders.push_back(data);
    std::vector<std::size_t> mpqs;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (text::iequals(extension(final_component(entries[i].name)), ".mpq")) {
            mpqs.push_back(i);
        }
    }
    if (mpqs.empty()) {
        mpqs.resize(entries.size());
        std::iota(mpqs.begin(), mpqs.end(), std::size_t{0});
    }
    plan_flattened(entries, mpqs, data, plan);
}

void _extract_root(const Entries& entries, const fs::path& game_root, Plan& plan) {
    std::vector<std::size_t> client_files;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string_view file_name = final_component(entries[i].name);
        const std::string ext = text::to_lower(extension(file_name));
        if (std::find(CLIENT_FILE_EXTENSIONS.begin(), CLIENT_FILE_EXTENSIONS.end(), ext) !=
                CLIENT_FILE_EXTENSIONS.end() ||
            text::iequals(file_name, "wow.exe")) {
            client_files.push_back(i);
        }
    }
    if (client_files.empty()) {
        _extract_into(entries, game_root, plan);
        return;
    }
    // An archive with executables is a client update: its other entries
    // (bundled Data, readmes) are not for the game root.
    plan_flattened(entries, client_files, game_root, plan);
}

// Places each entry that has a component equal to `start_word` (ignoring
// case) from that component on: the rest of its name below that folder of
// `parent`, spelled as the archive spells it. The folder is the entry's
// bound, so "Interface/../Wow.exe" could not reach the game root even were
// ".." let through. Other entries, and one named like the folder itself, are
// skipped.
void _extract_preserving_from(const Entries& entries, std::string_view start_word,
                              const fs::path& parent, Plan& plan) {
    const fs::path resolved_parent = resolved_path(parent);
    std::map<std::string, fs::path, std::less<>> folders; // by the archive's spelling
    for (const ZipEntry& entry : entries) {
        const std::string_view name = entry.name;
        std::size_t start = 0;
        while (start != std::string_view::npos &&
               !text::iequals(first_component(name.substr(start)), start_word)) {
            const std::size_t slash = name.find('/', start);
            start = slash == std::string_view::npos ? slash : slash + 1;
        }
        if (start == std::string_view::npos) {
            continue;
        }
        const std::string_view from = name.substr(start);
        const std::string_view folder = first_component(from);
        if (from.size() == folder.size()) {
            continue;
        }
        auto base = folders.find(folder);
        if (base == folders.end()) {
            base = folders.emplace(std::string(folder), archive_subfolder(resolved_parent, folder))
                       .first;
        }
        plan.add(entry, place(base->second, from.substr(folder.size() + 1)));
    }
}

bool has_interface_folder(const Entries& entries) {
    return std::any_of(entries.begin(), entries.end(), [](const ZipEntry& e) {
        return ("/" + text::to_lower(e.name)).find("/interface/") != std::string::npos;
    });
}

bool is_toc(const ZipEntry& entry) {
    return text::ends_with_ignoring_case(entry.name, ".toc");
}

// The add-on folder each .toc entry names ("" for one at the top), in order
// of first appearance.
std::vector<std::string> toc_folders(const Entries& entries) {
    std::vector<std::string> folders;
    for (const ZipEntry& entry : entries) {
        if (!is_toc(entry)) {
            continue;
        }
        const bool single = entry.name.find('/') == std::string::npos;
        const std::string folder =
            single ? std::string() : std::string(first_component(entry.name));
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
        }
    }
    return folders;
}

// Every entry below "{folder}/" placed in addons/{folder}; entries outside
// every add-on folder are left out.
void plan_addon_folders(const Entries& entries, const std::vector<std::string>& folders,
                        const fs::path& addons, Plan& plan) {
    const fs::path resolved_addons = resolved_path(addons);
    for (const std::string& folder : folders) {
        const std::string prefix = folder + "/";
        const fs::path base =
            folder.empty() ? resolved_addons : archive_subfolder(resolved_addons, folder);
        for (const ZipEntry& entry : entries) {
            const std::string_view name = entry.name;
            if (!name.starts_with(prefix) || name.size() == prefix.size()) {
                continue;
            }
            plan.add(entry, place(base, name.substr(prefix.size())));
        }
    }
}

void _extract_addons(const Entries& entries, const fs::path& game_root, const fs::path& addons,
                     Plan& plan) {
    plan.folders.push_back(addons);

    // A whole Interface tree, at any depth: keep it from "Interface" on,
    // inside the game's Interface folder.
    if (has_interface_folder(entries)) {
        _extract_preserving_from(entries, "interface", game_root, plan);
        return;
    }

    // One folder per table of contents; loose .toc files make one folder
    // named after the first of them.
    if (std::any_of(entries.begin(), entries.end(), is_toc)) {
        const std::vector<std::string> folders = toc_folders(entries);
        if (folders.size() == 1 && folders.front().empty()) {
            const auto first_toc = std::find_if(entries.begin(), entries.end(), is_toc);
            const std::string stem = archive_stem(first_toc->name);
            _extract_into(entries, archive_subfolder(resolved_path(addons), stem), plan);
            return;
        }
        plan_addon_folders(entries, folders, addons, plan);
        return;
    }

    // One shared top folder is the add-on's folder.
    if (const std::string root = _common_root(names_of(entries)); !root.empty()) {
        const fs::path base = archive_subfolder(resolved_path(addons), root);
        for (const ZipEntry& entry : entries) {
            plan.add(entry, place(base, std::string_view(entry.name).substr(root.size() + 1)));
        }
        return;
    }

    _extract_into(entries, addons, plan);
}

struct CheckedDestination {
    std::string normalized;
    DestinationClass kind;
};

// The destination's class, with a folder destination outside the game root
// refused (UnsafeZipPath) before any entry is looked at.
CheckedDestination checked_destination(const fs::path& game_root, std::string_view destination) {
    CheckedDestination checked{normalize_destination(destination), DestinationClass::folder};
    checked.kind = extraction_destination_class(checked.normalized);
    if (checked.kind == DestinationClass::folder) {
        _safe_extract_path(game_root, checked.normalized);
    }
    return checked;
}

// A ".." in an entry name has no place in a published archive. Refusing the
// archive for it, even for an entry that its layout would skip or flatten,
// keeps the judgement the same whatever the layout and whatever the game
// folder holds.
void refuse_climbing_entries(const Entries& entries) {
    for (const ZipEntry& entry : entries) {
        if (has_parent_component(entry.name)) {
            throw UnsafeZipPath(entry.name);
        }
    }
}

// Runs the layout rules of the destination's class over the entries. The
// caller has refused a folder destination outside the game root already.
Plan lay_out(const Entries& entries, const fs::path& game_root, DestinationClass kind,
             const std::string& normalized) {
    refuse_climbing_entries(entries);
    Plan plan;
    switch (kind) {
    case DestinationClass::data:
        _extract_mpqs(entries, data_dir(game_root), plan);
        break;
    case DestinationClass::addons:
        _extract_addons(entries, game_root, addons_dir(game_root), plan);
        break;
    case DestinationClass::root:
        _extract_root(entries, game_root, plan);
        break;
    case DestinationClass::folder:
        _extract_into(entries, game_root / path_from_utf8(normalized), plan);
        break;
    }
    return plan;
}

// The disk space writing the plan takes at its peak: each entry is written
// beside the file it replaces before that file goes, so the space of every
// earlier entry (less what it replaced) plus the whole of the current one.
std::uint64_t space_needed(const Plan& plan) {
    std::uint64_t settled = 0; // after the entries written so far
    std::uint64_t peak = 0;
    for (const Plan::Placement& placement : plan.placements) {
        const std::uint64_t size = placement.entry->size;
        peak = std::max(peak, settled + size);
        std::error_code error;
        const std::uintmax_t replaced =
            fs::is_regular_file(placement.path, error) ? fs::file_size(placement.path, error) : 0;
        settled += size - std::min<std::uint64_t>(size, error ? 0 : replaced);
    }
    return peak;
}

// Refuses the plan before anything is written when the archive claims to
// unpack to far more than real archives do, or to more than the disk holds.
void check_sizes(const ZipReader& archive, const fs::path& zip_path, const Plan& plan,
                 const fs::path& game_root, const ExtractOptions& options) {
    std::uint64_t declared = 0;
    for (const Plan::Placement& placement : plan.placements) {
        declared += std::min(placement.entry->size, MAX_DECLARED_BYTES);
    }
    const std::string name = platform::path_to_utf8(zip_path.filename());
    if (declared > MIN_INFLATION_CHECKED &&
        declared / MAX_INFLATION_RATIO > archive.archive_size()) {
        throw ArchiveError("Refused " + name + ": its files would unpack to " +
                           text::format_bytes(declared) + " from " +
                           text::format_bytes(archive.archive_size()) +
                           ", more than any real archive does");
    }
    const std::uint64_t needed = space_needed(plan);
    const std::uint64_t free = options.free_space(game_root);
    if (needed > free) {
        throw NotEnoughSpace("Not enough free space to unpack " + name + ": " +
                             text::format_bytes(needed) + " needed, " + text::format_bytes(free) +
                             " free.");
    }
}

// Below this many files an archive is unpacked on the calling thread: a
// patch MPQ or a small add-on gains nothing from more threads.
constexpr std::size_t MIN_PARALLEL_FILES = 16;

// The placements grouped by target path, groups in the order of their first
// entry: one thread writes a whole group in archive order, so that of two
// entries flattened to the same name the later still wins.
std::vector<std::vector<std::size_t>> groups_by_path(const Plan& plan) {
    std::vector<std::vector<std::size_t>> groups;
    std::map<fs::path, std::size_t> group_of;
    for (std::size_t index = 0; index < plan.placements.size(); ++index) {
        const auto [found, added] = group_of.emplace(plan.placements[index].path, groups.size());
        if (added) {
            groups.emplace_back();
        }
        groups[found->second].push_back(index);
    }
    return groups;
}

unsigned worker_count(const ExtractOptions& options, std::size_t groups) {
    if (groups < MIN_PARALLEL_FILES) {
        return 1;
    }
    const unsigned wanted =
        options.workers != 0 ? options.workers : std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::size_t>(wanted, groups));
}

// The folders files are written into, each made once: an add-on tree puts
// dozens of files in each folder, and asking the system about the folder
// again for every one of them is wasted.
class FolderMaker {
public:
    void make(const fs::path& folder) {
        // One thread at a time: two making the same folder at once may each
        // see the other's half of the work.
        const std::lock_guard lock(_mutex);
        if (!_made.contains(folder)) {
            fs::create_directories(folder);
            _made.insert(folder);
        }
    }

private:
    std::mutex _mutex;
    std::set<fs::path> _made;
};

// The plan written by several threads, each inflating through its own
// reader (a libzip archive must not be shared between threads). The calling
// thread works too, with the reader it already has, so the plan is written
// even when no other thread or reader can be had.
class ParallelWrite {
public:
    ParallelWrite(const Plan& plan, const fs::path& zip_path, const FileWriteGuard& guard,
                  FolderMaker& folders)
        : _plan(plan), _zip_path(zip_path), _guard(guard), _groups(groups_by_path(plan)),
          _folders(folders) {}

    void run(ZipReader& own_reader, unsigned workers) {
        std::vector<std::thread> helpers;
        for (unsigned i = 1; i < workers; ++i) {
            try {
                helpers.emplace_back([this] { help(); });
            } catch (const std::system_error&) {
                break; // fewer threads, same result
            }
        }
        work(own_reader);
        for (std::thread& helper : helpers) {
            helper.join();
        }
        if (_failure) {
            std::rethrow_exception(_failure->error);
        }
    }

private:
    struct Failure {
        std::size_t placement;
        std::exception_ptr error;
    };

    void help() {
        std::optional<ZipReader> reader;
        try {
            reader.emplace(_zip_path);
        } catch (...) {
            return; // the other threads take this one's share
        }
        reader->guard_each_file(_guard);
        work(*reader);
    }

    void work(ZipReader& reader) {
        for (std::size_t group = _next++; group < _groups.size() && !_stop; group = _next++) {
            for (const std::size_t index : _groups[group]) {
                try {
                    write_one(reader, _plan.placements[index]);
                } catch (...) {
                    fail(index, std::current_exception());
                    return;
                }
            }
        }
    }

    void write_one(ZipReader& reader, const Plan::Placement& placement) {
        _folders.make(placement.path.parent_path());
        reader.copy_entry(*placement.entry, placement.path);
    }

    void fail(std::size_t placement, std::exception_ptr error) {
        const std::lock_guard lock(_failure_mutex);
        _stop = true;
        if (!_failure || placement < _failure->placement) {
            _failure = Failure{placement, std::move(error)};
        }
    }

    const Plan& _plan;
    const fs::path& _zip_path;
    const FileWriteGuard& _guard;
    const std::vector<std::vector<std::size_t>> _groups;
    std::atomic<std::size_t> _next{0};
    std::atomic<bool> _stop{false};
    FolderMaker& _folders;
    std::mutex _failure_mutex;
    std::optional<Failure> _failure;
};

std::vector<fs::path> write_plan(ZipReader& archive, const Plan& plan, const fs::path& zip_path,
                                 const FileWriteGuard& guard, const ExtractOptions& options) {
    FolderMaker folders;
    for (const fs::path& folder : plan.folders) {
        folders.make(folder);
    }
    const unsigned workers = worker_count(options, plan.placements.size());
    if (workers > 1) {
        ParallelWrite(plan, zip_path, guard, folders).run(archive, workers);
    } else {
        for (const Plan::Placement& placement : plan.placements) {
            folders.make(placement.path.parent_path());
            archive.copy_entry(*placement.entry, placement.path);
        }
    }
    std::vector<fs::path> written;
    written.reserve(plan.placements.size());
    for (const Plan::Placement& placement : plan.placements) {
        written.push_back(placement.path);
    }
    return written;
}

} // namespace

std::vector<ZipEntry> _zip_files(const ZipReader& archive) {
    return _file_entries(archive.entries());
}

std::vector<ZipEntry> _file_entries(std::vector<ZipEntry> entries) {
    std::vector<ZipEntry> files;
    for (ZipEntry& entry : entries) {
        std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
        if (!entry.name.ends_with('/') && !_is_junk(entry.name)) {
            files.push_back(std::move(entry));
        }
    }
    return files;
}

std::uint64_t available_space(const fs::path& folder) {
    // The nearest folder that exists: the game root itself may be made only
    // by this archive.
    fs::path probe = fs::absolute(folder);
    std::error_code error;
    while (!fs::exists(probe, error) && probe.has_relative_path()) {
        probe = probe.parent_path();
    }
    const fs::space_info space = fs::space(probe, error);
    // A system that cannot say is no reason to refuse the archive.
    return error ? std::numeric_limits<std::uint64_t>::max() : space.available;
}

ExtractOptions::ExtractOptions() : free_space(available_space) {
}

std::vector<fs::path> extract_archive(const fs::path& zip_path, const fs::path& game_root,
                                      std::string_view destination, const FileWriteGuard& guard,
                                      const ExtractOptions& options) {
    // A folder outside the game root is refused before the archive is opened.
    const CheckedDestination target = checked_destination(game_root, destination);
    ZipReader archive(zip_path);
    archive.guard_each_file(guard);
    const Entries entries = _zip_files(archive);
    const Plan plan = lay_out(entries, game_root, target.kind, target.normalized);
    check_sizes(archive, zip_path, plan, game_root, options);
    return write_plan(archive, plan, zip_path, guard, options);
}

std::vector<fs::path> planned_extraction(const std::vector<ZipEntry>& entries,
                                         const fs::path& game_root, std::string_view destination) {
    std::vector<fs::path> paths;
    for (Placement& placement : planned_placements(entries, game_root, destination)) {
        paths.push_back(std::move(placement.path));
    }
    return paths;
}

std::vector<Placement> planned_placements(const std::vector<ZipEntry>& entries,
                                          const fs::path& game_root, std::string_view destination) {
    const CheckedDestination target = checked_destination(game_root, destination);
    const Plan plan = lay_out(entries, game_root, target.kind, target.normalized);
    std::vector<Placement> placements;
    placements.reserve(plan.placements.size());
    for (const Plan::Placement& placement : plan.placements) {
        placements.push_back({*placement.entry, placement.path});
    }
    return placements;
}

} // namespace brenmoor::game
