/*
 * Asks for confirmation in a window-modal message box that opens without blocking, reports the
 * choice through a callback and deletes itself on closing.
 */
#include "features/card_details/destructive_confirming.h"

#include <QMessageBox>
#include <QPushButton>

namespace tessavane {

void MessageBoxDestructiveConfirming::ask(QWidget* parent, const DestructiveConfirmation& confirmation,
                                          std::function<void(bool confirmed)> answer)
{
    auto* box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("destructiveConfirmation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setText(confirmation.title);
    box->addButton(confirmation.cancelTitle, QMessageBox::RejectRole);
    QPushButton* destructive = box->addButton(confirmation.destructiveTitle, QMessageBox::DestructiveRole);
    // Escape and the close button answer as cancel; `finished` comes once whichever way the box closes.
    QObject::connect(box, &QMessageBox::finished, box, [box, destructive, answer = std::move(answer)](int) {
        // The button decides, not the result code: cancel or any other way of closing leaves a
        // clicked button that is not `destructive`, so the answer is false.
        answer(box->clickedButton() == destructive);
    });
    box->open();
}

} // namespace tessavane
