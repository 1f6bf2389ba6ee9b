#include "launcher/core/failure_report.h"

#include <cstdlib>
#include <memory>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

namespace brenmoor::launcher {

std::string failure_kind(const std::exception& failure) {
    const char* mangled = typeid(failure).name();
#if __has_include(<cxxabi.h>)
    // GCC and Clang name types in their ABI's mangled form; MSVC's names are
    // readable already.
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    if (status == 0 && readable) {
        return readable.get();
    }
#endif
    return mangled;
}

MessageReport failure_report(const std::exception_ptr& failure, StartupStep step) {
    MessageReport report{.kind = MessageKind::startup_failed, .step = step};
    try {
        if (failure) {
            std::rethrow_exception(failure);
        }
    } catch (const std::exception& error) {
        report.failure_kind = failure_kind(error);
        report.reason = error.what();
    } catch (...) {
        // Not a std::exception: nothing more is known about it.
    }
    return report;
}

} // namespace brenmoor::launcher
