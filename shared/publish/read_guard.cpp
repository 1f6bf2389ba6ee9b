// A run refuses, before it writes anything, to publish a file that is not
// the one the checks read: an upload that began or ended in between would
// otherwise be signed without having been checked, or signed cut short.
#include "shared/publish/read_guard.h"

#include <system_error>

namespace brenmoor::publisher::detail {
namespace {

[[noreturn]] void refuse(std::string_view label, std::string_view why) {
    throw PublishError(std::string(label) + " " + std::string(why) +
                       "; nothing is published this run, so the release published before stays "
                       "in force. Publish again once the upload is complete");
}

FileStamp stamp_or_refuse(const std::filesystem::path& file, std::string_view label) {
    try {
        return stamp_of(file);
    } catch (const std::filesystem::filesystem_error&) {
        refuse(label, "went away while it was being published");
    }
}

} // namespace

ReadGuard::ReadGuard(std::optional<FileStamps> checked) : _checked(std::move(checked)) {
}

void ReadGuard::before(const std::filesystem::path& file, std::string_view label) {
    const FileStamp stamp = stamp_or_refuse(file, label);
    if (_checked) {
        const auto seen = _checked->find(file);
        if (seen == _checked->end()) {
            refuse(label, "appeared after the release checks ran");
        }
        if (seen->second != stamp) {
            refuse(label, "changed after the release checks read it");
        }
    }
    _read.insert_or_assign(file, std::make_pair(std::string(label), stamp));
}

void ReadGuard::after(const std::filesystem::path& file, std::uintmax_t bytes_read) {
    const auto& [label, stamp] = _read.at(file);
    if (bytes_read != stamp.size || stamp_or_refuse(file, label) != stamp) {
        refuse(label, "changed while it was being read");
    }
}

void ReadGuard::confirm_unchanged() const {
    for (const auto& [file, read] : _read) {
        const auto& [label, stamp] = read;
        if (stamp_or_refuse(file, label) != stamp) {
            refuse(label, "changed while it was being published");
        }
    }
}

} // namespace brenmoor::publisher::detail
