#include "features/scanner/desktop_scan_add_sheet_presenter.h"

#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_match_confirmation.h"
#include "ui/concurrency/detached.h"

#include <QCoroTask>

namespace tessavane {

DesktopScanAddSheetPresenter::DesktopScanAddSheetPresenter(DesktopScanImportViewModel& model, QWidget& host,
                                                           AddToCollectionViewServices services, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_host(host)
    , m_services(std::move(services))
{
    connect(&model.matchConfirmation(), &DesktopScanMatchConfirmation::showAddChanged, this,
            &DesktopScanAddSheetPresenter::followShowAdd);
    followShowAdd();
}

DesktopScanAddSheetPresenter::~DesktopScanAddSheetPresenter()
{
    if (m_sheet) {
        // The sheet edits the model's add model; it must not outlive the page that presented it.
        disconnect(m_sheet, nullptr, this, nullptr);
        delete m_sheet.data();
    }
}

void DesktopScanAddSheetPresenter::followShowAdd()
{
    const auto& card = m_model.matchConfirmation().showAdd();
    if (!card) {
        dismissItemSheet(m_sheet.data());
        return;
    }
    if (m_sheet) {
        return;
    }
    auto* view = new AddToCollectionView(*card, false, false, m_model.matchConfirmation().pendingScanAttachment(),
                                         m_model.matchConfirmation().pendingCommitMode(),
                                         m_model.matchConfirmation().pendingAddModel(), {}, m_services);
    m_sheet = presentAddToCollectionSheet(m_host.window(), view);
    connect(m_sheet, &QObject::destroyed, this, &DesktopScanAddSheetPresenter::sheetClosed);
}

void DesktopScanAddSheetPresenter::sheetClosed()
{
    // The sheet is being destroyed: the model's change below must not reach it as a dialog.
    m_sheet.clear();
    m_model.matchConfirmation().setShowAdd(std::nullopt);
    // Releases a committed job from the queue, or gives up the commit claim.
    detached(m_model.matchConfirmation().handleAddSheetDismissed(), "follow the dismissed add sheet");
}

} // namespace tessavane
