#pragma once

#include <QString>

class QWidget;

namespace brenmoor::launcher {

class LauncherApp;
class NewsCard;

// Tab walks the window in reading order: the links (or their menu), Register,
// Copy, each card's "Read more", the open reader's controls, Change, Repair,
// the check box and PLAY. Run again whenever the cards are rebuilt.
void apply_tab_order(LauncherApp& app);

// Gives every control of the window the name and, where it helps, the
// description a screen reader announces; Enter presses the focused control,
// and a ring in the accent colour shows keyboard focus.
void make_window_accessible(LauncherApp& app);

// The names and descriptions alone, in the language in force: run again
// after a language change, once every widget has worded its own texts (the
// realm chip's name, for one, is read from its text).
void describe_window(LauncherApp& app);

// Names a card's "Read more" after its story, so a reader does not hear
// three identical buttons.
void describe_news_card(NewsCard& card);

// A status text as a screen reader should speak it: without the decorative
// circle in front ("●  Online" reads "Online").
QString spoken_status(const QString& shown);

} // namespace brenmoor::launcher
