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

// What one turn of the loop does: a full publish, or only a new signature
// for what is published (cheap: it reads no archive).
enum class Turn { publish, resign };

// Signs the published release again; when that cannot be done (nothing
// signed yet, the key was changed), a full publish signs anew.
Turn resign_or_publish(const publisher::ServerConfig& config, Context& context,
                       const publisher::PublishOptions& options) {
    try {
        publisher::resign_release(config, print_lines(context.out), options);
        return Turn::resign;
    } catch (const std::exception& error) {
        context.out << "Cannot sign the published release again (" << one_line(error.what())
                    << "); publishing instead" << std::endl;
        return Turn::publish;
    }
}

// How long the shortest signature this host renews lasts: the release's,
// or the freshness note's when that is shorter or the only one here.
std::optional<std::chrono::seconds> signature_lifetime(const publisher::ServerConfig& config) {
    if (publisher::freshness_only(config)) {
        return publisher::freshness_signer(config)->lifetime;
    }
    const auto signer = publisher::release_signer(config);
    if (!signer) {
        return std::nullopt;
    }
    return signer->freshness ? std::min(signer->lifetime, signer->freshness->lifetime)
                             : signer->lifetime;
}

} // namespace

int run_watch(const Options& options, Context& context) {
    const std::filesystem::path file = config_path(options);
    const unsigned jobs = hash_jobs(options);
    context.catch_stop_signals();

    std::optional<Schedule> schedule;
    // A signature must be renewed well before it lapses, whatever the
    // publishing schedule: at half its lifetime, so a missed turn or two
    // still leaves players a valid release.
    // A plain duration rather than an optional one: GCC 12 warns that the
    // optional's value may be read uninitialised after the try below.
    constexpr auto NOT_SIGNED = std::chrono::milliseconds::max();
    std::chrono::milliseconds resign_every = NOT_SIGNED;
    Turn turn = Turn::publish;
    std::chrono::milliseconds since_publish{0};
    int status = EXIT_OK;
    while (!context.stop_requested()) {
        try {
            // Re-read every time: the operator edits the file while the
            // service runs, and a run must never undo those edits.
            const publisher::ServerConfig loaded = load_server_config(file);
            publisher::ServerConfig config = loaded;
            schedule = schedule_of(config, context.out);
            const bool online_only = publisher::freshness_only(config);
            resign_every = NOT_SIGNED;
            if (const std::optional<std::chrono::seconds> lifetime = signature_lifetime(config)) {
                resign_every = std::chrono::duration_cast<std::chrono::milliseconds>(*lifetime / 2);
            }
            status = EXIT_OK;
            if (online_only) {
                // Every turn only renews: the online key never signs files,
                // so a changed folder waits for the release key.
                if (turn == Turn::publish) {
                    since_publish = std::chrono::milliseconds(0);
                }
                context.out << "[" << text::format_timestamp(text::local_now())
                            << "] Renewing the release's freshness" << std::endl;
                if (const auto unsigned_changes =
                        renew_signed_release(config, publish_options(jobs, context), context.out)) {
                    context.err << "brenmoor-publish: " << *unsigned_changes << std::endl;
                    status = EXIT_FAILED;
                }
            }
            if (!online_only && turn == Turn::resign) {
                context.out << "[" << text::format_timestamp(text::local_now())
                            << "] Signing the release again" << std::endl;
                turn = resign_or_publish(config, context, publish_options(jobs, context));
            }
            if (!online_only && turn == Turn::publish) {
                context.out << "[" << text::format_timestamp(text::local_now()) << "] Publishing"
                            << std::endl;
                since_publish = std::chrono::milliseconds(0);
                // An error found by the release checks leaves the release
                // published before in place: players keep a working one.
                const publisher::CheckedRelease checked = run_release_checks(config, context);
                if (const std::size_t errors = error_count(checked); errors > 0) {
                    context.err << "brenmoor-publish: not publishing: " << errors_text(errors)
                                << " found; the release published before stays in place"
                                << std::endl;
                    status = EXIT_FAILED;
                } else {
                    publisher::PublishOptions run_options = publish_options(jobs, context);
                    run_options.checked = checked.files;
                    publisher::publish(config, print_lines(context.out), run_options);
                    save_changed_values(file, loaded, config, PUBLISHED_VALUES);
                }
            }
        } catch (const std::exception& error) {
            context.err << "brenmoor-publish: error: " << one_line(error.what()) << std::endl;
            status = EXIT_FAILED;
            if (!schedule) {
                return status; // never loaded a configuration: nothing to repeat
            }
        }
        if (!schedule->repeat && resign_every == NOT_SIGNED) {
            context.out << "autoRefresh is off; not publishing again" << std::endl;
            return status;
        }
        if (context.stop_requested()) {
            break;
        }
        // The next turn: a publish when it is due first, else a signature.
        std::chrono::milliseconds pause = std::chrono::milliseconds::max();
        turn = Turn::resign;
        if (schedule->repeat) {
            pause = std::max(schedule->interval - since_publish, std::chrono::milliseconds(0));
            turn = Turn::publish;
        }
        if (resign_every < pause) {
            pause = resign_every;
            turn = Turn::resign;
        }
        context.out << (turn == Turn::publish ? "Next run in " : "Next signature in ")
                    << minutes_text(pause) << std::endl;
        context.wait(pause);
        since_publish += pause;
    }
    context.out << "Stopped" << std::endl;
    return EXIT_OK;
}

} // namespace brenmoor::publish_tool
