/*
 * Ties one dialog to the model's `showCreateCard` flag in both directions: raising the flag opens
 * the dialog with a form for the draft, lowering it closes the dialog, and a dialog destroyed in
 * any other way lowers the flag and drops the draft. The dialog's `destroyed` signal is the single
 * point where closing is noticed.
 */
#include "features/scanner/desktop_scan_create_card_sheet_presenter.h"

#include "features/scanner/create_user_card_view.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_user_card_creation.h"
#include "ui/theme/tessavane_chrome.h"

#include <QDialog>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// Both parameters are taken by value so that they live in the coroutine's frame until the save
// ends. A model that is already gone counts as a failed save.
QCoro::Task<bool> saveScanCreatedCard(QPointer<DesktopScanImportViewModel> model, UserCreatedCardDraft draft)
{
    if (!model) {
        co_return false;
    }
    co_return co_await model->userCardCreation().saveUserCreatedCard(std::move(draft));
}

// The picture beside the form: the review picture, else the selected scan's preview, else nothing.
std::vector<std::uint8_t> scanCreatedCardImage(const DesktopScanImportViewModel& model)
{
    if (const auto& display = model.review().reviewDisplayJPEG(); display && !display->empty()) {
        return *display;
    }
    if (const auto* job = model.review().selected()) {
        return job->previewJPEG;
    }
    return {};
}

} // namespace

DesktopScanCreateCardSheetPresenter::DesktopScanCreateCardSheetPresenter(DesktopScanImportViewModel& model,
                                                                         QWidget& host, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_host(host)
{
    connect(&model.userCardCreation(), &DesktopScanUserCardCreation::showCreateCardChanged, this,
            &DesktopScanCreateCardSheetPresenter::followShowCreateCard);
    // The flag may already be set when the presenter is created, and no change signal would follow
    // for it.
    followShowCreateCard();
}

DesktopScanCreateCardSheetPresenter::~DesktopScanCreateCardSheetPresenter()
{
    if (m_sheet) {
        // Disconnecting first keeps `destroyed` from calling `sheetClosed` on a presenter that is
        // itself being torn down; the model's flag and draft are left as they are.
        disconnect(m_sheet, nullptr, this, nullptr);
        delete m_sheet.data();
    }
}

void DesktopScanCreateCardSheetPresenter::followShowCreateCard()
{
    if (!m_model.userCardCreation().showCreateCard()) {
        if (m_sheet) {
            m_sheet->close();
        }
        return;
    }
    // A repeated signal while the sheet is open neither opens a second one nor replaces the draft
    // being edited.
    if (m_sheet) {
        return;
    }
    auto* sheet = new QDialog(m_host.window(), Qt::Sheet);
    sheet->setObjectName("scanImport.createCardSheet");
    // Without this, closing would only hide the dialog, `destroyed` would not fire and the model's
    // flag would stay set. The deletion is deferred, so a form that asks for dismissal inside
    // `save()` can still finish that method.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setMinimumSize(minimumWidth, minimumHeight);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* content = makeContent();
    // `makeContent` returns a widget without a parent; from here on the sheet owns it.
    content->setParent(sheet);
    layout->addWidget(content);
    if (auto* form = qobject_cast<CreateUserCardView*>(content)) {
        connect(form, &CreateUserCardView::dismissRequested, sheet, &QDialog::close);
    }
    applyTessavaneSheetChrome(sheet);
    m_sheet = sheet;
    connect(sheet, &QObject::destroyed, this, &DesktopScanCreateCardSheetPresenter::sheetClosed);
    sheet->show();
}

QWidget* DesktopScanCreateCardSheetPresenter::makeContent()
{
    const auto& draft = m_model.userCardCreation().createCardDraft();
    if (!draft) {
        // Without a draft the sheet has nothing to edit.
        return new QWidget;
    }
    const QPointer<DesktopScanImportViewModel> model(&m_model);
    // The form edits its own copy of the draft. The callback holds a guarded pointer instead of
    // the presenter, and it is no coroutine itself, so a running save needs nothing from the
    // closure.
    return new CreateUserCardView(*draft, scanCreatedCardImage(m_model),
                                  [model](UserCreatedCardDraft edited) { return saveScanCreatedCard(model, edited); });
}

void DesktopScanCreateCardSheetPresenter::sheetClosed()
{
    // The sheet is being destroyed: the model's change below must not reach it as a dialog.
    m_sheet.clear();
    m_model.userCardCreation().setShowCreateCard(false);
    m_model.userCardCreation().setCreateCardDraft(std::nullopt);
}

} // namespace tessavane
