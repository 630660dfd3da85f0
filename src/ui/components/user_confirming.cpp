#include "ui/components/user_confirming.h"

#include <QMessageBox>
#include <QPushButton>

namespace tessavane {

void MessageBoxUserConfirming::ask(QWidget* page, const UserConfirmation& question,
                                   std::function<void(bool confirmed)> answered)
{
    auto* box = new QMessageBox(page ? page->window() : nullptr);
    box->setObjectName("confirmation");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(question.destructive ? QMessageBox::Warning : QMessageBox::Question);
    box->setText(question.title);
    box->setInformativeText(question.message);
    QPushButton* confirmButton = box->addButton(
        question.confirmTitle, question.destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    QPushButton* cancelButton = box->addButton(question.cancelTitle, QMessageBox::RejectRole);
    box->setDefaultButton(cancelButton);
    box->setEscapeButton(cancelButton);
    // `finished` comes once whichever way the box closes.
    QObject::connect(box, &QMessageBox::finished, box, [box, confirmButton, answered = std::move(answered)] {
        answered(box->clickedButton() == confirmButton);
    });
    box->open();
}

} // namespace tessavane
