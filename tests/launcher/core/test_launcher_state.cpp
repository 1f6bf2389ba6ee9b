/*
 * Tests LauncherState and its StopEvent and WriteGate primitives. LauncherState holds the settings
 * document, snapshots of the remote configuration and the hashes, and the busy and ready flags
 * behind the buttons. Each fixture test builds its state from a settings path inside a fresh
 * TempDir, so no files carry over from another test. The cases cover defaults, keeping unknown
 * keys, the truth value of auto_update, the button table, a race for busy, isolated snapshots,
 * concurrent saves, and how _set_auto_update reports to a FakeUiPort even when the save fails.
 */
#include "launcher/core/auto_update.h"
#include "launcher/core/launcher_state.h"

#include "tests/support/fake_ui_port.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace brenmoor::launcher {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Gives each test its own temporary folder. The settings file lies in a subfolder of that folder.
class LauncherStateTest : public ::testing::Test {
protected:
    std::filesystem::path settings_path() const { return _dir / "BrenmoorVantor/settings.json"; }
    std::filesystem::path game_exe() const { return _dir / "game/Wow.exe"; }

    TempDir _dir;
};

TEST_F(LauncherStateTest, MissingSettingsLoadAsDefaults) {
    LauncherState state(settings_path());
    EXPECT_EQ(state.settings.snapshot(), settings_fallback());
    EXPECT_FALSE(state._wow_selected());
    EXPECT_FALSE(state._auto_enabled());
    // With no document set, remote() holds the built-in configuration.
    EXPECT_EQ(state.remote()->at("serverName"), "Brenmoor-Vantor");
    EXPECT_TRUE(state.hashes()->empty());
}

TEST_F(LauncherStateTest, UnknownKeysSurviveASave) {
    write_file(settings_path(), R"({"theme_note": "mine", "auto_update": true, "extra": [1, 2]})");
    LauncherState state(settings_path());
    EXPECT_TRUE(state._auto_enabled());
    // Changing auto_update saves the whole document. The checks below show that theme_note and
    // extra come back unchanged and that wow_exe is written with an empty default.
    state._set_auto_update(false);

    const auto saved = documents::load_json(settings_path(), Json::object());
    EXPECT_EQ(saved.at("theme_note"), "mine");
    EXPECT_EQ(saved.at("extra"), Json::array({1, 2}));
    EXPECT_EQ(saved.at("auto_update"), false);
    EXPECT_EQ(saved.at("wow_exe"), "");
}

TEST_F(LauncherStateTest, AutoUpdateIsATruthValue) {
    struct Case {
        const char* stored;
        bool expected;
    };
    // Values are judged by JSON truth: non-zero numbers and non-empty strings are true, while 0,
    // "", null and an empty array are false.
    const Case cases[] = {
        {"true", true}, {"1", true},  {"\"yes\"", true}, {"false", false},
        {"0", false},   {"\"\"", false}, {"null", false},  {"[]", false},
    };
    for (const auto& c : cases) {
        write_file(settings_path(), std::string(R"({"auto_update": )") + c.stored + "}");
        LauncherState state(settings_path());
        EXPECT_EQ(state._auto_enabled(), c.expected) << c.stored;
    }
}

// Play and Repair follow the state table: a deleted executable counts as
// not selected.
TEST_F(LauncherStateTest, ActionButtonsFollowTheStateTable) {
    // A real file must exist at the chosen path, because selection depends on it being on disk, as
    // the end of this test shows.
    write_file(game_exe(), "MZ");
    write_file(settings_path(), Json{{"wow_exe", game_exe().string()}}.dump());
    LauncherState state(settings_path());

    struct Case {
        bool busy;
        bool ready;
        bool play;
        bool repair;
    };
    // Play needs ready and not busy. Repair needs only not busy. Both also need a selected
    // executable.
    const Case cases[] = {
        {false, false, false, true}, // idle, not ready
        {true, false, false, false}, // checking or updating
        {false, true, true, true},   // ready
        {true, true, false, false},
    };
    for (const auto& c : cases) {
        state.busy = c.busy;
        state.ready = c.ready;
        EXPECT_EQ(state.play_enabled(), c.play) << c.busy << c.ready;
        EXPECT_EQ(state.repair_enabled(), c.repair) << c.busy << c.ready;
    }

    // Once the file is deleted, both buttons turn off even in the ready, idle state.
    std::filesystem::remove(game_exe());
    state.busy = false;
    state.ready = true;
    EXPECT_FALSE(state._wow_selected());
    EXPECT_FALSE(state.play_enabled());
    EXPECT_FALSE(state.repair_enabled());
}

// claim_busy behaves as an atomic test-and-set: of eight threads exactly one gets true. After busy
// is cleared, it can be claimed again.
TEST_F(LauncherStateTest, BusyIsClaimedByExactlyOneOfManyRacers) {
    LauncherState state(settings_path());
    std::atomic<int> winners{0};
    std::vector<std::thread> racers;
    for (int i = 0; i < 8; ++i) {
        racers.emplace_back([&] {
            if (state.claim_busy()) {
                ++winners;
            }
        });
    }
    for (auto& racer : racers) {
        racer.join();
    }
    EXPECT_EQ(winners.load(), 1);
    EXPECT_TRUE(state.busy.load());
    EXPECT_FALSE(state.claim_busy());
    state.busy = false;
    EXPECT_TRUE(state.claim_busy());
}

TEST_F(LauncherStateTest, ASnapshotTakenStaysWholeWhileTheDocumentIsReplaced) {
    LauncherState state(settings_path());
    // before keeps the document it was taken from. Replacing the remote configuration afterwards
    // does not change what it reads.
    const ConfigSnapshot before = state.remote();
    Json next = defaults::default_launcher_config();
    next["serverName"] = "Other";
    state.set_remote(next);
    EXPECT_EQ(before->at("serverName"), "Brenmoor-Vantor");
    EXPECT_EQ(state.remote()->at("serverName"), "Other");

    hashing::HashList hashes;
    hashes.set("Patch-J.zip", {"0123456789abcdef0123456789abcdef", 10});
    state.set_hashes(hashes);
    EXPECT_EQ(state.hashes()->size(), 1U);
}

// Four writers each update their own key 25 times and save after every update. The file must still
// parse as an object and show each writer's last value, 24, so no update is lost and no save
// leaves a mixed file.
TEST_F(LauncherStateTest, ConcurrentEditsAndSavesLeaveAConsistentFile) {
    LauncherState state(settings_path());
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < 25; ++i) {
                state.settings.update([&](Json& document) {
                    document["installed"]["archive-" + std::to_string(w)] = i;
                });
                state.settings.save();
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    // One last save after the joins makes the file show every update, whichever writer saved last.
    state.settings.save();
    const auto saved = documents::load_json(settings_path(), Json());
    ASSERT_TRUE(saved.is_object());
    for (int w = 0; w < 4; ++w) {
        EXPECT_EQ(saved["installed"]["archive-" + std::to_string(w)], 24);
    }
}

TEST_F(LauncherStateTest, SetAutoUpdateSavesAtOnceAndMirrorsTheBox) {
    LauncherState state(settings_path());
    testing::FakeUiPort port;
    // One call both saves the value and mirrors the box through the port, passing the value as the
    // text "true".
    _set_auto_update(state, port, true);
    EXPECT_TRUE(state._auto_enabled());
    EXPECT_EQ(documents::load_json(settings_path(), Json()).at("auto_update"), true);
    EXPECT_EQ(port.calls(), (std::vector<testing::PortCall>{{"show_auto_update", {"true"}}}));
}

TEST_F(LauncherStateTest, SetAutoUpdateThatCannotSaveStillMirrorsAndReports) {
    // A folder where the file should be makes every save fail.
    std::filesystem::create_directories(settings_path());
    LauncherState state(settings_path());
    testing::FakeUiPort port;
    // The save error comes through to the caller, yet the value is already set in memory and the
    // box mirrored once.
    EXPECT_ANY_THROW(_set_auto_update(state, port, true));
    EXPECT_TRUE(state._auto_enabled());
    EXPECT_EQ(port.calls_of("show_auto_update").size(), 1U);
}

TEST(StopEvent, WaitEndsAtOnceWhenSet) {
    StopEvent stop;
    // wait_for returns false when it times out and true when the event is set. The five-minute
    // limit would stall the test if set() did not wake the waiter.
    EXPECT_FALSE(stop.wait_for(std::chrono::milliseconds(1)));
    std::thread setter([&] { stop.set(); });
    EXPECT_TRUE(stop.wait_for(std::chrono::minutes(5)));
    setter.join();
    EXPECT_TRUE(stop.is_set());
}

TEST(WriteGate, ClosingWaitsForTheWriteInProgressAndHoldsNewOnes) {
    // Shared, because the late writer below outlives the test on purpose.
    auto gate = std::make_shared<WriteGate>();
    std::atomic<bool> write_done{false};
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::thread writer([&] {
        auto pass = gate->enter();
        holding = true;
        while (!release) {
            std::this_thread::yield();
        }
        write_done = true;
    });
    // Spinning until holding is true puts the writer inside the gate before close_and_drain
    // starts, so the drain has a write to wait for.
    while (!holding) {
        std::this_thread::yield();
    }
    std::thread closer([&] {
        gate->close_and_drain();
        EXPECT_TRUE(write_done.load());
    });
    // The closer can only get past the drain after this release, so it sees write_done as true.
    release = true;
    closer.join();
    writer.join();

    auto entered = std::make_shared<std::atomic<bool>>(false);
    std::thread([gate, entered] {
        auto pass = gate->enter();
        *entered = true;
    }).detach(); // it waits for good, as a write would while the process ends
    // Proving that something does not happen needs a grace period.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // After closing, enter blocks instead of failing, so the detached thread never sets entered.
    EXPECT_FALSE(entered->load());
}

} // namespace
} // namespace brenmoor::launcher
