/*
 * Puts a page's question in a message box over its window and hands the result to a callback. Both
 * kinds of question wire the callback first and then open the box without blocking, so the caller
 * carries on before the user has answered. The result comes from comparing the clicked button with
 * the buttons added here.
 */
#include "ui/components/user_confirming.h"

#include <QMessageBox>
#include <QPushButton>

namespace tessavane {

void UserConfirming::choose(QWidget*, const UserChoice&, std::function<void(std::optional<std::size_t>)> answered)
{
    // A subclass that implements only `ask` still answers its caller, as if the user had
    // cancelled.
    answered(std::nullopt);
}

void MessageBoxUserConfirming::ask(QWidget* page, const UserConfirmation& question,
                                   std::function<void(bool confirmed)> answered)
{
    auto* box = new QMessageBox(page ? page->window() : nullptr);
    box->setObjectName("confirmation");
    // Nothing here keeps the box after `open` returns, so it deletes itself on closing.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(question.destructive ? QMessageBox::Warning : QMessageBox::Question);
    box->setText(question.title);
    box->setInformativeText(question.message);
    QPushButton* confirmButton = box->addButton(
        question.confirmTitle, question.destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    QPushButton* cancelButton = box->addButton(question.cancelTitle, QMessageBox::RejectRole);
    // Enter lands on cancelling, so a stray key press does not confirm a destructive step.
    box->setDefaultButton(cancelButton);
    box->setEscapeButton(cancelButton);
    // `finished` comes once whichever way the box closes.
    QObject::connect(box, &QMessageBox::finished, box, [box, confirmButton, answered = std::move(answered)] {
        answered(box->clickedButton() == confirmButton);
    });
    box->open();
}

void MessageBoxUserConfirming::choose(QWidget* page, const UserChoice& question,
                                      std::function<void(std::optional<std::size_t> option)> answered)
{
    auto* box = new QMessageBox(page ? page->window() : nullptr);
    box->setObjectName("choice");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Question);
    box->setText(question.title);
    box->setInformativeText(question.message);
    std::vector<QPushButton*> optionButtons;
    for (const auto& option : question.options) {
        // Added in the order of `question.options`, so a button's position here is the option's
        // index, wherever the platform's layout places it.
        optionButtons.push_back(
            box->addButton(option.title, option.destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole));
    }
    QPushButton* cancelButton = box->addButton(question.cancelTitle, QMessageBox::RejectRole);
    box->setDefaultButton(cancelButton);
    box->setEscapeButton(cancelButton);
    QObject::connect(box, &QMessageBox::finished, box, [box, optionButtons, answered = std::move(answered)] {
        // Stays empty when cancel was clicked, as that button is not in the list; a click on the
        // second option gives 1.
        std::optional<std::size_t> chosen;
        for (std::size_t index = 0; index < optionButtons.size(); ++index) {
            if (box->clickedButton() == optionButtons[index]) {
                chosen = index;
            }
        }
        answered(chosen);
    });
    box->open();
}

} // namespace tessavane
