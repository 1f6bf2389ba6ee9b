#include "shared/game/extract_paths.h"

#include "shared/platform/encoding.h"
#include "shared/text.h"

#include <algorithm>

namespace brenmoor::game {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 4> DEVICE_NAMES = {"con", "prn", "aux", "nul"};
constexpr std::array<std::string_view, 2> NUMBERED_DEVICE_PREFIXES = {"com", "lpt"};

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
    return base.size() == 4 &&
           std::find(NUMBERED_DEVICE_PREFIXES.begin(), NUMBERED_DEVICE_PREFIXES.end(),
                     std::string_view(base).substr(0, 3)) != NUMBERED_DEVICE_PREFIXES.end() &&
           base[3] >= '1' && base[3] <= '9';
}

bool is_windows_unsafe(std::string_view component) {
    if (component.empty() || component == "." || component == "..") {
        return false;
    }
    return component.find(':') != std::string_view::npos || is_device_name(component) ||
           component.back() == '.' || component.back() == ' ';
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

fs::path resolved_path(const fs::path& path) {
    fs::path result = fs::weakly_canonical(fs::absolute(path)).lexically_normal();
    // A path naming a folder that does not exist yet keeps its trailing
    // separator; drop it so that equal folders compare equal.
    if (!result.has_filename() && result.has_relative_path()) {
        result = result.parent_path();
    }
    return result;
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

fs::path _safe_extract_path(const fs::path& base, std::string_view relative) {
    const fs::path resolved_base = resolved_path(base);
    const fs::path target = resolved_path(base / platform::path_from_utf8(relative));
    if (!is_within(target, resolved_base)) {
        throw UnsafeZipPath(relative);
    }
    return target;
}

} // namespace brenmoor::game
