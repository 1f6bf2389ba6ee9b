// watch: publish on a schedule until the operator or the service manager stops it.
#include "server/commands.h"
#include "shared/text.h"

#include <cmath>

namespace brenmoor::publish_tool {
namespace {

constexpr double DEFAULT_MINUTES = 60;

struct Schedule {
    bool repeat = true;
    std::chrono::milliseconds interval{};
};

// The schedule the configuration asks for. A value that is not a number of at
// least one minute falls back to an hour: a typo must not turn the service
// into a loop that republishes as fast as it can.
Schedule schedule_of(const publisher::ServerConfig& config, std::ostream& out) {
    Schedule schedule;
    const auto repeat = config.find("autoRefresh");
    schedule.repeat = repeat == config.end() || !documents::is_empty_value(*repeat);

    double minutes = DEFAULT_MINUTES;
    const auto value = config.find("autoRefreshMinutes");
    if (value != config.end()) {
        if (value->is_number() && value->get<double>() >= 1 &&
            value->get<double>() <= 60 * 24 * 366) {
            minutes = value->get<double>();
        } else {
            out << "autoRefreshMinutes should be a number of minutes of at least 1, not "
                << value->dump() << "; using " << DEFAULT_MINUTES << std::endl;
        }
    }
    schedule.interval = std::chrono::milliseconds(std::llround(minutes * 60'000));
    return schedule;
}

std::string minutes_text(std::chrono::milliseconds interval) {
    const double minutes = std::chrono::duration<double, std::ratio<60>>(interval).count();
    std::string text = std::to_string(minutes);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text + (text == "1" ? " minute" : " minutes");
}

} // namespace

int run_watch(const Options& options, Context& context) {
    const std::filesystem::path file = config_path(options);
    const unsigned jobs = hash_jobs(options);
    context.catch_stop_signals();

    std::optional<Schedule> schedule;
    int status = EXIT_OK;
    while (!context.stop_requested()) {
        context.out << "[" << text::format_timestamp(text::local_now()) << "] Publishing"
                    << std::endl;
        try {
            // Re-read every time: the operator edits the file while the
            // service runs, and a run must never undo those edits.
            publisher::ServerConfig config = load_server_config(file);
            schedule = schedule_of(config, context.out);
            // An error found by the release checks leaves the release
            // published before in place: players keep a working one.
            if (const std::size_t errors = run_release_checks(config, context.out); errors > 0) {
                context.err << "brenmoor-publish: not publishing: " << errors_text(errors)
                            << " found; the release published before stays in place" << std::endl;
                status = EXIT_FAILED;
            } else {
                publisher::publish(config, print_lines(context.out), publish_options(jobs));
                save_server_config(file, config);
                status = EXIT_OK;
            }
        } catch (const std::exception& error) {
            context.err << "brenmoor-publish: error: " << one_line(error.what()) << std::endl;
            status = EXIT_FAILED;
            if (!schedule) {
                return status; // never loaded a configuration: nothing to repeat
            }
        }
        if (!schedule->repeat) {
            context.out << "autoRefresh is off; not publishing again" << std::endl;
            return status;
        }
        if (context.stop_requested()) {
            break;
        }
        context.out << "Next run in " << minutes_text(schedule->interval) << std::endl;
        context.wait(schedule->interval);
    }
    context.out << "Stopped" << std::endl;
    return EXIT_OK;
}

} // namespace brenmoor::publish_tool
