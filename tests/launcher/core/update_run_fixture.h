#pragma once

// The update run's test bench: a game folder, a served public folder and a
// launcher state around them, shared by the update run's test files.
#include "launcher/core/update_run.h"
#include "shared/hashing.h"
#include "shared/platform/encoding.h"
#include "shared/release/release.h"
#include "tests/support/eventually.h"
#include "tests/support/fake_ui_port.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace brenmoor::launcher::update_run_test {

namespace fs = std::filesystem;
using documents::Json;
using testing::eventually;
using testing::FakeUiPort;
using testing::PortCall;
using namespace std::chrono_literals;

inline constexpr const char* REALMLIST = "set realmlist 127.0.0.1";
// The patches the test server publishes belong in Data; any other MPQ there
// is foreign.
inline const Json KEEP_FILES = {"patch-A.MPQ", "patch-B.MPQ", "patch-C.MPQ"};

// A path as the review writes it: relative, in the platform's separators.
inline std::string native(const char* relative) {
    return fs::path(relative).make_preferred().string();
}

// The review's items of one change, as the fake describes them.
inline std::vector<std::string> items_of(const ConfirmRequest& request, ReviewChange change) {
    std::vector<std::string> items;
    for (const ReviewItem& item : request.items) {
        if (item.change == change) {
            items.push_back(testing::describe(item));
        }
    }
    return items;
}

// A game folder, a served public folder and a launcher state around them.
// Archives are published with their real MD5 unless a test says otherwise.
class UpdateRunTest : public ::testing::Test {
protected:
    UpdateRunTest() {
        fs::create_directories(root / "Data");
        testing::write_file(root / "Wow.exe", "stand-in");
        fs::create_directories(public_dir);
        server.serve_folder(public_dir);
        state = std::make_shared<LauncherState>(temp / "appdata" / "settings.json");
        state->settings.update([&](Json& settings) {
            settings["wow_exe"] = platform::path_to_utf8(root / "Wow.exe");
        });
    }

    // Publishes an archive of `files` with its MD5 and size, as the
    // publisher does, and returns its MD5.
    std::string publish(const std::string& archive,
                        const std::vector<std::pair<std::string, std::string>>& files) {
        testing::write_zip(public_dir / archive, files);
        const std::string md5 = hashing::md5_file(public_dir / archive);
        hashes.push_back({archive, {md5, fs::file_size(public_dir / archive)}});
        return md5;
    }

    // Puts the configuration with these `files` and the published hashes in force.
    void configure(Json files, Json extra = Json::object()) {
        Json document = {{"baseUrl", server.base_url()},
                         {"mirrors", Json::array({server.base_url()})},
                         {"realmlist", REALMLIST},
                         {"dataKeepFiles", KEEP_FILES},
                         {"files", std::move(files)}};
        document.update(extra);
        state->set_remote(defaults::merge_over_defaults(document));
        hashing::HashList list;
        for (const auto& [archive, published] : hashes) {
            list.set(archive, published);
        }
        state->set_hashes(std::move(list));
    }

    // Every locale already names the server: no realmlist change pending.
    void realmlists_in_place() {
        testing::write_file(root / "Data" / "enUS" / "realmlist.wtf", std::string(REALMLIST));
    }

    WorkerContext context() {
        WorkerContext context;
        context.state = state;
        context.port = port;
        context.game.is_wow_running = [this] {
            const int answer = running_answers.empty() ? 0 : running_answers.front();
            if (!running_answers.empty()) {
                running_answers.erase(running_answers.begin());
            }
            return answer != 0;
        };
        context.game.close_wow = [this] { ++close_calls; };
        context.limits.review = 2s;
        context.limits.game_question = 2s;
        context.limits.close_settle = 1ms;
        context.cache_folder = temp / "cache";
        // Unsigned, as a build without trusted keys: today's behaviour, unchanged.
        context.trusted_keys.clear();
        return context;
    }

    void run() { _run_updates(context()); }

    // Where archives with a published MD5 are downloaded and kept.
    fs::path kept_folder() const { return temp / "cache" / "downloads"; }

    std::vector<std::string> details() const {
        std::vector<std::string> texts;
        for (const PortCall& call : port->calls_of("set_detail")) {
            // Download progress depends on chunking; the steps around it do not.
            if (!call.args[0].starts_with("download_progress(")) {
                texts.push_back(call.args[0] + " @" + call.args[1]);
            }
        }
        return texts;
    }

    std::vector<std::string> statuses() const {
        std::vector<std::string> texts;
        for (const PortCall& call : port->calls_of("set_status")) {
            texts.push_back(call.args[0] + ": " + status_value(call));
        }
        return texts;
    }

    // The last status of a line: its state and its count or name, as
    // "pending 1" or "up_to_date".
    std::string last_status(const std::string& line) const {
        std::string text;
        for (const PortCall& call : port->calls_of("set_status")) {
            if (call.args[0] == line) {
                text = status_value(call);
            }
        }
        return text;
    }

    static std::string status_value(const PortCall& call) {
        std::string text = call.args[1];
        for (std::size_t at = 2; at < call.args.size(); ++at) {
            text += " " + call.args[at];
        }
        return text;
    }

    // Whether the run's last word on PLAY was "ready" (the window stores it).
    bool ready_posted() const {
        const auto calls = port->calls_of("set_ready");
        return !calls.empty() && calls.back().args[0] == "true";
    }

    Json stored_settings() const {
        return documents::load_json(temp / "appdata" / "settings.json", Json::object());
    }

    testing::TempDir temp;
    fs::path root = temp / "Game";
    fs::path public_dir = temp / "public";
    testing::HttpServer server;
    std::vector<std::pair<std::string, hashing::HashEntry>> hashes;
    std::shared_ptr<LauncherState> state;
    std::shared_ptr<FakeUiPort> port = std::make_shared<FakeUiPort>();
    std::vector<int> running_answers; // successive is_wow_running answers; then false
    int close_calls = 0;
};

// The same bench for a launcher with trusted keys: `manifest` is the release
// the run checks the archives against.
class SignedUpdateRunBench : public UpdateRunTest {
protected:
    // The configuration, hash list and manifest in force together, as a
    // start that verified them leaves them.
    void configure_signed(Json files, Json extra = Json::object()) {
        configure(std::move(files), std::move(extra));
        state->set_signed_documents(*state->remote(), *state->hashes(), manifest);
    }

    void run_signed() {
        WorkerContext signed_context = context();
        signed_context.trusted_keys = {key.public_key()};
        _run_updates(signed_context);
    }

    release::SigningKey key = release::SigningKey::generate();
    release::Manifest manifest{.serial = 1, .published = {}, .expires = {}, .files = {}};
};

inline Json entry(const char* archive, const char* destination, Json extra = Json::object()) {
    Json value = {{"archive", archive}, {"destination", destination}};
    value.update(extra);
    return value;
}

} // namespace brenmoor::launcher::update_run_test
