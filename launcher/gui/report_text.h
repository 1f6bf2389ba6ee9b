#pragma once

#include "launcher/core/reports.h"
#include "shared/ui/review_section.h"

#include <QString>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The words and colours of the core's reports: every text the workers make
// the window show is written here, through Qt's translation system, so a
// language is one more .ts file and no worker changes.
namespace brenmoor::launcher {

// The status lines in the order of their chips; `game`, without a chip, last.
inline constexpr std::array<StatusLine, 5> STATUS_LINES = {StatusLine::patches, StatusLine::addons,
                                                           StatusLine::client,
                                                           StatusLine::realmlist, StatusLine::game};

// The line's name in object names and the dock's status map: "patches",
// "addons", "client", "realmlist", "game".
std::string_view status_key(StatusLine line);

// Whether the line has a chip on screen (all but `game`).
bool status_has_chip(StatusLine line);

// The line's title on its chip: "Patches", "Addons", "Wow.exe", "Realmlist";
// empty for `game`.
QString status_title(StatusLine line);

// The text a status stores: "{title}: {state}" for the chips, the bare state
// for `game`.
QString status_text(const StatusReport& status);

// A chip's text before anything has been reported: "{title}: Checking".
QString initial_status_text(StatusLine line);

// The colour of a state on its chip.
std::string_view status_color(StatusState state);

// The detail line's text.
QString detail_text(const DetailReport& detail);

// "850 B/s · 45 s left"; empty when there is no rate to show.
QString transfer_rate_text(const std::optional<TransferRate>& rate);

struct RealmChipStyle {
    std::string_view fill; // also the hover fill
    std::string_view border;
    std::string_view text;
};

// The realm chip's colours.
RealmChipStyle realm_chip_style(RealmChip chip);

// The realm chip's text: the circle, two blanks, then its label.
QString realm_chip_text(RealmChip chip);

// The game path line: the stored executable, or the prompt to select one.
QString path_line_text(const std::string& wow_exe);

// Everything the review dialog shows for a request.
struct ReviewTexts {
    QString title;
    QString subtitle;
    std::vector<ui::ReviewSection> sections;
    QString confirm;
    QString cancel;
    QString checkbox;
    QString summary; // empty shows none
};
ReviewTexts review_texts(const ConfirmRequest& request);

// The review's line under its sections: "Download: 1.2 GB", "Download: 1.2
// GB, plus 1 archive of unknown size", "Download: size unknown"; empty
// without a total.
QString download_total_line(const std::optional<DownloadTotal>& total);

// A yes/no question's text.
QString question_text(Question question);

// A message box's caption and text.
struct MessageTexts {
    QString caption;
    QString text;
};
MessageTexts message_texts(const MessageReport& message);

} // namespace brenmoor::launcher
