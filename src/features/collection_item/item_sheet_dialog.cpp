#include "features/collection_item/item_sheet_dialog.h"

#include "ui/theme/tessavane_chrome.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {

ItemSheetDialog::ItemSheetDialog(QWidget* window, const char* objectName, QWidget* content, const ItemSheetFrame& frame)
    : QDialog(window, Qt::Sheet)
{
    setObjectName(QString::fromUtf8(objectName));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(this);
    layout->addWidget(content);
    adoptDefaultButton(content);
    applyTessavaneSheetChrome(this);
    frame.applyTo(*this);
}

void ItemSheetDialog::adoptDefaultButton(QWidget* content)
{
    // A button made default outside any dialog is unknown to this one, which would then give Return to the first
    // button of the form instead.
    for (QPushButton* button : content->findChildren<QPushButton*>()) {
        if (button->isDefault()) {
            button->setDefault(false);
            button->setDefault(true);
            return;
        }
    }
}

void ItemSheetDialog::dismiss()
{
    m_dismissing = true;
    close();
}

void ItemSheetDialog::reject()
{
    if (!m_dismissing && blocksImplicitDismiss()) {
        // Escape is the cancel button's key: it cancels the way that button does, when the button is offered.
        if (m_escapeButton && m_escapeButton->isVisibleTo(this) && m_escapeButton->isEnabled()) {
            m_escapeButton->click();
        }
        return;
    }
    QDialog::reject();
}

void ItemSheetDialog::closeEvent(QCloseEvent* event)
{
    if (!m_dismissing && blocksImplicitDismiss()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void dismissItemSheet(QObject* sheet)
{
    // Looked up through the object's own type information, which names a base class while it is being destroyed.
    if (auto* dialog = qobject_cast<ItemSheetDialog*>(sheet)) {
        dialog->dismiss();
    }
}

} // namespace tessavane
