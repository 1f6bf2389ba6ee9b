#include "shared/publish/file_stamps.h"

namespace brenmoor::publisher {

FileStamp stamp_of(const std::filesystem::path& file) {
    return FileStamp{std::filesystem::file_size(file), std::filesystem::last_write_time(file)};
}

std::optional<long long> seconds_since_change(const FileStamp& stamp,
                                              std::chrono::system_clock::time_point now) {
    // The file clock read against the system clock at one moment: exact to a
    // few microseconds, and portable, where std::chrono::clock_cast is
    // missing from some standard libraries and file_clock's own conversion
    // differs between them.
    const auto age = (now - std::chrono::system_clock::now()) +
                     (std::filesystem::file_time_type::clock::now() - stamp.modified);
    if (age >= SETTLE_TIME || age <= -SETTLE_TIME) {
        return std::nullopt;
    }
    return std::chrono::round<std::chrono::seconds>(age).count();
}

std::string still_being_written(std::string_view label, long long seconds) {
    const std::string when = seconds <= 0   ? "just now"
                             : seconds == 1 ? "1 second ago"
                                            : std::to_string(seconds) + " seconds ago";
    return std::string(label) + " is still being written (changed " + when + ")";
}

} // namespace brenmoor::publisher
