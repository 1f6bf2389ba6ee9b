#pragma once

// Internal to the net module: the libcurl functions it calls, reached through
// one table so that libcurl can be loaded late.
//
// On Linux, libcurl and the two dozen libraries it brings (TLS, Kerberos,
// LDAP, SSH ...) are mapped when the first request is made, on the thread
// making it, rather than when the program starts: mapping them up front cost
// the launcher ~16 ms before its window could appear, and its first request
// comes after the window. Where libcurl is linked statically (the Windows
// build) the table holds the linked functions.
#include <curl/curl.h>

namespace brenmoor::net::detail {

struct CurlLibrary {
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    CURLcode (*global_init)(long) = nullptr;
    void (*global_cleanup)() = nullptr;
    CURLSH* (*share_init)() = nullptr;
    CURLSHcode (*share_setopt)(CURLSH*, CURLSHoption, ...) = nullptr;
    CURLSHcode (*share_cleanup)(CURLSH*) = nullptr;
};

// libcurl, loaded and initialised (curl_global_init) on the first call, from
// whichever thread makes it; the libcurl this builds with initialises safely
// beside other threads. Throws NetError (transport) when libcurl cannot be
// loaded or started; the next call tries again.
const CurlLibrary& curl_library();

#ifndef _WIN32
// The libcurl in this shared library file (a name the dynamic loader looks
// up, or a path), loaded but not initialised, and never closed. Throws
// NetError (transport) naming the file, or the function it lacks.
CurlLibrary open_curl_library(const char* file);
#endif

} // namespace brenmoor::net::detail
