// brenmoor-bench: runs one of the launcher's hot paths once on real files, so
// it can be timed with hyperfine and /usr/bin/time beside standard tools.
#include "bench/chunks.h"
#include "bench/delta.h"
#include "bench/download.h"
#include "bench/extract.h"
#include "bench/startup.h"
#include "shared/hashing.h"
#include "shared/platform/encoding.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;
const char* self_path = "brenmoor-bench"; // argv[0], for commands that start this tool again
using brenmoor::platform::path_from_utf8;

int run_md5(const Args& args) {
    if (args.size() != 1) {
        std::fputs("usage: brenmoor-bench md5 FILE\n", stderr);
        return 2;
    }
    std::printf("%s  %s\n", brenmoor::hashing::md5_file(path_from_utf8(args[0])).c_str(),
                args[0].c_str());
    return 0;
}

struct Command {
    const char* usage;
    std::function<int(const Args&)> run;
};

const std::map<std::string, Command>& commands() {
    static const std::map<std::string, Command> table = {
        {"md5", {"md5 FILE               print the file's MD5 (md5_file)", run_md5}},
        {"download",
         {"download URL DEST [MD5] [--next URL]...  fetch one verified file (download_file)",
          brenmoor::bench::run_download}},
        {"startup",
         {"startup [IDLE_SECONDS] launcher start-up time, idle CPU and memory",
          [](const Args& args) { return brenmoor::bench::run_startup(args, self_path); }}},
        {"startup-child",
         {"startup-child IDLE_SECONDS  (the measured launcher; used by startup)",
          brenmoor::bench::run_startup_child}},
        {"chunk-store",
         {"chunk-store ZIP PUBLIC_FOLDER  write an archive's chunk store as publish does",
          brenmoor::bench::run_chunk_store}},
        {"delta",
         {"delta [--authority CA_PEM] GAME_ROOT DESTINATION INDEX_SIZE INDEX_SHA256 URL...  "
          "update by chunks",
          brenmoor::bench::run_delta}},
        {"chunk",
         {"chunk ZIP STORE_FOLDER [JOBS]  cut the archive into the chunk store once "
          "(publish)",
          brenmoor::bench::run_chunk}},
        {"extract",
         {"extract ZIP GAME_ROOT DESTINATION   unpack once (extract_archive)",
          brenmoor::bench::run_extract}},
    };
    return table;
}

int usage() {
    std::fputs("usage: brenmoor-bench COMMAND ARGS...\n", stderr);
    for (const auto& [name, command] : commands()) {
        std::fprintf(stderr, "  %s\n", command.usage);
    }
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // No net::GlobalInit here: libcurl is opened by the first request, as in
    // the launcher, so `startup-child` starts exactly like brenmoor-launcher
    // and `download` pays the same one-time load a player's first fetch does.
    self_path = argv[0];
    if (argc < 2) {
        return usage();
    }
    const auto found = commands().find(argv[1]);
    if (found == commands().end()) {
        return usage();
    }
    try {
        return found->second.run(Args(argv + 2, argv + argc));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "brenmoor-bench: %s\n", error.what());
        return 1;
    }
}
