#pragma once

#include "shared/ui/review_section.h"

#include <QCoreApplication>
#include <QDialog>
#include <vector>

class QCheckBox;
class QPushButton;
class QVBoxLayout;

namespace brenmoor::ui {

// The review window: titled, coloured sections of pending changes, an
// optional summary line under them (how much will be downloaded), a confirm
// and a cancel button and an optional check box. Modal over its parent; the
// caller runs exec() and then reads ok() and checked().
class ConfirmDialog : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(ConfirmDialog)

public:
    ConfirmDialog(QWidget* master, const QString& title, const QString& subtitle,
                  const std::vector<ReviewSection>& sections,
                  const QString& confirm_text = tr("Apply"),
                  const QString& cancel_text = tr("Not now"),
                  const QString& checkbox_text = tr("Automatically Update"),
                  bool checkbox_value = false, const QString& summary = QString());

    // True only when the confirm button closed the window.
    bool ok() const { return _ok; }
    // The check box as it was when the window closed; without a check box,
    // the initial value.
    bool checked() const { return _checked; }

    // Moves the window to the middle of its parent, never above or left of it.
    void _center();
    // The confirm button's command.
    void _accept();
    // The cancel button's command, Escape and the window manager's close.
    void _cancel();

    void reject() override;

private:
    void _build_header(QVBoxLayout* layout, const QString& title, const QString& subtitle);
    void _build_body(QVBoxLayout* layout, const std::vector<ReviewSection>& sections);
    void _build_summary(QVBoxLayout* layout, const QString& summary);
    void _build_footer(QVBoxLayout* layout, const QString& confirm_text, const QString& cancel_text,
                       const QString& checkbox_text);
    void connect_signals();
    bool box_state() const;

    bool _ok = false;
    bool _checked = false;
    QCheckBox* auto_var = nullptr; // the check box; absent without checkbox_text
    QPushButton* _confirm_button = nullptr;
    QPushButton* _cancel_button = nullptr;
    QWidget* _initial_focus = nullptr; // the review list
};

} // namespace brenmoor::ui
