/*
 * Each box shows its text as plain text, so markup is displayed literally; ask_yes_no is
 * show_message with Yes and No buttons and No preselected, true only when the returned button is
 * Yes.
 */
#include "shared/ui/message_box.h"

namespace brenmoor::ui {

QMessageBox::StandardButton show_message(QWidget* parent, QMessageBox::Icon icon,
                                         const QString& caption, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton default_button) {
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // With NoButton the toolkit keeps its own choice of default button.
    if (default_button != QMessageBox::NoButton) {
        box.setDefaultButton(default_button);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

bool ask_yes_no(QWidget* parent, const QString& caption, const QString& text) {
    return show_message(parent, QMessageBox::Question, caption, text,
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

} // namespace brenmoor::ui
