#pragma once

#include <QCoreApplication>
#include <QToolButton>
#include <functional>
#include <string>

class QActionGroup;

namespace brenmoor::launcher {

// The small language button in the dock's game row: it shows the code of the
// language in force ("EN", "DE") and opens a menu of the languages, each in
// its own name.
class LanguageMenu : public QToolButton {
    Q_DECLARE_TR_FUNCTIONS(LanguageMenu)

public:
    explicit LanguageMenu(QWidget* parent);

    // Called with the code ("de", "pt_BR" ...) of the language the player
    // picked from the menu.
    std::function<void(const std::string& code)> on_choose;

protected:
    void changeEvent(QEvent* event) override;

private:
    // The button's code, tooltip and the menu's tick for the language in force.
    void retranslate();

    QActionGroup* _choices = nullptr;
};

} // namespace brenmoor::launcher
