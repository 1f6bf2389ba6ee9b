/*
 * Tests the realm monitor. realm_settings reads the realmCheck section of the launcher
 * configuration into ports, a timeout, an interval and a host. _apply_realm_state turns a probe
 * result into a chip shown through the UI port. _realm_loop probes, posts the result and pauses
 * until the interval ends or _realm_stop is set. The probe is passed in as a callback, so tests
 * can count the calls and choose the outcome. start_realm_monitor must start only one loop.
 */
#include "launcher/core/realm_monitor.h"
#include "tests/support/fake_ui_port.h"
#include "tests/support/temp_dir.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace brenmoor::launcher {
namespace {

using documents::Json;
using namespace std::chrono_literals;

// Builds the default configuration with only realmCheck replaced, so each case changes just that
// section.
defaults::LauncherConfig with_check(Json check) {
    auto config = defaults::default_launcher_config();
    config["realmCheck"] = std::move(check);
    return config;
}

TEST(RealmSettings, ConversionsFloorAndAllOrNothing) {
    struct Case {
        const char* name;
        Json check;
        int world;
        int auth;
        double timeout;
        int interval;
    };
    // Numbers, numeric text and booleans convert, and fractions are cut toward zero. An interval
    // under 8 is raised to 8, and 0 gives 20. If any one value fails to convert, all four fall
    // back to defaults; for example, the text "12.5" as interval also drops the worldPort 9000 and
    // timeout 3 set beside it.
    const Case cases[] = {
        {"absent keys take defaults", Json::object(), 8085, 3724, 1.5, 20},
        {"interval 3 is raised to 8", {{"interval", 3}}, 8085, 3724, 1.5, 8},
        {"interval 0 means the default", {{"interval", 0}}, 8085, 3724, 1.5, 20},
        {"interval as text", {{"interval", "30"}}, 8085, 3724, 1.5, 30},
        {"text with blanks", {{"worldPort", " 9000 "}}, 9000, 3724, 1.5, 20},
        {"fraction cut toward zero",
         {{"authPort", 4000.9}, {"interval", 12.7}},
         8085,
         4000,
         1.5,
         12},
        {"true counts as one", {{"timeout", true}}, 8085, 3724, 1.0, 20},
        {"timeout as text", {{"timeout", "2.5"}}, 8085, 3724, 2.5, 20},
        {"null and false are defaults",
         {{"worldPort", nullptr}, {"authPort", false}},
         8085,
         3724,
         1.5,
         20},
        {"one bad text resets all four",
         {{"worldPort", 9000}, {"timeout", 3}, {"interval", "12.5"}},
         8085,
         3724,
         1.5,
         20},
        {"a list resets all four",
         {{"authPort", Json::array({1})}, {"interval", 40}},
         8085,
         3724,
         1.5,
         20},
        {"a port no int holds resets all four",
         {{"worldPort", 1e12}, {"interval", 40}},
         8085,
         3724,
         1.5,
         20},
    };
    for (const auto& c : cases) {
        const RealmSettings settings = realm_settings(with_check(c.check));
        EXPECT_EQ(settings.world_port, c.world) << c.name;
        EXPECT_EQ(settings.auth_port, c.auth) << c.name;
        EXPECT_DOUBLE_EQ(settings.timeout, c.timeout) << c.name;
        EXPECT_EQ(settings.interval, std::chrono::seconds(c.interval)) << c.name;
    }
}

TEST(RealmSettings, HostTrimmedOrBuiltIn) {
    EXPECT_EQ(realm_settings(with_check({{"host", "  127.0.0.1 "}})).host, "127.0.0.1");
    EXPECT_EQ(realm_settings(with_check({{"host", ""}})).host, defaults::DEFAULT_REALM_HOST);
    // A realmCheck that is not an object gives the built-in host.
    EXPECT_EQ(realm_settings(with_check("not a map")).host, defaults::DEFAULT_REALM_HOST);
    auto config = defaults::default_launcher_config();
    config.erase("realmCheck");
    // With no section at all, the result equals a RealmSettings built from the host alone, so its
    // other defaults match the values in the table above.
    EXPECT_EQ(realm_settings(config), RealmSettings{std::string(defaults::DEFAULT_REALM_HOST)});
}

// Members are initialised in order, so folder exists before state is built with a path inside it.
struct MonitorFixture : ::testing::Test {
    testing::TempDir folder;
    LauncherState state{folder / "settings.json"};
    testing::FakeUiPort port;
};

TEST_F(MonitorFixture, ResultShownUnknownOrEmptyStatesAreOffline) {
    // The chip follows the state name. "restarting" and the online result of realm_state show as
    // such, while an empty or unknown name such as "maintenance" shows offline.
    _apply_realm_state(state, port, {"restarting", "Server is restarting", false, true});
    _apply_realm_state(state, port, {"", "", std::nullopt, std::nullopt});
    _apply_realm_state(state, port, net::realm_state(true, true));
    _apply_realm_state(state, port, {"maintenance", "Down", false, false});
    EXPECT_TRUE(state._realm_seen);
    EXPECT_EQ(port.calls_of("set_realm_chip"), (std::vector<testing::PortCall>{
                                                   {"set_realm_chip", {"restarting"}},
                                                   {"set_realm_chip", {"offline"}},
                                                   {"set_realm_chip", {"online"}},
                                                   {"set_realm_chip", {"offline"}},
                                               }));
}

TEST_F(MonitorFixture, StopDuringPauseEndsAtOnceWithoutAnotherProbe) {
    // A 600-second interval keeps the loop in its pause long after the first probe unless the stop
    // event wakes it.
    state.set_remote(with_check({{"host", "127.0.0.1"}, {"interval", 600}}));
    std::atomic<int> probes{0};
    std::atomic<bool> done{false};
    std::thread monitor([&] {
        _realm_loop(state, port, [&](const RealmSettings& settings) {
            EXPECT_EQ(settings.host, "127.0.0.1");
            ++probes;
            return net::realm_state(true, false);
        });
        done = true;
    });
    ASSERT_TRUE(port.wait_for_calls(1, 30s)); // the first result is posted
    state._realm_stop.set();
    monitor.join(); // a ten-minute pause would hang here
    EXPECT_TRUE(done);
    // Exactly one probe ran: setting stop during the pause ended the loop without probing again.
    // The chip call appears only after run_posted runs what the loop posted.
    EXPECT_EQ(probes, 1);
    port.run_posted();
    EXPECT_EQ(port.calls_of("set_realm_chip"),
              (std::vector<testing::PortCall>{{"set_realm_chip", {"online"}}}));
}

TEST_F(MonitorFixture, FailedProbeShowsOfflineStopDuringProbeShowsNothing) {
    state.set_remote(with_check({{"interval", 600}}));
    std::thread monitor([&] {
        _realm_loop(state, port, [](const RealmSettings&) -> net::RealmState {
            throw std::runtime_error("no thread");
        });
    });
    // A probe that throws is not passed on to this thread; the loop still posts a result, which
    // shows offline.
    ASSERT_TRUE(port.wait_for_calls(1, 30s));
    state._realm_stop.set();
    monitor.join();
    port.run_posted();
    EXPECT_EQ(port.calls_of("set_realm_chip"),
              (std::vector<testing::PortCall>{{"set_realm_chip", {"offline"}}}));

    testing::FakeUiPort quiet;
    LauncherState closing{folder / "other.json"};
    // Run on this thread. When stop is set during the probe, the loop posts nothing and returns
    // without another round.
    _realm_loop(closing, quiet, [&](const RealmSettings&) {
        closing._realm_stop.set(); // the window closes while the probe runs
        return net::realm_state(true, true);
    });
    EXPECT_TRUE(quiet.calls().empty());
}

// A second start (the timer firing twice, say) must not double the probes.
TEST(StartRealmMonitor, OnlyTheFirstStartRunsAMonitor) {
    testing::TempDir folder;
    auto state = std::make_shared<LauncherState>(folder / "settings.json");
    state->set_remote(with_check({{"interval", 600}}));
    auto port = std::make_shared<testing::FakeUiPort>();
    auto probes = std::make_shared<std::atomic<int>>(0);
    const RealmCheck check = [probes](const RealmSettings&) {
        ++*probes;
        return net::realm_state(true, true);
    };

    EXPECT_TRUE(start_realm_monitor(state, port, check));
    // The second start returns false while the first monitor is running.
    EXPECT_FALSE(start_realm_monitor(state, port, check));
    ASSERT_TRUE(port->wait_for_calls(1, 30s));
    std::this_thread::sleep_for(200ms); // room for a second monitor's first probe
    EXPECT_EQ(*probes, 1);
    // Setting stop lets the monitor end instead of pausing for ten minutes.
    state->_realm_stop.set();
}

} // namespace
} // namespace brenmoor::launcher
