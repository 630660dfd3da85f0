/*
 * Shows a modal message box and turns the button that closed it into a yes or no.
 */
#include "desktop/desktop_restore_confirmation.h"

#include "ui/localization/localized_text.h"

#include <QMessageBox>
#include <QPushButton>

namespace tessavane {

MessageBoxDesktopRestoreConfirmation::MessageBoxDesktopRestoreConfirmation(QWidget* parent)
    : m_parent(parent)
{
}

bool MessageBoxDesktopRestoreConfirmation::confirmRestore()
{
    QMessageBox alert(m_parent);
    alert.setIcon(QMessageBox::Warning);
    alert.setText(localizedText("intelligence.restore_confirm_title"));
    alert.setInformativeText(localizedText("intelligence.restore_confirm_message"));
    auto* restore = alert.addButton(localizedText("intelligence.restore_backup"), QMessageBox::AcceptRole);
    auto* cancel = alert.addButton(localizedText("settings.cancel"), QMessageBox::RejectRole);
    alert.setDefaultButton(restore);
    alert.setEscapeButton(cancel);
    alert.exec();
    // The box uses its own buttons, so the answer is found by comparing the clicked button and not
    // from the result of `exec()`. Escape counts as a click on Cancel and gives false.
    return alert.clickedButton() == restore;
}

} // namespace tessavane
