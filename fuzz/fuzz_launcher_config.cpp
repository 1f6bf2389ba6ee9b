// launcher.json as a server sends it: parsed within its limits, laid over the
// built-in configuration, and merged with a second document (the input is
// cut at its first NUL byte into the two).
#include "fuzz/fuzz_input.h"
#include "shared/defaults.h"
#include "shared/documents.h"

#include <nlohmann/json.hpp>

using namespace brenmoor;

namespace {

std::optional<documents::Json> parsed(std::string_view text) {
    try {
        return documents::parse_bounded(text, defaults::LAUNCHER_CONFIG_LIMITS);
    } catch (const documents::DocumentTooLarge&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::as_text(data, size);
    const std::size_t cut = input.find('\0');
    const std::optional<documents::Json> first = parsed(input.substr(0, cut));
    if (!first) {
        return 0;
    }
    try {
        const defaults::LauncherConfig config = defaults::merge_over_defaults(*first);
        fuzz::require(config.is_object() && config.contains("files"));
        (void)documents::format_json(config, true);
    } catch (const documents::MergeError&) {
        fuzz::require(!first->is_object());
    }
    if (cut == std::string_view::npos) {
        return 0;
    }
    if (const std::optional<documents::Json> second = parsed(input.substr(cut + 1))) {
        try {
            const documents::Json merged = documents::deep_merge(*first, *second);
            (void)merged.dump();
        } catch (const documents::MergeError&) {
        }
    }
    return 0;
}
