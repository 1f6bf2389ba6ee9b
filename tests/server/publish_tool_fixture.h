#pragma once

// The fixture of brenmoor-publish's command tests: a public folder with one
// archive, its server configuration, and run() driving the tool exactly as
// main() does, with the pauses of watch and serve scripted.
#include "server/tool.h"
#include "shared/documents.h"
#include "shared/platform/encoding.h"
#include "shared/publish/publisher.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace brenmoor::publish_tool {

// Output that calls `on_flush` with everything written so far whenever the
// tool flushes (every std::endl): a test's way to act in the middle of a run.
class HookedOutput : public std::stringbuf {
public:
    std::function<void(const std::string& out_so_far)> on_flush;

protected:
    int sync() override {
        if (on_flush) {
            on_flush(str());
        }
        return 0;
    }
};

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

class PublishToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::write_zip(site / "Patch-J.zip", {{"Patch-J.MPQ", "abc"}});
        documents::Json config = publisher::default_server_config();
        config["publicFolder"] = platform::path_to_utf8(site);
        config["baseUrl"] = "http://127.0.0.1:8080";
        config["logoPath"] = "";
        config["files"] = documents::Json::array({{{"archive", "Patch-J.zip"}}});
        write_config(config);
    }

    void write_config(const documents::Json& config) { documents::save_json(config_file, config); }
    documents::Json stored_config() const {
        return documents::Json::parse(testing::read_file(config_file));
    }

    // Runs the tool; `on_wait` stands in for the pauses of watch and serve and
    // may ask for a stop through `stop`.
    ToolRun run(std::vector<std::string> args, bool with_config = true) {
        if (with_config) {
            args.push_back("--config");
            args.push_back(platform::path_to_utf8(config_file));
        }
        HookedOutput out_buffer;
        out_buffer.on_flush = on_output;
        std::ostream out(&out_buffer);
        std::ostringstream err;
        Context context{
            .out = out,
            .err = err,
            .stop_requested = [this] { return stop; },
            .wait =
                [&](std::chrono::milliseconds duration) {
                    waits.push_back(duration);
                    if (on_wait) {
                        on_wait(out_buffer.str());
                    }
                },
            .catch_stop_signals = [this] { signals_caught = true; },
            .now = [this] { return std::chrono::system_clock::now() + clock_ahead; },
        };
        ToolRun result;
        result.status = publish_tool::run(args, context);
        result.out = out_buffer.str();
        result.err = err.str();
        return result;
    }

    testing::TempDir temp;
    std::filesystem::path site = temp / "public";
    std::filesystem::path config_file = temp / "server" / "server-config.json";
    bool stop = false;
    bool signals_caught = false;
    std::vector<std::chrono::milliseconds> waits;
    std::function<void(const std::string& out_so_far)> on_wait;
    std::function<void(const std::string& out_so_far)> on_output;
    // The files of these tests are written moments before each run; the
    // tool's clock runs this far ahead, so they count as finished uploads,
    // as an operator's long-finished uploads do.
    std::chrono::seconds clock_ahead = std::chrono::minutes(10);
};

} // namespace brenmoor::publish_tool
