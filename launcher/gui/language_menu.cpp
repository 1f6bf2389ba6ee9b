// The navigation bar's language button and its menu.
#include "launcher/gui/language_menu.h"

#include "launcher/core/language.h"
#include "launcher/gui/translation.h"
#include "shared/ui/hairline.h"
#include "shared/ui/palette.h"
#include "shared/ui/style.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>

namespace brenmoor::launcher {
namespace {

using ui::qss;

// "pt_BR" -> "PT": the language, not the country, fits the small button.
QString short_code(const std::string& code) {
    // code.find('_') gives npos when there is no underscore, and substr(0, npos) keeps the whole
    // code, so "de" becomes "DE" while "pt_BR" becomes "PT".
    return QString::fromStdString(code.substr(0, code.find('_'))).toUpper();
}

} // namespace

LanguageMenu::LanguageMenu(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("language_btn"));
    setFont(ui::ui_font(11, true));
    setCursor(Qt::PointingHandCursor);
    setPopupMode(QToolButton::InstantPopup);
    setStyleSheet(QStringLiteral("QToolButton { background: transparent; color: %1; "
                                 "border: 1px solid %2; border-radius: 6px; }"
                                 "QToolButton:hover { background-color: %2; color: %3; }"
                                 "QToolButton::menu-indicator { image: none; width: 0px; }")
                      .arg(qss(ui::MUTED), qss(ui::HOVER_FILL), qss(ui::GOLD)) +
                  ui::DeviceBorder::sheet_rule(QStringLiteral("QToolButton")));
    ui::device_border(this, ui::qcolor(ui::HOVER_FILL), 6);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("language_menu"));
    // The group is parented to the menu, which the button owns, so it lives as long as the button;
    // being exclusive, checking one language unchecks the rest.
    _choices = new QActionGroup(menu);
    _choices->setExclusive(true);
    for (const std::string_view code : LANGUAGES) {
        // Each language in its own name, so a player who cannot read the
        // one in force still finds theirs.
        QAction* action = menu->addAction(language_name(code));
        action->setCheckable(true);
        // The handler below and retranslate both compare this stored code as text, so it must be
        // spelled the way current_language() returns it.
        action->setData(QString::fromUtf8(code.data(), static_cast<int>(code.size())));
        _choices->addAction(action);
    }
    setMenu(menu);
    // QActionGroup::triggered fires on the player's pick, not on setChecked, so retranslate's
    // ticking never calls on_choose.
    connect(_choices, &QActionGroup::triggered, this, [this](QAction* action) {
        // on_choose stays empty until the owner assigns it; a pick before then only moves the
        // tick.
        if (on_choose) {
            on_choose(action->data().toString().toStdString());
        }
    });
    // No LanguageChange arrives during construction, so this call gives the button its first code
    // and tick.
    retranslate();
}

void LanguageMenu::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QToolButton::changeEvent(event);
}

void LanguageMenu::retranslate() {
    const std::string code = current_language();
    setText(short_code(code));
    setToolTip(tr("Language"));
    setAccessibleName(tr("Language"));
    for (QAction* action : _choices->actions()) {
        // A language in force that is missing from LANGUAGES leaves every entry unticked.
        action->setChecked(action->data().toString().toStdString() == code);
    }
    ui::fit_fixed_size(this, QSize(36, 24));
}

} // namespace brenmoor::launcher
