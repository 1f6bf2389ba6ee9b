// A downloaded archive, whatever its bytes, unpacked into a fresh game
// folder by one of the kinds of destination (chosen by the input's length, so
// every archive meets each of them as it grows and shrinks). Nothing may land
// outside the game folder.
#include "fuzz/fuzz_input.h"
#include "shared/game/extract.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

using namespace brenmoor;
namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 4> DESTINATIONS = {"Data", "Interface/AddOns", ".",
                                                          "Extras"};

const fs::path& work_folder() {
    static const fs::path folder =
        fs::temp_directory_path() / ("brenmoor-fuzz-extract-" + std::to_string(::getpid()));
    return folder;
}

bool is_empty_folder(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(folder, error) && fs::is_empty(folder, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path archive = work_folder() / "archive.zip";
    const fs::path game = work_folder() / "game";
    const fs::path beside = work_folder() / "beside";
    const std::string_view destination = DESTINATIONS[size % DESTINATIONS.size()];
    fs::remove_all(work_folder());
    fs::create_directories(game);
    fs::create_directories(beside);
    {
        std::ofstream out(archive, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        for (const fs::path& written : game::extract_archive(archive, game, destination)) {
            fuzz::require(game::is_within(game::resolved_path(written), game::resolved_path(game)));
        }
    } catch (const std::exception&) {
        // Refused or damaged archives are the common case here.
    }
    fuzz::require(is_empty_folder(beside));
    fs::remove_all(work_folder());
    return 0;
}
