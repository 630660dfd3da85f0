#pragma once

#include "features/collection_item/item_sheet_frame.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QAbstractButton;

namespace tessavane {

// The window-modal sheet that holds the add or edit view of an owned copy. It closes for good when its content asks
// (`dismiss`); Escape and the window's close button are implicit dismissals, refused while `blocksImplicitDismiss`
// answers true (Escape then presses the escape button, if one is offered). Return presses the content's default button.
// Deleted once closed.
class ItemSheetDialog : public QDialog {
    Q_OBJECT

public:
    ItemSheetDialog(QWidget* window, const char* objectName, QWidget* content, const ItemSheetFrame& frame);

    void setBlocksImplicitDismiss(std::function<bool()> blocks) { m_blocksImplicitDismiss = std::move(blocks); }
    // The content's own cancel button, which Escape presses while implicit dismissal is blocked.
    void setEscapeButton(QAbstractButton* button) { m_escapeButton = button; }
    bool blocksImplicitDismiss() const { return m_blocksImplicitDismiss && m_blocksImplicitDismiss(); }
    void dismiss();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void adoptDefaultButton(QWidget* content);

    std::function<bool()> m_blocksImplicitDismiss;
    QPointer<QAbstractButton> m_escapeButton;
    bool m_dismissing = false;
};

// Dismisses `sheet` when it is an ItemSheetDialog still whole; nothing for null or for a sheet being destroyed (its
// content's teardown may ask), which is no ItemSheetDialog any more by then.
void dismissItemSheet(QObject* sheet);

} // namespace tessavane
