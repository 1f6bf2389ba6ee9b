#pragma once

#include <QMessageBox>
#include <QString>

// Message boxes that show their text as plain text. What they say often
// carries a server's words (an archive name, a mirror's error), and the
// toolkit takes text that merely looks like markup for rich text: a server's
// "<a href=...>" would become a live link that no address check has seen.
namespace brenmoor::ui {

// Shows a modal box over `parent` and returns the button that closed it.
QMessageBox::StandardButton
show_message(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
             QMessageBox::StandardButton default_button = QMessageBox::NoButton);

// A yes/no question, No preselected; true when Yes closed it.
bool ask_yes_no(QWidget* parent, const QString& caption, const QString& text);

} // namespace brenmoor::ui
