#pragma once

#include "launcher/core/reports.h"

#include <exception>
#include <string>

// The diagnostic report the start-up worker shows when it ends on a failure
// it did not expect: enough for a player to pass on to the server's staff,
// and nothing taken from the settings or the configuration.
namespace brenmoor::launcher {

// The report of a failure at `step`: the exception's type name as the
// source spells it and its message; a failure that is no std::exception
// leaves both empty, since nothing more is known about it.
MessageReport failure_report(const std::exception_ptr& failure, StartupStep step);

// The readable name of an exception's dynamic type, e.g. "std::runtime_error".
std::string failure_kind(const std::exception& failure);

} // namespace brenmoor::launcher
