// The news cards and the news reader in a real window (offscreen): what a
// list renders, where the cards sit, how the reader opens, waits and closes.
#include "launcher/gui/news_card.h"
#include "launcher/gui/news_reader.h"
#include "shared/defaults.h"
#include "tests/launcher/gui/launcher_fixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace brenmoor::testing {
namespace {

using documents::Json;
using launcher::LauncherApp;
using launcher::NewsCard;

// Builds one story with a fixed date and the given title and body, so every card made from it
// shows the same formatted date label checked below.
Json item(const std::string& title, const std::string& body = "Body text.") {
    return Json{{"title", title}, {"date", "2026-09-21"}, {"body", body}};
}

// Turns titles into a JSON array of stories in the same order, each with the default body, so
// rendered card order can be compared with the titles.
Json titles_list(std::initializer_list<const char*> titles) {
    Json list = Json::array();
    for (const char* title : titles) {
        list.push_back(item(title));
    }
    return list;
}

// Collects each card's title label in the order `_news_cards` holds them; the second member of
// each pair, the one `_open_news` takes, is ignored here.
std::vector<std::string> card_titles(const LauncherApp& app) {
    std::vector<std::string> titles;
    for (const auto& [card, shown] : app._news_cards) {
        titles.push_back(card->_title_lbl->text().toStdString());
    }
    return titles;
}

// Adds nothing to LauncherWindowTest: `open_window`, `settle`, `_state` and `opened_urls` all come
// from that fixture.
class NewsCardsTest : public LauncherWindowTest {};

// Five stories render only three cards, the first three in list order. Only the first card carries
// the latest badge, and no card gets a picture strip because no story names an image.
// `_news_empty` stays null while any card is shown.
TEST_F(NewsCardsTest, FiveItemsGiveThreeCardsWithOneLatestBadge) {
    LauncherApp& app = open_window();
    app._render_news(titles_list({"One", "Two", "Three", "Four", "Five"}));
    settle();
    ASSERT_EQ(app._news_cards.size(), 3u);
    EXPECT_EQ(card_titles(app), (std::vector<std::string>{"One", "Two", "Three"}));
    int badges = 0;
    for (const auto& [card, shown] : app._news_cards) {
        badges += card->badge != nullptr ? 1 : 0;
        EXPECT_EQ(card->date_label->text(), "SEP 21, 2026");
        EXPECT_EQ(card->read_more->text(), QStringLiteral("Read more  \u2192"));
        EXPECT_EQ(card->picture, nullptr); // no image: no strip
    }
    EXPECT_EQ(badges, 1);
    EXPECT_NE(app._news_cards[0].first->badge, nullptr);
    EXPECT_EQ(app._news_empty, nullptr);
}

// The layout comes from the 1280-pixel surface. Three 404-wide cards start at 22 and leave 12
// pixels between them (22+404+12=438, 438+404+12=854). That leaves the same 22-pixel margin on the
// right (1280-(854+404)=22). Title and body wrap at 368, 36 less than the card width, and every
// card ends 16 pixels above the 592-pixel bottom.
TEST_F(NewsCardsTest, ThreeCardsShareTheWidthOfA1280Surface) {
    LauncherApp& app = open_window();
    ASSERT_EQ(app.hero->size(), QSize(1280, 592));
    app._render_news(titles_list({"One", "Two", "Three"}));
    settle();
    const int xs[] = {22, 438, 854};
    for (int i = 0; i < 3; ++i) {
        const NewsCard* card = app._news_cards[static_cast<std::size_t>(i)].first;
        EXPECT_TRUE(card->isVisible());
        EXPECT_EQ(card->x(), xs[i]);
        EXPECT_EQ(card->width(), 404);
        EXPECT_EQ(card->y() + card->height(), 592 - 16); // a shared bottom edge
        EXPECT_EQ(app.hero->_news_cards[static_cast<std::size_t>(i)].title_wrap, 368);
        EXPECT_EQ(app.hero->_news_cards[static_cast<std::size_t>(i)].body_wrap, 368);
    }
    EXPECT_EQ(1280 - (app._news_cards[2].first->x() + 404), 22);
}

// Each pass first shows a card so the empty state is rebuilt, not left over. An empty array, a
// null value and a plain string all end with no cards and the empty-state label under the visible
// news heading.
TEST_F(NewsCardsTest, EmptyOrMissingListsShowTheEmptyState) {
    LauncherApp& app = open_window();
    for (const Json& news : {Json::array(), Json(), Json("not a list")}) {
        app._render_news(titles_list({"Something"})); // leave the empty state first
        app._render_news(news);
        settle();
        EXPECT_TRUE(app._news_cards.empty());
        ASSERT_NE(app._news_empty, nullptr);
        EXPECT_EQ(app._news_empty->text(), "No announcements yet.");
        EXPECT_TRUE(app._news_empty->isVisible());
        EXPECT_TRUE(app.hero->news_head_label->isVisible());
        EXPECT_LT(app.hero->news_head_label->y(), app._news_empty->y()); // heading above it
    }
}

// `_render_news` keeps the existing card widgets when the list's signature is unchanged. An added
// author key is outside that signature, so the first card is the very same object afterwards.
TEST_F(NewsCardsTest, UnchangedSignatureKeepsTheCards) {
    LauncherApp& app = open_window();
    Json list = titles_list({"One", "Two"});
    app._render_news(list);
    const NewsCard* first = app._news_cards[0].first;
    list[0]["author"] = "someone"; // a key outside the signature
    app._render_news(list);
    EXPECT_EQ(app._news_cards[0].first, first);
}

// While the reader is open, rendering leaves the cards untouched and keeps at most one waiting
// list. A newer list replaces the waiting one, and a list equal to the screen does not clear it.
// `_close_news` then renders the waiting list and empties `_news_pending`.
TEST_F(NewsCardsTest, ListsArrivingWhileTheReaderIsOpenWaitForItsClose) {
    LauncherApp& app = open_window();
    app._render_news(titles_list({"A1", "A2"}));
    app._open_news(app._news_cards[0].second);
    ASSERT_TRUE(app._news_open);

    app._render_news(titles_list({"B1"}));
    EXPECT_EQ(card_titles(app), (std::vector<std::string>{"A1", "A2"}));
    app._render_news(titles_list({"C1", "C2", "C3"})); // replaces the waiting list
    app._render_news(titles_list({"A1", "A2"}));       // equal to the screen: nothing
    ASSERT_TRUE(app._news_pending.has_value());
    EXPECT_EQ(app._news_pending->size(), 3u);

    app._close_news();
    EXPECT_FALSE(app._news_open);
    EXPECT_FALSE(app._news_pending.has_value());
    EXPECT_EQ(card_titles(app), (std::vector<std::string>{"C1", "C2", "C3"}));
}

// A list equal to the screen does not cancel B1, which still waits. On close the cards are rebuilt
// from it, so the first card is a new widget.
TEST_F(NewsCardsTest, ClosingRebuildsEvenAWaitingListEqualToTheScreen) {
    LauncherApp& app = open_window();
    app._render_news(titles_list({"A1"}));
    app._open_news(app._news_cards[0].second);
    app._render_news(titles_list({"B1"}));
    app._render_news(titles_list({"A1"})); // the screen's list: B1 still waits
    const NewsCard* before = app._news_cards[0].first;
    app._close_news();
    EXPECT_EQ(card_titles(app), std::vector<std::string>{"B1"});
    EXPECT_NE(app._news_cards[0].first, before);
}

// The first story has no title, a day-first date and a space-padded 400-character body. The reader
// shows the fallback title "Announcement", the same date text as an ISO date gives, and the body
// trimmed. A body of only spaces shows the fallback sentence instead. The reader fills the surface
// less its margins, at 15,12 and 1249 by 568, and wraps the title at 1200.
TEST_F(NewsCardsTest, ReaderShowsTheWholeStoryReadOnly) {
    LauncherApp& app = open_window();
    const std::string long_body(400, 'x');
    app._render_news(Json::array(
        {Json{{"date", "21/09/2026"}, {"body", "  " + long_body + " "}}, item("Blank", "   ")}));
    app._open_news(app._news_cards[0].second);
    settle();
    const launcher::NewsReader* reader = app.news_reader;
    EXPECT_TRUE(reader->isVisible());
    EXPECT_EQ(reader->news_article_title->text(), "Announcement");
    EXPECT_EQ(reader->news_article_date->text(), "SEP 21, 2026");
    EXPECT_EQ(reader->news_article_body->toPlainText().toStdString(), long_body);
    EXPECT_TRUE(reader->news_article_body->isReadOnly());
    EXPECT_TRUE(reader->news_web_btn->isVisible());
    EXPECT_FALSE(reader->picture_strip_shown());
    EXPECT_EQ(reader->geometry(), QRect(15, 12, 1249, 568));
    EXPECT_EQ(reader->title_wrap, 1200);

    app._close_news();
    app._open_news(app._news_cards[1].second);
    EXPECT_EQ(reader->news_article_title->text(), "Blank");
    EXPECT_EQ(reader->news_article_body->toPlainText(),
              "No details were published for this announcement.");
}

// Escape with no story open changes nothing. With a story open, it both clears `_news_open` and
// hides the reader widget.
TEST_F(NewsCardsTest, EscapeClosesOnlyAnOpenReader) {
    LauncherApp& app = open_window();
    app._render_news(titles_list({"One", "Two"}));
    QTest::keyClick(&app, Qt::Key_Escape); // closed: nothing happens
    EXPECT_FALSE(app._news_open);
    app._open_news(app._news_cards[1].second);
    settle();
    QTest::keyClick(&app, Qt::Key_Escape);
    EXPECT_FALSE(app._news_open);
    EXPECT_FALSE(app.news_reader->isVisible());
}

// A click on a card's title label opens that card. With a story open, neither `_on_news_pointer`,
// which takes a global point and opens the card under it, nor `_open_news` switches to another
// story. After closing, the pointer path opens the third card.
TEST_F(NewsCardsTest, PressesOpenTheCardUnderThePointerOnlyWhileTheReaderIsClosed) {
    LauncherApp& app = open_window();
    app._render_news(titles_list({"One", "Two", "Three"}));
    settle();
    NewsCard* second = app._news_cards[1].first;
    QTest::mouseClick(second->_title_lbl, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_TRUE(app._news_open);
    EXPECT_EQ(app.news_reader->news_article_title->text(), "Two");

    // With the reader open a press where a card lies switches nothing.
    app._on_news_pointer(app._news_cards[2].first->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(app.news_reader->news_article_title->text(), "Two");
    app._open_news(app._news_cards[0].second);
    EXPECT_EQ(app.news_reader->news_article_title->text(), "Two");

    app._close_news();
    app._on_news_pointer(app._news_cards[2].first->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(app.news_reader->news_article_title->text(), "Three");
}

// The highlight survives moving between a card and its children. A Leave on the card while the
// cursor is over its title keeps it, and only a Leave with the cursor outside the card clears it.
// The style sheet switches between the two border colours checked.
TEST_F(NewsCardsTest, HoverStaysWhileThePointerIsOnTheCard) {
    LauncherApp& app = open_window();
    app._render_news(titles_list({"One"}));
    settle();
    NewsCard* card = app._news_cards[0].first;
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(card, &enter);
    EXPECT_TRUE(card->highlighted());
    EXPECT_TRUE(card->styleSheet().contains("#C9A227"));

    // The Leave events carry no position, so the real cursor is moved to where the pointer is
    // meant to be before each one is sent.
    QCursor::setPos(card->_title_lbl->mapToGlobal(QPoint(3, 3)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(card, &leave); // from the background onto the title
    EXPECT_TRUE(card->highlighted());

    QCursor::setPos(app.hero->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(card->_title_lbl, &leave);
    EXPECT_FALSE(card->highlighted());
    EXPECT_TRUE(card->styleSheet().contains("#2A3140"));
}

// Each case pairs a story and a config news link with the URLs the browser button must open. The
// story's url wins over its link, after trimming. An empty url falls back to the link, and a story
// with neither falls back to the config's news page. A mail link, a local path or a file URL opens
// nothing, even when the config has a news page.
TEST_F(NewsCardsTest, OpenInBrowserOpensOnlyWebPages) {
    struct Case {
        Json story;
        const char* config_news_link;
        std::vector<std::string> opened;
    };
    const std::vector<Case> cases = {
        {Json{{"url", " https://127.0.0.1/a "}, {"link", "http://127.0.0.1/b"}},
         "",
         {"https://127.0.0.1/a"}},
        {Json{{"url", ""}, {"link", "http://127.0.0.1/b"}}, "", {"http://127.0.0.1/b"}},
        {Json{{"title", "No page"}}, "http://127.0.0.1/news", {"http://127.0.0.1/news"}},
        {Json{{"url", "mailto:someone@example.org"}}, "http://127.0.0.1/news", {}},
        {Json{{"link", "C:\\Windows\\notepad.exe"}}, "", {}},
        {Json{{"link", "file:///etc/passwd"}}, "", {}},
        {Json{{"title", "Nothing at all"}}, "", {}},
    };
    LauncherApp& app = open_window();
    for (const Case& c : cases) {
        // Every case starts from fresh defaults with its own news link, so one case's link never
        // carries into the next.
        Json config = defaults::default_launcher_config();
        config["links"]["news"] = c.config_news_link;
        _state->set_remote(config);
        // `opened_urls` records what the window asked to open; it is cleared so each case compares
        // only its own requests.
        opened_urls.clear();
        app._render_news(Json::array({c.story}));
        app._open_news(app._news_cards[0].second);
        app._open_news_url();
        EXPECT_EQ(opened_urls, c.opened) << c.story.dump();
        app._close_news();
    }
}

} // namespace
} // namespace brenmoor::testing
