#include "shared/game/extract_paths.h"

#include "shared/platform/encoding.h"
#include "shared/text.h"

#include <algorithm>

namespace brenmoor::game {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 6> DEVICE_NAMES = {"con", "prn",    "aux",
                                                          "nul", "conin$", "conout$"};
constexpr std::array<std::string_view, 2> NUMBERED_DEVICE_PREFIXES = {"com", "lpt"};
// Windows numbers its serial and parallel ports 1-9 and, in the names it
// reserves, also with the superscript digits of Latin-1 (in UTF-8 here).
constexpr std::array<std::string_view, 12> DEVICE_NUMBERS = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};

std::vector<std::string_view> components(std::string_view name) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        parts.push_back(name.substr(start, slash - start));
        if (slash == std::string_view::npos) {
            return parts;
        }
        start = slash + 1;
    }
}

// Windows opens the device for "NUL", "nul.txt", "Com1.tar.gz" and "aux .lua"
// alike: only the part before the first dot counts, trailing blanks ignored.
bool is_device_name(std::string_view component) {
    std::string base = text::to_lower(component.substr(0, component.find('.')));
    base.erase(base.find_last_not_of(' ') + 1);
    if (std::find(DEVICE_NAMES.begin(), DEVICE_NAMES.end(), base) != DEVICE_NAMES.end()) {
        return true;
    }
    const std::string_view prefix = std::string_view(base).substr(0, 3);
    const std::string_view number = std::string_view(base).substr(prefix.size());
    return std::find(NUMBERED_DEVICE_PREFIXES.begin(), NUMBERED_DEVICE_PREFIXES.end(), prefix) !=
               NUMBERED_DEVICE_PREFIXES.end() &&
           std::find(DEVICE_NUMBERS.begin(), DEVICE_NUMBERS.end(), number) != DEVICE_NUMBERS.end();
}

// "PATCH-~1.MPQ" or "LONGNA~12": the short name Windows gives a long one. It
// may already name another file in the folder (Patch-Extra.MPQ), which
// writing the entry would then overwrite behind the containment rule's back.
bool is_short_name(std::string_view component) {
    const std::string_view base = component.substr(0, component.rfind('.'));
    const std::size_t digits = base.find_last_not_of("0123456789");
    return digits != std::string_view::npos && digits + 1 < base.size() && base[digits] == '~';
}

bool is_windows_unsafe(std::string_view component) {
    if (component.empty() || component == "." || component == "..") {
        return false;
    }
    return component.find(':') != std::string_view::npos || is_device_name(component) ||
           is_short_name(component) || component.back() == '.' || component.back() == ' ';
}

// As many links as the system itself follows in one path before it gives up.
constexpr int MAX_LINKS = 40;

// `relative` walked down from `start`, which is already free of links: every
// component is looked at, and a link is replaced by where it points before
// the walk goes on, so that ".." after it climbs from the link's target as
// the system would; a component that does not exist is kept as it is. Unlike
// std::filesystem::weakly_canonical, this also resolves a link behind a
// folder that does not exist yet ("missing/../link") and a link whose target
// does not exist yet.
fs::path resolve_below(fs::path start, const fs::path& relative, int& links_left) {
    fs::path result = std::move(start);
    for (const fs::path& part : relative) {
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            result = result.parent_path();
            continue;
        }
        result /= part;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(result, error);
        if (status.type() == fs::file_type::not_found) {
            continue;
        }
        if (error) {
            throw fs::filesystem_error("Cannot look at", result, error);
        }
        if (status.type() == fs::file_type::symlink) {
            if (--links_left < 0) {
                throw fs::filesystem_error(
                    "Too many links in", result,
                    std::make_error_code(std::errc::too_many_symbolic_link_levels));
            }
            const fs::path target = fs::read_symlink(result);
            result = target.is_absolute()
                         ? resolve_below(target.root_path(), target.relative_path(), links_left)
                         : resolve_below(result.parent_path(), target, links_left);
        } else if (status.type() != fs::file_type::directory &&
                   status.type() != fs::file_type::regular) {
            // Junctions and other reparse points on Windows: let the system say.
            result = fs::canonical(result);
        }
    }
    return result;
}

} // namespace

UnsafeZipPath::UnsafeZipPath(std::string_view relative)
    : std::runtime_error("Unsafe zip path: " + std::string(relative)), _relative(relative) {
}

bool _is_junk(std::string_view name) {
    const std::vector<std::string_view> parts = components(name);
    const bool in_mac_folder = std::any_of(parts.begin(), parts.end(), [](std::string_view part) {
        return part.starts_with("__MACOSX");
    });
    const std::string last = text::to_lower(parts.back());
    return in_mac_folder ||
           std::find(JUNK_NAMES.begin(), JUNK_NAMES.end(), last) != JUNK_NAMES.end();
}

std::string _common_root(const std::vector<std::string>& names) {
    if (names.empty()) {
        return {};
    }
    const std::size_t slash = names.front().find('/');
    if (slash == std::string::npos) {
        return {};
    }
    const std::string root = names.front().substr(0, slash);
    const bool shared = std::all_of(names.begin(), names.end(), [&](const std::string& name) {
        return name.size() > root.size() && name.compare(0, root.size(), root) == 0 &&
               name[root.size()] == '/';
    });
    return shared ? root : std::string();
}

bool has_windows_unsafe_component(std::string_view name) {
    const std::vector<std::string_view> parts = components(name);
    return std::any_of(parts.begin(), parts.end(), is_windows_unsafe);
}

bool has_parent_component(std::string_view name) {
    std::string slashed(name);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    const std::vector<std::string_view> parts = components(slashed);
    return std::find(parts.begin(), parts.end(), "..") != parts.end();
}

fs::path resolved_path(const fs::path& path) {
    const fs::path absolute = fs::absolute(path);
    int links_left = MAX_LINKS;
    return resolve_below(absolute.root_path(), absolute.relative_path(), links_left);
}

bool is_within(const fs::path& path, const fs::path& folder) {
    if (path == folder) {
        return true;
    }
    fs::path::string_type prefix = folder.native();
    if (prefix.empty() || prefix.back() != fs::path::preferred_separator) {
        prefix += fs::path::preferred_separator;
    }
    return path.native().starts_with(prefix);
}

fs::path contained_path(const fs::path& resolved_base, std::string_view relative) {
    const fs::path part = platform::path_from_utf8(relative);
    fs::path target;
    if (part.has_root_name() || part.has_root_directory()) {
        target = resolved_path(resolved_base / part); // an absolute name stands for itself
    } else {
        int links_left = MAX_LINKS;
        target = resolve_below(resolved_base, part, links_left);
    }
    if (!is_within(target, resolved_base)) {
        throw UnsafeZipPath(relative);
    }
    return target;
}

fs::path _safe_extract_path(const fs::path& base, std::string_view relative) {
    return contained_path(resolved_path(base), relative);
}

} // namespace brenmoor::game
