#pragma once

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The rules that decide which archive entries are worth writing and where an
// entry may land. They only form and compare paths; nothing is written here.
namespace brenmoor::game {

// An archive entry (or destination) that would land outside the folder chosen
// for it, or whose name could mean something else on Windows. Callers tell it
// apart from I/O failures (std::system_error) and damaged archives
// (ArchiveError). what() is "Unsafe zip path: {relative}".
class UnsafeZipPath : public std::runtime_error {
public:
    explicit UnsafeZipPath(std::string_view relative);
    // The name or part of a name that was refused, as it was given.
    const std::string& relative() const { return _relative; }

private:
    std::string _relative;
};

// File names that desktop systems leave in folders they show (compared lower
// case); archives made on them often carry these by accident.
inline constexpr std::array<std::string_view, 2> JUNK_NAMES = {".ds_store", "thumbs.db"};

// Whether the entry name ("/"-separated) is desktop litter: a component that
// begins with "__MACOSX" (letter case counts) or a final component in
// JUNK_NAMES.
bool _is_junk(std::string_view name);

// The first component shared by every name, when each has at least two
// components; "" otherwise or for an empty list.
std::string _common_root(const std::vector<std::string>& names);

// Whether one component of a "/"-separated name would change what the path
// does on Windows: it holds ":" (drive or alternate data stream), it is a
// device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1-9, LPT1-9, and COM
// and LPT with a superscript 1, 2 or 3; in any letter case, with or without
// an extension),
// it has the form of a short 8.3 name (a "~" and digits ending the name or
// the part before its extension, as PATCH-~1.MPQ, which may be another file's
// alias), or it ends in a dot or a blank ("." and ".." are left to the
// containment rule).
bool has_windows_unsafe_component(std::string_view name);

// Whether a component of the name ("/" or "\\" separated) is "..". An archive
// holding such an entry is refused whole, wherever its layout would put it.
bool has_parent_component(std::string_view name);

// `base` joined with `relative`, made absolute, links and ".." resolved.
// Throws UnsafeZipPath(relative) unless the result is the resolved base or
// lies inside it.
std::filesystem::path _safe_extract_path(const std::filesystem::path& base,
                                         std::string_view relative);

// As _safe_extract_path, for a base already passed through resolved_path():
// the base is resolved once for all the entries placed below it.
std::filesystem::path contained_path(const std::filesystem::path& resolved_base,
                                     std::string_view relative);

// The path made absolute with every link resolved, also links that a ".."
// or a missing folder would hide and links whose target does not exist yet;
// ".." taken as the system takes it. In normal form, no trailing separator.
std::filesystem::path resolved_path(const std::filesystem::path& path);

// Whether the resolved `path` is the resolved `folder` or lies inside it.
bool is_within(const std::filesystem::path& path, const std::filesystem::path& folder);

} // namespace brenmoor::game
