/*
 * Exercises the window's port, the object worker threads use to reach the UI. The port offers
 * setters queued to the UI thread, blocking confirm and ask_yes_no calls with timeouts, branding
 * images and destroy_window. Worker calls run on a std::thread while the test pumps events with
 * process_events_until. ModalAnswerer callbacks act on whatever modal is open at each pump. Notes
 * recorded from tasks posted with app.ui show the run order, including that an open review holds
 * queued tasks back until it closes.
 */
#include "launcher_fixture.h"
#include "shared/ui/confirm_dialog.h"
#include "tests/support/pictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <atomic>
#include <mutex>
#include <thread>

namespace brenmoor::testing {
namespace {

using launcher::ConfirmRequest;
using launcher::ConfirmResult;
using launcher::DetailKind;
using launcher::LauncherApp;
using launcher::MessageKind;
using launcher::StatusLine;
using launcher::StatusState;
using namespace std::chrono_literals;

// A single install item for a patch; checkbox_value is what confirm reports as checked when the
// review goes unanswered.
ConfirmRequest review_request(bool checkbox_value = false) {
    ConfirmRequest request;
    request.kind = launcher::ReviewKind::updates;
    request.items = {{launcher::ReviewChange::install, "Patch-J.zip", "Data/Patch-J.MPQ",
                      launcher::FileKind::patches}};
    request.checkbox_value = checkbox_value;
    return request;
}

// Null when no modal is open or the active modal is not a review dialog.
ui::ConfirmDialog* open_review() {
    return dynamic_cast<ui::ConfirmDialog*>(QApplication::activeModalWidget());
}

class PortTest : public LauncherWindowTest {
protected:
    // Records, in order, what the UI thread saw.
    void note(const std::string& what) {
        // The mutex keeps appends and polling reads consistent; order returns a copy, so callers
        // read it without holding the lock.
        std::lock_guard lock(_order_mutex);
        _order.push_back(what);
    }
    std::vector<std::string> order() {
        std::lock_guard lock(_order_mutex);
        return _order;
    }

    std::mutex _order_mutex;
    std::vector<std::string> _order;
};

// While the review dialog is open the queue holds back what other threads
// post; once it closes, those tasks run in posting order.
TEST_F(PortTest, TasksPostedWhileTheReviewIsOpenRunAfterItInPostingOrder) {
    LauncherApp& app = open_window();
    auto port = app.port();
    std::optional<ConfirmResult> result;
    // The worker blocks in confirm for up to 30 s while the UI thread shows the review.
    std::thread worker([&] { result = port->confirm(review_request(), 30s); });

    int ticks_open = 0;
    // The answerer runs at every pump while a modal is open; the tick count lets the first tick
    // post work and the later ticks prove that work stays held back.
    ModalAnswerer answerer([&](QWidget&) {
        ui::ConfirmDialog* dialog = open_review();
        if (dialog == nullptr) {
            return;
        }
        if (++ticks_open == 1) {
            // Posted from inside the modal: a detail change and two notes, none of which may run
            // before the review closes.
            port->set_detail({.kind = DetailKind::installing, .name = "Patch-J.zip"}, 0.5);
            app.ui([&] { note("first task posted while open"); });
            app.ui([&] { note("second task posted while open"); });
            return;
        }
        // Several pump intervals later: still nothing of it has run.
        if (ticks_open < 10) {
            return;
        }
        // By tick 10 nothing posted has run and the detail text is unchanged; the note is written
        // before the click, so it must lead the order.
        EXPECT_TRUE(order().empty());
        EXPECT_NE(app.dock->detail_var->text(), "Installing Patch-J.zip...");
        dialog->findChild<QCheckBox*>("review_checkbox")->setChecked(true);
        note("review confirmed");
        dialog->findChild<QPushButton*>("review_confirm")->click();
    });
    ASSERT_TRUE(process_events_until([&] { return order().size() == 3; }, 20000));
    worker.join();

    // The queued tasks ran after the confirmation, in the order they were posted, and the detail
    // change reached the label.
    EXPECT_EQ(order(), (std::vector<std::string>{"review confirmed", "first task posted while open",
                                                 "second task posted while open"}));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->ok);
    EXPECT_TRUE(result->checked);
    EXPECT_EQ(app.dock->detail_var->text(), "Installing Patch-J.zip...");
}

TEST_F(PortTest, UnansweredReviewTimesOutAsDeclinedAndALaterAnswerIsIgnored) {
    LauncherApp& app = open_window();
    auto port = app.port();
    std::atomic<bool> worker_done{false};
    ConfirmResult result{true, false};
    std::thread worker([&] {
        // The limit is 200 ms, and the answerer clicks only after the worker has returned, so the
        // click comes too late to change the result.
        result = port->confirm(review_request(true), 200ms);
        worker_done = true;
    });
    ModalAnswerer answerer([&](QWidget&) {
        if (worker_done && open_review() != nullptr) {
            open_review()->findChild<QCheckBox*>("review_checkbox")->setChecked(false);
            open_review()->findChild<QPushButton*>("review_confirm")->click();
        }
    });
    ASSERT_TRUE(process_events_until([&] { return worker_done && !open_review(); }, 20000));
    worker.join();
    // A timed-out review counts as declined, and checked keeps the value passed in (true), not the
    // unchecked box clicked afterwards.
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.checked); // the setting's value before the dialog
}

TEST_F(PortTest, YesNoQuestionAnsweredOrTimedOut) {
    LauncherApp& app = open_window();
    auto port = app.port();
    std::vector<SeenBox> seen;
    ModalAnswerer answerer(click_box_button(seen, QMessageBox::Yes));

    std::atomic<int> answer{-1};
    // Yes maps to true; the box caption is the launcher name and the text names the close-game
    // question.
    std::thread worker(
        [&] { answer = port->ask_yes_no(launcher::Question::close_game, 30s) ? 1 : 0; });
    ASSERT_TRUE(process_events_until([&] { return answer != -1; }, 20000));
    worker.join();
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].caption, "Brenmoor-Vantor");
    EXPECT_EQ(seen[0].text, "World of Warcraft is running. Close it now so files can be updated?");
}

TEST_F(PortTest, YesNoQuestionLeftOpenCountsAsNo) {
    LauncherApp& app = open_window();
    auto port = app.port();
    std::atomic<int> answer{-1};
    // With a 100 ms limit the worker returns before the Yes click, so the answer stays 0.
    std::thread worker(
        [&] { answer = port->ask_yes_no(launcher::Question::close_game, 100ms) ? 1 : 0; });
    std::vector<SeenBox> seen;
    ModalAnswerer answerer([&](QWidget& modal) {
        if (answer != -1) {
            click_box_button(seen, QMessageBox::Yes)(modal); // too late to count
        }
    });
    ASSERT_TRUE(process_events_until([&] { return answer != -1 && !seen.empty(); }, 20000));
    worker.join();
    EXPECT_EQ(answer, 0);
}

TEST_F(PortTest, BlockingQuestionsRefuseTheUiThread) {
    LauncherApp& app = open_window();
    // On the UI thread both calls throw std::logic_error, since waiting there would stall the
    // thread that has to show the dialog.
    EXPECT_THROW(app.port()->confirm(review_request(), 1s), std::logic_error);
    EXPECT_THROW(app.port()->ask_yes_no(launcher::Question::close_game, 1s), std::logic_error);
}

TEST_F(PortTest, ChangesFromAnyThreadArriveInCallingOrder) {
    LauncherApp& app = open_window();
    auto port = app.port();
    // Five posts come from one thread, with two patches statuses around three other changes; once
    // the last status has arrived, the earlier changes are expected to have landed in calling
    // order.
    std::thread worker([port] {
        port->set_status({StatusLine::patches, StatusState::checking, 0, {}});
        port->set_detail({.kind = DetailKind::comparing}, 0.08);
        port->set_path_line("C:/Games/WoW/Wow.exe");
        port->set_realm_chip(launcher::RealmChip::online);
        port->set_status({StatusLine::patches, StatusState::up_to_date, 0, {}});
    });
    worker.join();
    ASSERT_TRUE(process_events_until(
        [&] { return app.dock->status_vars.at("patches").text == "Patches: Up to date"; }, 5000));
    EXPECT_EQ(app.dock->detail_var->text(), "Comparing local files with the server...");
    EXPECT_DOUBLE_EQ(app.dock->progress_fraction(), 0.08);
    EXPECT_EQ(app.dock->path_var->text(), "C:/Games/WoW/Wow.exe");
    EXPECT_TRUE(app.nav->status_chip->text().endsWith("Realm is online"));
}

TEST_F(PortTest, AFailingTaskIsDroppedAndThePumpGoesOn) {
    LauncherApp& app = open_window();
    // The throwing task is dropped, and the pump keeps going: the next posted change is still
    // applied, and so is the one after it.
    app.ui([] { throw std::runtime_error("label no longer exists"); });
    app.port()->set_detail({.kind = DetailKind::repairing});
    ASSERT_TRUE(process_events_until(
        [&] { return app.dock->detail_var->text() == "Repairing game files..."; }, 5000));
    app.port()->set_detail({.kind = DetailKind::installing, .name = "Patch-J.zip"});
    ASSERT_TRUE(process_events_until(
        [&] { return app.dock->detail_var->text() == "Installing Patch-J.zip..."; }, 5000));
}

TEST_F(PortTest, ReadyAndButtonsThroughThePort) {
    select_game();
    LauncherApp& app = open_window();
    // set_ready through the port enables PLAY once the queue runs; busy plus sync_action_buttons
    // then disables both buttons.
    app.port()->set_ready(true);
    ASSERT_TRUE(process_events_until([&] { return app.dock->play_btn->isEnabled(); }, 5000));
    _state->busy = true;
    app.port()->sync_action_buttons();
    ASSERT_TRUE(process_events_until([&] { return !app.dock->play_btn->isEnabled(); }, 5000));
    EXPECT_FALSE(app.dock->repair_btn->isEnabled());
}

TEST_F(PortTest, BoxesShowAServersWordsAsPlainText) {
    LauncherApp& app = open_window();
    auto port = app.port();
    // Server text that carries markup; every box uses Qt::PlainText, so the link and bold tags are
    // shown literally, as in the expected download-failed text.
    const std::string link = "<a href=\"file:///C:/\">Patch-J.zip</a>";
    const std::string hostile = "Failed to download " + link + ": 404";
    std::vector<SeenBox> seen;
    ModalAnswerer answerer(click_box_button(seen, QMessageBox::Ok));
    port->show_error({.kind = MessageKind::download_failed, .name = link, .reason = "404"});
    port->show_error({.kind = MessageKind::update_failed, .reason = "<b>bold</b>"});
    ASSERT_TRUE(process_events_until([&] { return seen.size() == 2; }, 10000));
    for (const SeenBox& box : seen) {
        EXPECT_EQ(box.format, Qt::PlainText) << box.text.toStdString();
    }
    EXPECT_EQ(seen[0].caption, "Update failed");
    EXPECT_EQ(seen[0].text.toStdString(), hostile);
}

// A downloaded banner or logo is decoded and scaled on the calling thread;
// one the picture reader refuses never reaches the window.
TEST_F(PortTest, BrandingPicturesArePreparedOffTheUiThreadAndBadOnesRefused) {
    LauncherApp& app = open_window();
    auto port = app.port();
    const QImage built_in_banner = app.hero->banner_photo;
    ASSERT_FALSE(built_in_banner.isNull());
    const QSize built_in_logo = app.hero->_logo_place;

    struct Case {
        const char* name;
        std::string bytes;
    };
    // Refused inputs are an extreme 1 x 2560 shape, a declared 30000 x 30000 size, and bytes that
    // are not a picture; each returns false as both banner and logo.
    const Case refused[] = {
        {"a sliver 1 x 2560", png_bytes(1, 2560)},
        {"30000 x 30000 declared", png_declaring(30000, 30000)},
        {"no picture", std::string(4000, 'x')},
    };
    for (const Case& c : refused) {
        bool shown = true;
        std::thread worker([&] {
            shown = port->show_branding_image(launcher::BrandingImage::banner, c.bytes) ||
                    port->show_branding_image(launcher::BrandingImage::logo, c.bytes);
        });
        worker.join();
        EXPECT_FALSE(shown) << c.name;
    }
    // After a short settle the hero still has its built-in banner and logo size, so nothing
    // refused was posted.
    settle(100);
    EXPECT_EQ(app.hero->banner_photo, built_in_banner);
    EXPECT_EQ(app.hero->_logo_place, built_in_logo);

    bool shown = false;
    std::thread worker([&] {
        // Accepted pictures return true; the 480 x 120 logo is placed at 240 x 60 (half on each
        // side), the 320 x 180 banner source is kept as given, and its raster is at least 2560 px
        // wide.
        shown = port->show_branding_image(launcher::BrandingImage::banner, png_bytes(320, 180)) &&
                port->show_branding_image(launcher::BrandingImage::logo, png_bytes(480, 120));
    });
    worker.join();
    EXPECT_TRUE(shown);
    ASSERT_TRUE(
        process_events_until([&] { return app.hero->_logo_place == QSize(240, 60); }, 5000));
    EXPECT_EQ(app.hero->_banner_src->size(), QSize(320, 180));
    EXPECT_NE(app.hero->banner_photo, built_in_banner);
    EXPECT_GE(app.hero->_banner_raster_size.width(), 2560);
}

TEST_F(PortTest, DestroyingTheWindowSkipsTheCloseSteps) {
    LauncherApp& app = open_window();
    // destroy_window hides the window without the close steps: no realm stop flag is set and no
    // settings file is written.
    app.port()->destroy_window();
    ASSERT_TRUE(process_events_until([&] { return !app.isVisible(); }, 5000));
    EXPECT_FALSE(_state->_realm_stop.is_set());
    EXPECT_FALSE(std::filesystem::exists(settings_path()));
    // Whatever a worker posts afterwards is never run against the window.
    app.port()->set_detail({.kind = DetailKind::self_update_declined});
    settle(100);
    EXPECT_NE(app.dock->detail_var->text(), "Launcher update skipped.");
}

} // namespace
} // namespace brenmoor::testing
