#include "shared/net/net.h"

#include <gtest/gtest.h>

namespace brenmoor::net {
namespace {

TEST(UniqueUrls, TrimsDropsEmptiesAndKeepsFirstOfEach) {
    EXPECT_EQ(unique_urls({"http://a/x", "  http://a/x\t", "", "   ", "http://b/x", "http://a/x"}),
              (UrlList{"http://a/x", "http://b/x"}));
    EXPECT_EQ(unique_urls({" http://b/x ", "http://a/x", "http://b/x"}),
              (UrlList{"http://b/x", "http://a/x"}));
    EXPECT_TRUE(unique_urls({}).empty());
}

struct ExpandCase {
    const char* name;
    std::string filename;
    UrlList own;
    UrlList mirrors;
    UrlList expected;
};

class ExpandFileUrlsTest : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandFileUrlsTest, JoinsNameToEachMirror) {
    const auto& c = GetParam();
    EXPECT_EQ(expand_file_urls(c.filename, c.own, c.mirrors), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandFileUrlsTest,
    ::testing::Values(ExpandCase{"nothing_given", "Patch-J.zip", {}, {}, {}},
                      ExpandCase{"own_first_then_mirror_folders",
                                 "Patch-J.zip",
                                 {"http://own/Patch-J.zip"},
                                 {"http://m1/dl", " http://m2/dl/ ", "", "   "},
                                 {"http://own/Patch-J.zip", "http://m1/dl/Patch-J.zip",
                                  "http://m2/dl/Patch-J.zip"}},
                      ExpandCase{"mirror_join_equal_to_own_kept_once",
                                 "Patch-J.zip",
                                 {"http://m1/Patch-J.zip"},
                                 {"http://m1", "http://m1/"},
                                 {"http://m1/Patch-J.zip"}},
                      ExpandCase{"name_with_folder",
                                 "addons/Bag.zip",
                                 {},
                                 {"http://m/dl"},
                                 {"http://m/dl/addons/Bag.zip"}},
                      ExpandCase{
                          "name_from_the_root_replaces_mirror_path",
                          "/files/Patch-J.zip",
                          {},
                          {"http://m1/dl/x", "https://m2:8443/other/"},
                          {"http://m1/files/Patch-J.zip", "https://m2:8443/files/Patch-J.zip"}},
                      ExpandCase{"absolute_name_unchanged",
                                 "https://cdn.example/Patch-J.zip",
                                 {},
                                 {"http://m1/dl", "http://m2/dl"},
                                 {"https://cdn.example/Patch-J.zip"}},
                      ExpandCase{"dot_segments_resolved",
                                 "../up/Patch-J.zip",
                                 {},
                                 {"http://m/a/b"},
                                 {"http://m/a/up/Patch-J.zip"}},
                      ExpandCase{"blanks_not_encoded_here",
                                 "Big Patch.zip",
                                 {},
                                 {"http://m/dl"},
                                 {"http://m/dl/Big Patch.zip"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The normal and abnormal examples of RFC 3986, section 5.4.
TEST(ResolveUrl, FollowsTheRfcExamples) {
    const std::string base = "http://a/b/c/d;p?q";
    const std::pair<const char*, const char*> cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {";x", "http://a/b/c/;x"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
    };
    for (const auto& [reference, expected] : cases) {
        EXPECT_EQ(resolve_url(base, reference), expected) << "reference " << reference;
    }
    EXPECT_EQ(resolve_url("http://a", "g"), "http://a/g"); // empty base path
}

TEST(EncodeRequestUrl, EncodesOnlyWhatAnAddressCannotHold) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/Big Patch.zip", "http://h/Big%20Patch.zip"},
        {"http://h/Big%20Patch.zip", "http://h/Big%20Patch.zip"},
        {"http://h/100%.zip", "http://h/100%25.zip"},
        {"http://h/a%2", "http://h/a%252"},
        {"http://h/a%zz", "http://h/a%25zz"},
        {"http://h/\xC3\xA9t\xC3\xA9.zip", "http://h/%C3%A9t%C3%A9.zip"},
        {"http://h/a\"<>\\^`{|}\x7F\t.zip", "http://h/a%22%3C%3E%5C%5E%60%7B%7C%7D%7F%09.zip"},
        {"http://h/p;a=b/(1)!*'$,+.zip?x=1&y=[2]@:#f",
         "http://h/p;a=b/(1)!*'$,+.zip?x=1&y=[2]@:#f"},
        {"http://h/a?q=a b", "http://h/a?q=a%20b"},
        {"http://user@host.example:8080/x y", "http://user@host.example:8080/x%20y"},
        {"https://h", "https://h"},
    };
    for (const auto& [url, expected] : cases) {
        EXPECT_EQ(encode_request_url(url), expected) << "url " << url;
    }
}

TEST(UrlHost, NamesHostAndPortWithoutCredentials) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:8080/a/b.zip", "127.0.0.1:8080"},
        {"https://mirror.example/b.zip", "mirror.example"},
        {"http://user:secret@mirror.example:81/x", "mirror.example:81"},
        {"http://[::1]:8080/", "[::1]:8080"},
        {"not an address", ""},
    };
    for (const auto& [url, expected] : cases) {
        EXPECT_EQ(url_host(url), expected) << "url " << url;
    }
}

TEST(UrlFileName, LastPathSegmentWithoutQueryOrFragment) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://127.0.0.1:8443/launcher/logo.png", "logo.png"},
        {"http://h/img/banner.jpg?v=2#top", "banner.jpg"},
        {"  http://h/a b.png  ", "a b.png"},
        {"logo.png", "logo.png"},
        {"branding/logo.png", "logo.png"},
        {"http://h/folder/", ""},
        {"https://h", ""},
        {"http://h?x=/y.png", ""},
    };
    for (const auto& [url, expected] : cases) {
        EXPECT_EQ(url_file_name(url), expected) << "url " << url;
    }
}

TEST(IsWebAddress, OnlyHttpAndHttps) {
    EXPECT_TRUE(is_web_address("https://site.test/"));
    EXPECT_TRUE(is_web_address("HTTP://site.test/"));
    EXPECT_FALSE(is_web_address("C:\\Games\\readme.txt"));
    EXPECT_FALSE(is_web_address("/home/player/readme.txt"));
    EXPECT_FALSE(is_web_address("file:///etc/passwd"));
    EXPECT_FALSE(is_web_address("javascript:alert(1)"));
    EXPECT_FALSE(is_web_address("logo.png"));
    EXPECT_FALSE(is_web_address("127.0.0.1:8080/logo.png"));
    EXPECT_FALSE(is_web_address(""));
}

} // namespace
} // namespace brenmoor::net
