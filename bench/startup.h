#pragma once

#include <string>
#include <vector>

// The launcher's start-up benchmark: time from process start to the first
// painted window, idle CPU, and resident memory with the built-in banner.
namespace brenmoor::bench {

// `startup [IDLE_SECONDS] [RUNS]`: starts launcher processes (the
// `startup-child` command of this tool) over one per-user folder kept through
// the series and over empty ones, on X when DISPLAY is set (beside a bare Qt
// window) and offscreen, and prints their figures.
int run_startup(const std::vector<std::string>& args, const char* self);

// `startup-child IDLE_SECONDS`: the measured launcher; prints one line
// "<first paint, monotonic ns> <CPU seconds until then> <idle CPU %> <RSS KiB>
// <peak RSS KiB>".
int run_startup_child(const std::vector<std::string>& args);

} // namespace brenmoor::bench
