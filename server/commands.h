#pragma once

#include "server/tool_support.h"

// The sub-commands of brenmoor-publish, one file each. Each returns the exit
// status, or throws ToolError / UsageError for run() to report.
namespace brenmoor::publish_tool {

int run_init(const Options& options, Context& context);
int run_scan(const Options& options, Context& context);
int run_publish(const Options& options, Context& context);
int run_watch(const Options& options, Context& context);
int run_serve(const Options& options, Context& context);
int run_verify(const Options& options, Context& context);
int run_check(const Options& options, Context& context);
int run_keygen(const Options& options, Context& context);

} // namespace brenmoor::publish_tool
