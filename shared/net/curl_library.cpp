/*
 * Fills a CurlLibrary table of libcurl entry points. It takes them either by dlopen and dlsym on
 * the file BRENMOOR_CURL_SONAME names, or from the statically linked functions. It then runs
 * curl_global_init once for the process through a function-local static. Every failure becomes a
 * NetError with reason transport through cannot_start.
 */
#include "shared/net/curl_library.h"

#include "shared/net/net.h"

#include <string>

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace brenmoor::net::detail {
namespace {

[[noreturn]] void cannot_start(const std::string& why) {
    throw NetError(NetError::Reason::transport, "Cannot start the HTTP client: " + why);
}

#ifndef _WIN32
// Casts the looked-up symbol to the slot's own function pointer type, so each entry gets the
// signature its slot declares. A missing name throws before the slot is written.
template <class Function>
void bind(void* library, const char* file, const char* name, Function& slot) {
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) {
        cannot_start(std::string(file) + " has no " + name);
    }
    slot = reinterpret_cast<Function>(symbol);
}
#endif

#ifdef BRENMOOR_CURL_SONAME

CurlLibrary load() {
    return open_curl_library(BRENMOOR_CURL_SONAME);
}

#else

CurlLibrary load() {
    CurlLibrary curl;
    curl.easy_init = &curl_easy_init;
    curl.easy_setopt = &curl_easy_setopt;
    curl.easy_perform = &curl_easy_perform;
    curl.easy_getinfo = &curl_easy_getinfo;
    curl.easy_cleanup = &curl_easy_cleanup;
    curl.easy_strerror = &curl_easy_strerror;
    curl.global_init = &curl_global_init;
    curl.global_cleanup = &curl_global_cleanup;
    curl.share_init = &curl_share_init;
    curl.share_setopt = &curl_share_setopt;
    curl.share_cleanup = &curl_share_cleanup;
    return curl;
}

#endif

CurlLibrary load_and_start() {
    CurlLibrary curl = load();
    // If global_init fails, cannot_start throws, so curl_library's static stays unset and a later
    // call loads and initialises again.
    const CURLcode code = curl.global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
        cannot_start(curl.easy_strerror(code));
    }
    return curl;
}

} // namespace

#ifndef _WIN32
CurlLibrary open_curl_library(const char* file) {
    // Never closed: libcurl keeps global state (TLS, name resolution) for
    // the rest of the process.
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        // dlerror may return null, so a message naming the file takes its place.
        cannot_start(error != nullptr ? error : std::string(file) + " cannot be loaded");
    }
    CurlLibrary curl;
    try {
        bind(library, file, "curl_easy_init", curl.easy_init);
        bind(library, file, "curl_easy_setopt", curl.easy_setopt);
        bind(library, file, "curl_easy_perform", curl.easy_perform);
        bind(library, file, "curl_easy_getinfo", curl.easy_getinfo);
        bind(library, file, "curl_easy_cleanup", curl.easy_cleanup);
        bind(library, file, "curl_easy_strerror", curl.easy_strerror);
        bind(library, file, "curl_global_init", curl.global_init);
        bind(library, file, "curl_global_cleanup", curl.global_cleanup);
        bind(library, file, "curl_share_init", curl.share_init);
        bind(library, file, "curl_share_setopt", curl.share_setopt);
        bind(library, file, "curl_share_cleanup", curl.share_cleanup);
    } catch (...) {
        dlclose(library);
        throw;
    }
    return curl;
}
#endif

const CurlLibrary& curl_library() {
    // A throwing initialiser leaves the static uninitialised: the next call
    // tries again.
    static const CurlLibrary curl = load_and_start();
    return curl;
}

} // namespace brenmoor::net::detail
