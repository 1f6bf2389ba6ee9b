/*
 * Tests the helpers that turn the news document into what the launcher shows: date formatting,
 * body excerpts, cache file names for pictures, a signature over the shown fields, and picking
 * items, titles, pictures and pages. Each helper takes plain text or Json and is checked against
 * tables of inputs and expected results.
 */
#include "launcher/core/news.h"

#include <gtest/gtest.h>

namespace brenmoor::launcher {
namespace {

TEST(FormatNewsDate, Patterns) {
    struct Row {
        const char* input;
        const char* shown;
    };
    // Dates given year first or day first become an upper-case month, a two-digit day and the
    // year. Impossible dates such as 2026-02-30 or 2025-02-29, and two-digit years, come back as
    // given. Any other text is trimmed and upper-cased beyond ASCII as well, as the French,
    // Cyrillic and Greek rows show.
    const Row rows[] = {
        {"2026-09-21", "SEP 21, 2026"},
        {"2026/9/1", "SEP 01, 2026"},
        {"21/09/2026", "SEP 21, 2026"},
        {"21-09-2026", "SEP 21, 2026"},
        {"01/02/2026", "FEB 01, 2026"}, // day first
        {"2026-09-21T10:00:00Z", "SEP 21, 2026"},
        {"  2026-12-05  ", "DEC 05, 2026"},
        {"2024-02-29", "FEB 29, 2024"},
        {"2026-02-30", "2026-02-30"},
        {"2025-02-29", "2025-02-29"},
        {"2026-13-01", "2026-13-01"},
        {"26-09-21", "26-09-21"},
        {"2026-09-2x later", "2026-09-2X LATER"},
        {"Autumn 2026", "AUTUMN 2026"},
        {"été 2026", "ÉTÉ 2026"},
        {"осень 2026", "ОСЕНЬ 2026"},
        {"φθινόπωρο 2026", "ΦΘΙΝΌΠΩΡΟ 2026"},
        {"", ""},
        {"   ", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(format_news_date(row.input), row.shown) << row.input;
    }
}

TEST(NewsExcerpt, CountsCodePoints) {
    const std::string ascii150(150, 'a');
    EXPECT_EQ(news_excerpt(ascii150), ascii150);
    // Past 150 code points the text is cut to 147 and three dots are added, so the result is 150
    // long.
    EXPECT_EQ(news_excerpt(ascii150 + "b"), std::string(147, 'a') + "...");

    // 150 two-byte characters fit; 151 are cut after 147 characters, never
    // inside one.
    std::string umlauts;
    for (int i = 0; i < 150; ++i) {
        umlauts += "ü";
    }
    EXPECT_EQ(news_excerpt(umlauts), umlauts);
    std::string cut;
    for (int i = 0; i < 147; ++i) {
        cut += "ü";
    }
    EXPECT_EQ(news_excerpt(umlauts + "ü"), cut + "...");
    // Blanks around the body, including newlines and tabs, are trimmed.
    EXPECT_EQ(news_excerpt("  \n short body \t"), "short body");
}

TEST(NewsCacheName, FileNameRule) {
    struct Row {
        const char* url;
        const char* name;
    };
    // The name is the last path segment without query or fragment. Spaces, brackets, % and
    // non-ASCII characters become underscores, and nothing is decoded. A segment that ends up
    // empty, "." or ".." becomes banner.bin, while "..." is kept.
    const Row rows[] = {
        {"http://127.0.0.1/img/launch.png", "launch.png"},
        {"http://127.0.0.1/img/My Picture (1).png", "My_Picture__1_.png"},
        {"http://127.0.0.1/img/pic.png?v=3#top", "pic.png"},
        {"http://127.0.0.1", "banner.bin"},
        {"http://127.0.0.1/", "banner.bin"},
        {"http://127.0.0.1/?x=/y.png", "banner.bin"},
        {"http://127.0.0.1/img/", "banner.bin"},
        {"http://127.0.0.1/img/bild-ä.jpg", "bild-_.jpg"},
        {"http://127.0.0.1/a/%20b.png", "_20b.png"},
        // Never the news folder itself or its parent.
        {"http://127.0.0.1/img/..", "banner.bin"},
        {"http://127.0.0.1/img/.?x", "banner.bin"},
        {"http://127.0.0.1/img/...", "..."},
        // Stray UTF-8 continuation bytes are dropped: nothing, or two dots,
        // may be all that is left.
        {"http://127.0.0.1/img/\xA8\xA8\xA8", "banner.bin"},
        {"http://127.0.0.1/img/.\xA8.", "banner.bin"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(news_cache_name(row.url), row.name) << row.url;
    }
    // Only the name counts, so the same file name on different hosts or folders maps to one cache
    // entry.
    EXPECT_EQ(news_cache_name("http://a.test/x/same.png"),
              news_cache_name("http://b.test/y/same.png"));
    // The input the news fuzz target found it with.
    const char found[] = "An026.mn02\xFF\xFF\xFF\xFF\xFF\xFF\0\0\0/\xA8\xA8\xA8";
    // sizeof minus one drops the closing terminator, while the zero bytes inside the literal stay
    // in the view.
    EXPECT_EQ(news_cache_name(std::string_view(found, sizeof found - 1)), "banner.bin");
}

TEST(NewsSignature, OnlyTheShownFieldsCount) {
    const Json base =
        Json::parse(R"([{"title":"T","date":"2026-01-01","body":"B","image":"","url":"u"}])");
    Json extra_key = base;
    extra_key[0]["author"] = "someone";
    EXPECT_EQ(news_signature(base), news_signature(extra_key));

    for (const char* key : {"title", "date", "body", "image", "url"}) {
        Json changed = base;
        changed[0][key] = "changed";
        EXPECT_NE(news_signature(base), news_signature(changed)) << key;
    }

    // `link` stands in for an empty `url`.
    const Json with_link = Json::parse(R"([{"title":"T","url":"","link":"L"}])");
    const Json other_link = Json::parse(R"([{"title":"T","url":"","link":"M"}])");
    EXPECT_NE(news_signature(with_link), news_signature(other_link));
    // A non-empty url hides link, so changing link there leaves the signature unchanged.
    const Json url_wins = Json::parse(R"([{"title":"T","url":"U","link":"L"}])");
    const Json url_wins_other_link = Json::parse(R"([{"title":"T","url":"U","link":"M"}])");
    EXPECT_EQ(news_signature(url_wins), news_signature(url_wins_other_link));

    // Only the first three items are shown, so only they count.
    Json five = Json::array();
    for (int i = 0; i < 5; ++i) {
        five.push_back(Json{{"title", std::to_string(i)}});
    }
    Json five_changed_tail = five;
    five_changed_tail[4]["title"] = "different";
    EXPECT_EQ(news_signature(five), news_signature(five_changed_tail));

    // A null document gives the same signature as an empty list.
    EXPECT_EQ(news_signature(Json(nullptr)), news_signature(Json::array()));
}

TEST(NewsItems, FirstThreeObjects) {
    // The first three entries are taken whatever their type: news_title gives the number the title
    // "Announcement", and "d" is left out.
    const Json news = Json::parse(R"([{"title":"a"}, 5, {"title":"c"}, {"title":"d"}])");
    const auto items = news_items(news);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(news_title(items[0]), "a");
    EXPECT_EQ(news_title(items[1]), "Announcement");
    EXPECT_EQ(news_title(items[2]), "c");
    // Anything other than an array gives no items.
    EXPECT_TRUE(news_items(Json(nullptr)).empty());
    EXPECT_TRUE(news_items(Json::object()).empty());
}

TEST(NewsPicture, PlaceholdersMeanNone) {
    // After trimming, empty text, None, "." and "/" all mean no picture.
    for (const char* image : {"", "None", ".", "/", "   ", " None "}) {
        EXPECT_EQ(news_picture_url(Json{{"image", image}}), "") << image;
    }
    // A non-string image also means no picture, and a real address comes back trimmed.
    EXPECT_EQ(news_picture_url(Json{{"image", 5}}), "");
    EXPECT_EQ(news_picture_url(Json{{"image", " http://127.0.0.1/p.png "}}),
              "http://127.0.0.1/p.png");
}

TEST(NewsPage, UrlThenLink) {
    // url is used when it is non-empty. Otherwise link is used, and with neither the page is
    // empty.
    EXPECT_EQ(news_page(Json{{"url", "u"}, {"link", "l"}}), "u");
    EXPECT_EQ(news_page(Json{{"url", ""}, {"link", "l"}}), "l");
    EXPECT_EQ(news_page(Json{{"link", "l"}}), "l");
    EXPECT_EQ(news_page(Json::object()), "");
}

} // namespace
} // namespace brenmoor::launcher
