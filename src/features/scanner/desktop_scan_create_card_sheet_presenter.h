#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

class QWidget;

namespace tessavane {

class DesktopScanImportViewModel;

// Presents the create-card sheet the scan import model asks for: while its `showCreateCard` is set, a window-modal
// sheet over the host's window holds the form for the model's draft, beside the scan's picture, saving through the
// model (the form closes itself only when the card was stored). Closing the sheet by any means clears the flag and
// the draft. Main thread only; the model must outlive it.
class DesktopScanCreateCardSheetPresenter : public QObject {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 520;
    static constexpr int minimumHeight = 560;

    DesktopScanCreateCardSheetPresenter(DesktopScanImportViewModel& model, QWidget& host, QObject* parent = nullptr);
    ~DesktopScanCreateCardSheetPresenter() override;

    // The open sheet, or null.
    QDialog* sheet() const { return m_sheet; }

private:
    void followShowCreateCard();
    QWidget* makeContent();
    void sheetClosed();

    DesktopScanImportViewModel& m_model;
    QWidget& m_host;
    QPointer<QDialog> m_sheet;
};

} // namespace tessavane
