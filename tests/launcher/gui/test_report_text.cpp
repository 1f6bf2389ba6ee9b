// The English the window makes of the core's reports, for representative
// values of each kind.
#include "launcher/gui/report_text.h"
#include "shared/ui/palette.h"

#include <gtest/gtest.h>

namespace brenmoor::launcher {
namespace {

// Converts a QString to std::string so each EXPECT_EQ can compare against a plain literal and
// print both sides readably when it fails.
std::string text(const QString& shown) {
    return shown.toStdString();
}

// Colour comes only from the state: status_color receives check.status.state, not the line. So
// select_exe is WARN on both the client and the game line, and locales with count 2 gives
// "Realmlist: 2 locale(s)" in OK.
TEST(ReportText, StatusLinesCarryTheirTitleAndTheirStatesColour) {
    struct Case {
        StatusReport status;
        const char* text;
        std::string_view color;
    };
    // Fields are line, state, count and a folder name. The line supplies the title prefix, and the
    // count is placed only by pending and locales. The folder name is the whole text of the
    // chipless game line when its state is game_folder.
    const Case cases[] = {
        {{StatusLine::patches, StatusState::pending, 2, {}}, "Patches: 2 pending", ui::WARN},
        {{StatusLine::addons, StatusState::pending, 1, {}}, "Addons: 1 pending", ui::WARN},
        {{StatusLine::client, StatusState::select_exe, 0, {}}, "Wow.exe: Select Wow.exe", ui::WARN},
        {{StatusLine::realmlist, StatusState::locales, 2, {}}, "Realmlist: 2 locale(s)", ui::OK},
        {{StatusLine::patches, StatusState::checking, 0, {}}, "Patches: Checking...", ui::WARN},
        {{StatusLine::patches, StatusState::waiting, 0, {}}, "Patches: Waiting", ui::MUTED},
        {{StatusLine::addons, StatusState::up_to_date, 0, {}}, "Addons: Up to date", ui::OK},
        {{StatusLine::addons, StatusState::needs_update, 0, {}}, "Addons: Needs update", ui::WARN},
        {{StatusLine::client, StatusState::none, 0, {}}, "Wow.exe: None", ui::MUTED},
        {{StatusLine::patches, StatusState::waiting_for_wow, 0, {}},
         "Patches: Waiting for Wow.exe",
         ui::WARN},
        // The game status has no chip: its text is bare.
        {{StatusLine::game, StatusState::game_folder, 0, "World of Warcraft"},
         "World of Warcraft",
         ui::OK},
        {{StatusLine::game, StatusState::select_exe, 0, {}}, "Select Wow.exe", ui::WARN},
    };
    // The colour assertion streams the expected text so a failure names the case it came from.
    for (const Case& check : cases) {
        EXPECT_EQ(text(status_text(check.status)), check.text);
        EXPECT_EQ(status_color(check.status.state), check.color) << check.text;
    }
    // Before any report arrives, a line shows its title with "Checking" and no dots, unlike the
    // "Checking..." of the checking state.
    EXPECT_EQ(text(initial_status_text(StatusLine::realmlist)), "Realmlist: Checking");
    // Only lines with a chip get a "Title: " prefix, which is why the game cases above are bare.
    EXPECT_TRUE(status_has_chip(StatusLine::realmlist));
    EXPECT_FALSE(status_has_chip(StatusLine::game));
}

// Designated initializers let each case set just the fields its kind reads; every other field
// keeps its default.
TEST(ReportText, DetailLinesPutTheirDataInPlace) {
    struct Case {
        DetailReport detail;
        const char* text;
    };
    // Progress sizes use 1024-based units: done 1536 becomes 1.5 KB and total 1048576 becomes 1.0
    // MB. When total stays at its default, the " / total" part is dropped. update_failed shows the
    // reason alone, with no prefix.
    const Case cases[] = {
        {{.kind = DetailKind::checking_game_files}, "Checking game files..."},
        {{.kind = DetailKind::ready_already_match},
         "Ready to play. Patches and addons already match the server."},
        {{.kind = DetailKind::downloading, .name = "Patch-Z.zip", .index = 2, .count = 3},
         "Downloading Patch-Z.zip (2/3)..."},
        {{.kind = DetailKind::download_progress,
          .name = "Patch-Z.zip",
          .host = "127.0.0.1:8080",
          .done = 1536,
          .total = 1048576},
         "Patch-Z.zip  from 127.0.0.1:8080  1.5 KB / 1.0 MB"},
        {{.kind = DetailKind::download_progress,
          .name = "Patch-Z.zip",
          .host = "127.0.0.1:8080",
          .done = 1536},
         "Patch-Z.zip  from 127.0.0.1:8080  1.5 KB"},
        {{.kind = DetailKind::skipped_optional, .name = "Extra.zip", .reason = "HTTP 404"},
         "Skipped optional Extra.zip: HTTP 404"},
        {{.kind = DetailKind::download_failed, .name = "Client.zip", .reason = "timed out"},
         "Failed to download Client.zip: timed out"},
        {{.kind = DetailKind::update_failed, .reason = "Disk full."}, "Disk full."},
        {{.kind = DetailKind::update_not_started, .reason = "no threads"},
         "The update could not be started: no threads"},
        {{.kind = DetailKind::release_refused, .reason = "the signature does not match"},
         "The server's files could not be verified: the signature does not match. The launcher "
         "keeps using the files it verified before, and you can still play with what is "
         "installed."},
        {{.kind = DetailKind::self_update_bad_file,
          .name = "Brenmoor-Vantor.exe",
          .reason = "is not a Windows program"},
         "Launcher self-update skipped: Brenmoor-Vantor.exe is not a Windows program"},
        {{.kind = DetailKind::self_update_changed, .name = "Brenmoor-Vantor.exe"},
         "Launcher self-update skipped: Brenmoor-Vantor.exe changed after its download"},
        {{.kind = DetailKind::launcher_download_progress,
          .host = "127.0.0.1:8080",
          .done = 1024,
          .total = 2048},
         "Downloading launcher update from 127.0.0.1:8080... 1.0 KB / 2.0 KB"},
        {{.kind = DetailKind::installing_launcher, .name = "2.0.0"},
         "Installing launcher 2.0.0..."},
        // A name that looks like a placeholder is shown as it is.
        {{.kind = DetailKind::skipped_optional, .name = "%2.zip", .reason = "%1"},
         "Skipped optional %2.zip: %1"},
    };
    // Each case is checked independently, so one wrong wording does not hide the others.
    for (const Case& check : cases) {
        EXPECT_EQ(text(detail_text(check.detail)), check.text);
    }
}

// Reading across the cases, the fields are bytes per second, then seconds left, then minutes left.
// Minutes of 60 or more split into hours and two-digit minutes: 125 gives "2 h 05 min". Rates
// under 1024 stay in whole bytes, and an empty optional gives an empty string.
TEST(ReportText, TransferRateAndTimeLeftOrNothing) {
    struct Case {
        std::optional<TransferRate> rate;
        const char* text;
    };
    const Case cases[] = {
        {TransferRate{1024 * 1024, 30, 0}, "1.0 MB/s \xC2\xB7 30 s left"},
        {TransferRate{1536, 5, 0}, "1.5 KB/s \xC2\xB7 5 s left"},
        {TransferRate{1000, 0, 2}, "1000 B/s \xC2\xB7 2 min left"},
        {TransferRate{100, 0, 60}, "100 B/s \xC2\xB7 1 h 00 min left"},
        {TransferRate{100, 0, 125}, "100 B/s \xC2\xB7 2 h 05 min left"},
        {std::nullopt, ""},
    };
    for (const Case& check : cases) {
        EXPECT_EQ(text(transfer_rate_text(check.rate)), check.text);
    }
}

TEST(ReportText, RealmChipStyleAndLabelPerState) {
    struct Case {
        RealmChip chip;
        std::string_view fill;
        std::string_view border;
        const char* label;
    };
    const Case cases[] = {
        {RealmChip::online, "#10261A", ui::OK, "Realm is online"},
        {RealmChip::offline, "#2A1612", ui::ERR, "Realm is offline"},
        {RealmChip::restarting, "#2A2210", ui::WARN, "Server is restarting"},
        {RealmChip::checking, "#1C1A12", ui::WARN, "Checking realm..."},
        {RealmChip::connecting, "#1C1A12", ui::WARN, "Connecting..."},
    };
    for (const Case& check : cases) {
        const RealmChipStyle style = realm_chip_style(check.chip);
        EXPECT_EQ(style.fill, check.fill) << check.label;
        EXPECT_EQ(style.border, check.border) << check.label;
        EXPECT_EQ(style.text, check.border) << check.label;
        // Every label is prefixed by the same escaped UTF-8 glyph and two spaces.
        EXPECT_EQ(text(realm_chip_text(check.chip)), std::string("\xE2\x97\x8F  ") + check.label);
    }
}

TEST(ReportText, PathLinePromptsWhenNothingIsStored) {
    // An empty stored path turns into the prompt; any other path is shown verbatim.
    EXPECT_EQ(text(path_line_text("")), "Select Wow.exe to continue");
    EXPECT_EQ(text(path_line_text("C:/Games/WoW/Wow.exe")), "C:/Games/WoW/Wow.exe");
}

// Items are grouped by their change kind, not their FileKind, into four sections in a fixed order:
// install, modify, move out, realmlist. Within a section, input order is kept, so addons.zip comes
// before client.zip.
TEST(ReportText, UpdateReviewListsItemsInTheirSections) {
    ConfirmRequest request;
    request.items = {
        {ReviewChange::install, "addons.zip", "Interface/AddOns/Alpha", FileKind::addons},
        {ReviewChange::modify, "patch-4.zip", "Data/patch-4.MPQ", FileKind::patches},
        {ReviewChange::install, "client.zip", "Fonts", FileKind::client},
        {ReviewChange::move_out, "Data/patch-Z.MPQ", "Data/_brenmoor_backup/patch-Z.MPQ",
         FileKind::client},
        {ReviewChange::realmlist, "Data/enUS/realmlist.wtf", "set realmlist 127.0.0.1",
         FileKind::client},
    };
    // Positionally: 2 archives, 1288490189 known bytes, 0 of unknown size. Divided by 1024³ =
    // 1073741824, that gives the 1.2 GB of the summary.
    request.total = DownloadTotal{2, 1288490189, 0};
    const ReviewTexts texts = review_texts(request);

    EXPECT_EQ(text(texts.title), "Review changes");
    EXPECT_EQ(text(texts.subtitle), "These files will be installed, modified, or moved. Nothing "
                                    "is applied until you confirm.");
    EXPECT_EQ(text(texts.confirm), "Apply updates");
    EXPECT_EQ(text(texts.cancel), "Not now");
    EXPECT_EQ(text(texts.checkbox), "Automatically Update");
    EXPECT_EQ(text(texts.summary), "Download: 1.2 GB");
    ASSERT_EQ(texts.sections.size(), 4u);
    // The arrow between source and target is an escaped UTF-8 character with two spaces on each
    // side.
    const std::string arrow = "  \xE2\x86\x92  ";
    EXPECT_EQ(texts.sections[0].title, "INSTALL");
    EXPECT_EQ(texts.sections[0].color, ui::OK);
    // Install and modify rows end with the FileKind's label and "new" or "existing file". Move-out
    // and realmlist rows carry no suffix.
    EXPECT_EQ(
        texts.sections[0].items,
        (std::vector<std::string>{"addons.zip" + arrow + "Interface/AddOns/Alpha  (Addon, new)",
                                  "client.zip" + arrow + "Fonts  (Client, new)"}));
    EXPECT_EQ(texts.sections[1].title, "MODIFY");
    EXPECT_EQ(texts.sections[1].color, ui::WARN);
    EXPECT_EQ(texts.sections[1].items,
              (std::vector<std::string>{"patch-4.zip" + arrow +
                                        "Data/patch-4.MPQ  (Patch, existing file)"}));
    EXPECT_EQ(texts.sections[2].title, "DELETE / MOVE OUT OF DATA");
    EXPECT_EQ(texts.sections[2].color, ui::ERR);
    EXPECT_EQ(texts.sections[2].items,
              (std::vector<std::string>{"Data/patch-Z.MPQ" + arrow +
                                        "Data/_brenmoor_backup/patch-Z.MPQ"}));
    EXPECT_EQ(texts.sections[3].title, "REALMLIST");
    EXPECT_EQ(texts.sections[3].color, ui::GOLD);
    EXPECT_EQ(texts.sections[3].items, (std::vector<std::string>{"Data/enUS/realmlist.wtf" + arrow +
                                                                 "set realmlist 127.0.0.1"}));

    // Switching the kind to repair changes the subtitle; the sections are built the same way.
    request.kind = ReviewKind::repair;
    EXPECT_EQ(text(review_texts(request).subtitle),
              "Repair will replace these files. Nothing is applied until you confirm.");
    // Nothing to do still shows the four headings, empty.
    const ReviewTexts empty = review_texts(ConfirmRequest{});
    // An empty request still yields all four sections. Its total is unset, so the summary is
    // empty.
    ASSERT_EQ(empty.sections.size(), 4u);
    for (const auto& section : empty.sections) {
        EXPECT_TRUE(section.items.empty()) << section.title;
    }
    EXPECT_EQ(text(empty.summary), "");
}

// A launcher update replaces the four sections with a single INSTALL section. The request's
// version fills the subtitle, and the item's target is shown with a "v" prefix. No total is set,
// so no download line appears.
TEST(ReportText, LauncherReviewIsOneInstallLine) {
    ConfirmRequest request;
    request.kind = ReviewKind::launcher_update;
    request.version = "2.0.0";
    request.items = {{ReviewChange::launcher, "Brenmoor-Vantor.exe", "2.0.0", FileKind::client}};
    const ReviewTexts texts = review_texts(request);
    EXPECT_EQ(text(texts.title), "Launcher update");
    EXPECT_EQ(text(texts.subtitle),
              "A new launcher (2.0.0) is available. Install it now? The app will restart.");
    EXPECT_EQ(text(texts.confirm), "Update launcher");
    EXPECT_EQ(text(texts.cancel), "Not now");
    ASSERT_EQ(texts.sections.size(), 1u);
    EXPECT_EQ(texts.sections[0].title, "INSTALL");
    EXPECT_EQ(texts.sections[0].color, ui::OK);
    EXPECT_EQ(texts.sections[0].items,
              (std::vector<std::string>{"Brenmoor-Vantor.exe  \xE2\x86\x92  v2.0.0"}));
    EXPECT_EQ(text(texts.summary), "");
}

TEST(ReportText, DownloadTotalForKnownPartlyKnownAndUnknownSizes) {
    struct Case {
        std::optional<DownloadTotal> total;
        const char* line;
    };
    // A missing total and a total of zero archives both give no line. Known bytes of 0 with no
    // unknown archives still print "0 B". The unknown count picks singular or plural. When every
    // archive is of unknown size, only "size unknown" is printed.
    const Case cases[] = {
        {std::nullopt, ""},
        {DownloadTotal{0, 0, 0}, ""},
        {DownloadTotal{2, 1288490189, 0}, "Download: 1.2 GB"},
        {DownloadTotal{1, 0, 0}, "Download: 0 B"},
        {DownloadTotal{3, 1536, 1}, "Download: 1.5 KB, plus 1 archive of unknown size"},
        {DownloadTotal{3, 1536, 2}, "Download: 1.5 KB, plus 2 archives of unknown size"},
        {DownloadTotal{2, 0, 2}, "Download: size unknown"},
    };
    for (const Case& check : cases) {
        EXPECT_EQ(text(download_total_line(check.total)), check.line);
    }
}

// Update failures share the caption "Update failed"; every other message uses the launcher's name.
// For startup_failed, an empty reason reads "(no message)" and an empty failure kind reads
// "unknown failure". The step becomes a "while ..." phrase.
TEST(ReportText, MessageBoxesCaptionAndText) {
    struct Case {
        MessageReport message;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {{.kind = MessageKind::update_failed, .reason = "Disk full."},
         "Update failed",
         "Disk full."},
        {{.kind = MessageKind::update_stopped},
         "Update failed",
         "The update stopped for an unknown reason."},
        {{.kind = MessageKind::download_failed, .name = "Client.zip", .reason = "timed out"},
         "Update failed",
         "Failed to download Client.zip: timed out"},
        {{.kind = MessageKind::update_not_started, .reason = "no threads"},
         "Update failed",
         "The update could not be started: no threads"},
        {{.kind = MessageKind::game_still_running},
         "Brenmoor-Vantor",
         "Wow.exe is still running. Close it and try again."},
        {{.kind = MessageKind::settings_not_saved, .reason = "read-only"},
         "Brenmoor-Vantor",
         "Your settings could not be saved: read-only"},
        {{.kind = MessageKind::startup_failed,
          .reason = "boom",
          .failure_kind = "std::runtime_error",
          .step = StartupStep::fetching_documents},
         "Brenmoor-Vantor",
         "The launcher could not finish its start-up check.\n\nKind: std::runtime_error\n"
         "Message: boom\nWhere: while fetching the server's documents"},
        {{.kind = MessageKind::startup_failed, .step = StartupStep::starting},
         "Brenmoor-Vantor",
         "The launcher could not finish its start-up check.\n\nKind: unknown failure\n"
         "Message: (no message)\nWhere: while starting"},
        {{.kind = MessageKind::self_update_failed, .name = "2.0.0", .reason = "access denied"},
         "Brenmoor-Vantor",
         "The launcher could not update itself to 2.0.0: access denied.\n\nIt will try again "
         "when a newer launcher is released."},
    };
    // The caption check streams the expected text so a failure shows which message it belongs to.
    for (const Case& check : cases) {
        const MessageTexts texts = message_texts(check.message);
        EXPECT_EQ(text(texts.caption), check.caption) << check.text;
        EXPECT_EQ(text(texts.text), check.text);
    }
    // The close-game question is a fixed sentence with nothing substituted.
    EXPECT_EQ(text(question_text(Question::close_game)),
              "World of Warcraft is running. Close it now so files can be updated?");
}

} // namespace
} // namespace brenmoor::launcher
