/*
 * Keeps two window-wide shortcuts switched on or off as the focus moves, and runs the caller's
 * action when one fires and no condition forbids it. fire() checks again at the key press, because
 * the caller's conditions are plain functions that give no signal when they change.
 */
#include "features/scanner/scan_confirm_default_action_shortcut_host.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QWidget>

namespace tessavane {
namespace {

bool scanConfirmIsTextEntry(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

} // namespace

ScanConfirmDefaultActionShortcutHost::ScanConfirmDefaultActionShortcutHost(QWidget* host, Inputs inputs)
    : QObject(host)
    , m_inputs(std::move(inputs))
{
    setObjectName("scan.confirm.shortcut");
    // Qt treats Return and the keypad's Enter as different keys, so each needs a shortcut.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, host);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &ScanConfirmDefaultActionShortcutHost::fire);
        m_shortcuts.push_back(shortcut);
    }
    connect(qApp, &QApplication::focusChanged, this, &ScanConfirmDefaultActionShortcutHost::followFocus);
    // focusChanged tells only of later moves, and a text field may already have the focus.
    followFocus();
}

bool ScanConfirmDefaultActionShortcutHost::textEntryFocused()
{
    const QWidget* focus = QApplication::focusWidget();
    // The focus widget may pass its focus to a text field by proxy. Without a proxy the cast gets
    // null and yields false.
    return focus && (scanConfirmIsTextEntry(focus) || scanConfirmIsTextEntry(focus->focusProxy()));
}

void ScanConfirmDefaultActionShortcutHost::followFocus()
{
    // A text field keeps its own Return: an enabled shortcut would take the key from it.
    const bool free = !textEntryFocused();
    for (QShortcut* shortcut : m_shortcuts) {
        shortcut->setEnabled(free);
    }
}

void ScanConfirmDefaultActionShortcutHost::fire()
{
    // A condition that was not supplied does not block the action.
    if (m_inputs.searchFocused && m_inputs.searchFocused()) {
        return;
    }
    if (textEntryFocused()) {
        return;
    }
    if (m_inputs.actionsDisabled && m_inputs.actionsDisabled()) {
        return;
    }
    if (m_inputs.action) {
        m_inputs.action();
    }
}

} // namespace tessavane
