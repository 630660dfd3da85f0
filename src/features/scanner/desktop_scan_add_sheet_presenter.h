#pragma once

#include "features/collection_item/add_to_collection_view.h"
#include "features/collection_item/add_to_collection_view_model.h"
#include "features/collection_item/item_sheet_dialog.h"

#include <QObject>
#include <QPointer>

namespace tessavane {

class DesktopScanImportViewModel;
class ItemSheetDialog;

// Presents the add-to-collection sheet a scan confirmation asks for: while the model's `showAdd` holds a card, the
// window-modal sheet over the host's window edits the model's prepared add model; when the sheet goes, `showAdd` is
// cleared and the model hears of the dismissal, which releases a committed job from the queue. Main thread only;
// the model must outlive it.
class DesktopScanAddSheetPresenter : public QObject {
    Q_OBJECT

public:
    DesktopScanAddSheetPresenter(DesktopScanImportViewModel& model, QWidget& host, AddToCollectionViewServices services,
                                 QObject* parent = nullptr);
    ~DesktopScanAddSheetPresenter() override;

    // The open sheet, or null.
    ItemSheetDialog* sheet() const { return qobject_cast<ItemSheetDialog*>(m_sheet.data()); }

private:
    void followShowAdd();
    void sheetClosed();

    DesktopScanImportViewModel& m_model;
    QWidget& m_host;
    AddToCollectionViewServices m_services;
    // Held as an object: a sheet being destroyed is no ItemSheetDialog any more, and its own pointer type would be
    // cast to it.
    QPointer<QObject> m_sheet;
};

} // namespace tessavane
