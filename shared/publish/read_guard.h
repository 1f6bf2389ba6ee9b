#pragma once

// Internal to the publisher: holds a run to the files as the release checks
// read them, so that what is hashed and signed is what was checked.
#include "shared/publish/file_stamps.h"
#include "shared/publish/publisher.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace brenmoor::publisher::detail {

class ReadGuard {
public:
    // `checked`: the stamps the release checks recorded, or nothing when the
    // run was started without them (then only changes during the run count).
    explicit ReadGuard(std::optional<FileStamps> checked);

    // Stamps the file before it is read. Throws PublishError when it differs
    // from what the checks read, or the checks never saw it.
    void before(const std::filesystem::path& file, std::string_view label);

    // Once `bytes_read` bytes of it are read: throws PublishError when the
    // file changed since before().
    void after(const std::filesystem::path& file, std::uintmax_t bytes_read);

    // Throws PublishError when any file read so far differs now.
    void confirm_unchanged() const;

private:
    std::optional<FileStamps> _checked;
    std::map<std::filesystem::path, std::pair<std::string, FileStamp>> _read;
};

} // namespace brenmoor::publisher::detail
