#pragma once

#include <exception>
#include <string>
#include <string_view>

// The diagnostic report the start-up worker shows when it ends on a failure
// it did not expect: enough for a player to pass on to the server's staff,
// and nothing taken from the settings or the configuration.
namespace brenmoor::launcher {

// "Kind: <type of the failure>", "Message: <its text>" and "Where: <where>"
// on three lines, after a line saying that the start-up check failed. The
// kind is the exception's type name as the source spells it; a failure that
// is no std::exception is an "unknown failure" without a message.
std::string failure_report(const std::exception_ptr& failure, std::string_view where);

// The readable name of an exception's dynamic type, e.g. "std::runtime_error".
std::string failure_kind(const std::exception& failure);

} // namespace brenmoor::launcher
