#include "shared/game/extract.h"

#include "shared/game/install_state.h"
#include "shared/platform/encoding.h"
#include "shared/text.h"

#include <algorithm>
#include <array>

namespace brenmoor::game {
namespace {

namespace fs = std::filesystem;
using platform::path_from_utf8;
using Entries = std::vector<ZipEntry>;
using Paths = std::vector<fs::path>;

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

// What the layout rules do with their decisions. Extraction creates the
// folders and writes each entry as it is placed; a plan only records where
// the entries would land. Both run the very same rules, so a release check
// refuses exactly what a player's launcher would refuse.
class Placement {
public:
    virtual ~Placement() = default;
    // A folder the layout needs before its entries are placed.
    virtual void folder(const fs::path& path) = 0;
    // The entry goes to `path` (already checked by the containment rule).
    virtual void entry(const ZipEntry& entry, const fs::path& path) = 0;
    Paths written;
};

class WritingPlacement final : public Placement {
public:
    explicit WritingPlacement(ZipReader& archive) : _archive(archive) {}
    void folder(const fs::path& path) override { fs::create_directories(path); }
    void entry(const ZipEntry& entry, const fs::path& path) override {
        fs::create_directories(path.parent_path());
        _archive.copy_entry(entry, path);
        written.push_back(path);
    }

private:
    ZipReader& _archive;
};

class PlanningPlacement final : public Placement {
public:
    void folder(const fs::path&) override {}
    void entry(const ZipEntry&, const fs::path& path) override { written.push_back(path); }
};

// Places each entry directly into `folder` under its final component; folders
// inside the archive are dropped, so a later entry of the same name wins.
void place_flattened(Placement& out, const Entries& entries, const fs::path& folder) {
    const fs::path base = resolved_path(folder);
    for (const ZipEntry& entry : entries) {
        out.entry(entry, place(base, final_component(entry.name)));
    }
}

void _extract_into(Placement& out, const Entries& entries, const fs::path& target) {
    out.folder(target);
    const fs::path base = resolved_path(target);
    const std::string root = _common_root(names_of(entries));
    for (const ZipEntry& entry : entries) {
        const std::string_view name = entry.name;
        const std::string_view relative = root.empty() ? name : name.substr(root.size() + 1);
        if (!relative.empty()) {
            out.entry(entry, place(base, relative));
        }
    }
}

void _extract_mpqs(Placement& out, const Entries& entries, const fs::path& data) {
    out.folder(data);
    Entries mpqs;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(mpqs), [](const ZipEntry& e) {
        return text::iequals(extension(final_component(e.name)), ".mpq");
    });
    place_flattened(out, mpqs.empty() ? entries : mpqs, data);
}

void _extract_root(Placement& out, const Entries& entries, const fs::path& game_root) {
    Entries client_files;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(client_files),
                 [](const ZipEntry& e) {
                     const std::string_view file_name = final_component(e.name);
                     const std::string ext = text::to_lower(extension(file_name));
                     return std::find(CLIENT_FILE_EXTENSIONS.begin(), CLIENT_FILE_EXTENSIONS.end(),
                                      ext) != CLIENT_FILE_EXTENSIONS.end() ||
                            text::iequals(file_name, "wow.exe");
                 });
    if (client_files.empty()) {
        _extract_into(out, entries, game_root);
        return;
    }
    // An archive with executables is a client update: its other entries
    // (bundled Data, readmes) are not for the game root.
    place_flattened(out, client_files, game_root);
}

// Places each entry that has a component equal to `start_word` (ignoring
// case) from that component on, below `base`; other entries are skipped.
void _extract_preserving_from(Placement& out, const Entries& entries, std::string_view start_word,
                              const fs::path& folder) {
    const fs::path base = resolved_path(folder);
    for (const ZipEntry& entry : entries) {
        const std::string_view name = entry.name;
        std::size_t start = 0;
        while (start != std::string_view::npos &&
               !text::iequals(first_component(name.substr(start)), start_word)) {
            const std::size_t slash = name.find('/', start);
            start = slash == std::string_view::npos ? slash : slash + 1;
        }
        if (start != std::string_view::npos) {
            out.entry(entry, place(base, name.substr(start)));
        }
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
void place_addon_folders(Placement& out, const Entries& entries,
                         const std::vector<std::string>& folders, const fs::path& addons) {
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
            out.entry(entry, place(base, name.substr(prefix.size())));
        }
    }
}

void _extract_addons(Placement& out, const Entries& entries, const fs::path& game_root,
                     const fs::path& addons) {
    out.folder(addons);

    // A whole Interface tree, at any depth: keep it from "Interface" on.
    if (has_interface_folder(entries)) {
        _extract_preserving_from(out, entries, "interface", game_root);
        return;
    }

    // One folder per table of contents; loose .toc files make one folder
    // named after the first of them.
    if (std::any_of(entries.begin(), entries.end(), is_toc)) {
        const std::vector<std::string> folders = toc_folders(entries);
        if (folders.size() == 1 && folders.front().empty()) {
            const auto first_toc = std::find_if(entries.begin(), entries.end(), is_toc);
            const std::string stem = archive_stem(first_toc->name);
            _extract_into(out, entries, archive_subfolder(resolved_path(addons), stem));
            return;
        }
        place_addon_folders(out, entries, folders, addons);
        return;
    }

    // One shared top folder is the add-on's folder.
    if (const std::string root = _common_root(names_of(entries)); !root.empty()) {
        const fs::path base = archive_subfolder(resolved_path(addons), root);
        for (const ZipEntry& entry : entries) {
            out.entry(entry, place(base, std::string_view(entry.name).substr(root.size() + 1)));
        }
        return;
    }

    _extract_into(out, entries, addons);
}

// Runs the layout rules of the destination's class over the entries. A folder
// destination outside the game root is refused before any entry is placed.
void lay_out(Placement& out, const Entries& entries, const fs::path& game_root,
             std::string_view destination) {
    const std::string normalized = normalize_destination(destination);
    switch (extraction_destination_class(normalized)) {
    case DestinationClass::data:
        _extract_mpqs(out, entries, data_dir(game_root));
        return;
    case DestinationClass::addons:
        _extract_addons(out, entries, game_root, addons_dir(game_root));
        return;
    case DestinationClass::root:
        _extract_root(out, entries, game_root);
        return;
    case DestinationClass::folder:
        break;
    }
    _safe_extract_path(game_root, normalized);
    _extract_into(out, entries, game_root / path_from_utf8(normalized));
}

} // namespace

std::vector<ZipEntry> _zip_files(const ZipReader& archive) {
    std::vector<ZipEntry> files;
    for (ZipEntry entry : archive.entries()) {
        std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
        if (!entry.name.ends_with('/') && !_is_junk(entry.name)) {
            files.push_back(std::move(entry));
        }
    }
    return files;
}

std::vector<fs::path> extract_archive(const fs::path& zip_path, const fs::path& game_root,
                                      std::string_view destination, const FileWriteGuard& guard) {
    const std::string normalized = normalize_destination(destination);
    if (extraction_destination_class(normalized) == DestinationClass::folder) {
        // Refused before the archive is even opened.
        _safe_extract_path(game_root, normalized);
    }
    ZipReader archive(zip_path);
    archive.guard_each_file(guard);
    WritingPlacement out(archive);
    lay_out(out, _zip_files(archive), game_root, destination);
    return std::move(out.written);
}

std::vector<fs::path> planned_extraction(const std::vector<ZipEntry>& entries,
                                         const fs::path& game_root, std::string_view destination) {
    PlanningPlacement out;
    lay_out(out, entries, game_root, destination);
    return std::move(out.written);
}

} // namespace brenmoor::game
