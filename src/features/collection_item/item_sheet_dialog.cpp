#include "features/collection_item/item_sheet_dialog.h"

#include "ui/theme/tessavane_chrome.h"

#include <QCloseEvent>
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
    applyTessavaneSheetChrome(this);
    frame.applyTo(*this);
}

void ItemSheetDialog::dismiss()
{
    m_dismissing = true;
    close();
}

void ItemSheetDialog::reject()
{
    if (!m_dismissing && blocksImplicitDismiss()) {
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

} // namespace tessavane
