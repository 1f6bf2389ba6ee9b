// Archive entry names as an archive carries them, one per line: the litter,
// Windows and common-folder rules, and the containment rule on a real folder.
#include "fuzz/fuzz_input.h"
#include "shared/game/extract_paths.h"
#include "shared/game/install_state.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

using namespace brenmoor;

namespace {

// Made once per process: the process id in the name keeps parallel fuzzing processes apart, the
// Interface/AddOns folders give paths something real to resolve through, and the resolved form is
// what is_within compares against below.
const std::filesystem::path& base_folder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path made = std::filesystem::temp_directory_path() /
                                     ("brenmoor-fuzz-names-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made / "Interface" / "AddOns");
        return game::resolved_path(made);
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // split keeps empty parts, so an empty line is fed through every rule as a name too.
    const std::vector<std::string_view> lines = fuzz::split(fuzz::as_text(data, size), '\n');
    std::vector<std::string> names;
    for (const std::string_view line : lines) {
        names.emplace_back(line);
        (void)game::_is_junk(line);
        (void)game::has_windows_unsafe_component(line);
        (void)game::archive_stem(line);
        const std::string destination = game::normalize_destination(line);
        (void)game::extraction_destination_class(destination);
        // Refusing a name by throwing is allowed; only a returned path outside the base folder
        // aborts.
        try {
            const std::filesystem::path placed = game::contained_path(base_folder(), line);
            fuzz::require(game::is_within(placed, base_folder()));
        } catch (const game::UnsafeZipPath&) {
        } catch (const std::filesystem::filesystem_error&) {
        }
    }
    // The common root must be empty or a folder prefix of every name, followed by a slash.
    const std::string root = game::_common_root(names);
    for (const std::string& name : names) {
        fuzz::require(root.empty() || name.starts_with(root + "/"));
    }
    return 0;
}
