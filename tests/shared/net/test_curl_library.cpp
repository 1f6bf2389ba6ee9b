/*
 * Checks open_curl_library on systems other than Windows. A file that cannot be loaded, or one
 * that loads but lacks curl_easy_init, raises a NetError of reason transport whose message names
 * the file. The system's libcurl.so.4 must yield a CurlLibrary with every function pointer set.
 */
#include "shared/net/curl_library.h"
#include "shared/net/net.h"

#include <gtest/gtest.h>

#ifndef _WIN32
namespace brenmoor::net::detail {
namespace {

// A libcurl that cannot be opened, or that is no libcurl, is reported in
// words that name the file and what is wrong with it, and nothing is called.
TEST(CurlLibrary, AFileThatIsNoUsableLibcurlIsNamedInTheError) {
    // libz.so.1 loads as a real shared library, so its failure comes from the symbol lookup, not
    // from loading.
    const struct {
        const char* file;
        const char* expected;
    } cases[] = {
        {"libbrenmoor-no-such-curl.so.4", "libbrenmoor-no-such-curl.so.4"},
        {"libz.so.1", "libz.so.1 has no curl_easy_init"},
    };
    for (const auto& c : cases) {
        try {
            open_curl_library(c.file);
            ADD_FAILURE() << c.file << " opened";
        } catch (const NetError& error) {
            EXPECT_EQ(error.reason(), NetError::Reason::transport) << c.file;
            const std::string message = error.what();
            // rfind at position 0 equal to 0 tests that the message begins with this prefix.
            EXPECT_EQ(message.rfind("Cannot start the HTTP client: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

TEST(CurlLibrary, TheSystemsLibcurlHasEveryFunctionUsed) {
    const CurlLibrary curl = open_curl_library("libcurl.so.4");
    for (const void* function : {reinterpret_cast<const void*>(curl.easy_init),
                                 reinterpret_cast<const void*>(curl.easy_setopt),
                                 reinterpret_cast<const void*>(curl.easy_perform),
                                 reinterpret_cast<const void*>(curl.easy_getinfo),
                                 reinterpret_cast<const void*>(curl.easy_cleanup),
                                 reinterpret_cast<const void*>(curl.easy_strerror),
                                 reinterpret_cast<const void*>(curl.global_init),
                                 reinterpret_cast<const void*>(curl.global_cleanup)}) {
        EXPECT_NE(function, nullptr);
    }
    // Calling through the loaded pointer proves it reaches libcurl's own error text.
    EXPECT_STREQ(curl.easy_strerror(CURLE_OK), "No error");
}

} // namespace
} // namespace brenmoor::net::detail
#endif
