/*
 * Asks before artwork is downloaded and ties that question to the prefetch view model. The sheet
 * shows a summary and calls one function per button, without closing itself. The presenter follows
 * the model's change signal and opens or closes a single sheet to match. A button therefore
 * changes the model first, and the signal that follows closes the sheet.
 */
#include "features/catalog/offline_artwork_download_confirmation_sheet.h"

#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "features/catalog/offline_artwork_text_lines.h"
#include "foundation/localization/localized_format.h"
#include "foundation/text/byte_count_format.h"
#include "ui/buttons/tz_buttons.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_chrome.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessavane {

OfflineArtworkDownloadConfirmationSheet::OfflineArtworkDownloadConfirmationSheet(
    const ArtworkPrefetchScopeSummary& summary, std::function<void()> onCancel, std::function<void()> onConfirm,
    QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("offlineArtwork.confirmation"));
    setWindowTitle(localizedText("offline_artwork.download_title"));
    setMinimumSize(420, 280);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);
    auto* heading = new QLabel(localizedText("offline_artwork.download_title"), this);
    heading->setFont(TessavaneTypography::title2());
    layout->addWidget(heading);
    auto* scope = OfflineArtworkLines::text(QString::fromStdString(summary.title), TessavaneTypography::headline(),
                                            nullptr, this);
    scope->setObjectName(QStringLiteral("offlineArtwork.confirmation.scope"));
    layout->addWidget(scope);
    // The count covers only the artwork still missing, not the whole scope.
    layout->addWidget(
        OfflineArtworkLines::labeledRow(localizedText("offline_artwork.card_images"),
                                        QString::fromStdString(formatLocalizedInteger(summary.missingArtwork)), this,
                                        "offlineArtwork.confirmation.cardImages"));
    layout->addWidget(OfflineArtworkLines::labeledRow(localizedText("offline_artwork.estimated_storage"),
                                                      storageText(summary.estimatedBytes), this,
                                                      "offlineArtwork.confirmation.storage"));
    layout->addWidget(OfflineArtworkLines::text(localizedText("offline_artwork.confirmation_detail"),
                                                OfflineArtworkLines::footnote(), &TessavaneColor::textSecondary, this));
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new TzSecondaryButton(localizedText("offline_artwork.cancel"), std::nullopt, this);
    cancel->setObjectName(QStringLiteral("offlineArtwork.confirmation.cancel"));
    auto* download =
        new TzPrimaryButton(localizedText("offline_artwork.download"), std::nullopt, false, std::nullopt, this);
    download->setObjectName(QStringLiteral("offlineArtwork.confirmation.download"));
    // Makes Enter confirm the download.
    download->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(download);
    layout->addLayout(buttons);
    // Either function may be empty, in which case its button does nothing. The lambdas keep their
    // own copies, as the constructor's arguments are gone by the time of a click.
    connect(cancel, &QPushButton::clicked, this, [onCancel] {
        if (onCancel) {
            onCancel();
        }
    });
    connect(download, &QPushButton::clicked, this, [onConfirm] {
        if (onConfirm) {
            onConfirm();
        }
    });
    applyTessavaneSheetChrome(this);
}

QString OfflineArtworkDownloadConfirmationSheet::storageText(std::int64_t bytes)
{
    return QString::fromStdString(ByteCountFormat::file(bytes));
}

// The host is the parent and so owns the presenter. Model, host and sheet are held by guarded
// pointers because each can be destroyed on its own.
OfflineArtworkConfirmationPresenter::OfflineArtworkConfirmationPresenter(OfflineArtworkPrefetchViewModel* model,
                                                                         QWidget* host)
    : QObject(host)
    , m_model(model)
    , m_host(host)
{
    connect(model, &OfflineArtworkPrefetchViewModel::changed, this, &OfflineArtworkConfirmationPresenter::follow);
    // The model may already be asking when the presenter is built, and the signal alone would miss
    // that.
    follow();
}

void OfflineArtworkConfirmationPresenter::follow()
{
    if (!m_model) {
        return;
    }
    // Both parts are needed, since the summary is dereferenced below. If the request comes before
    // the summary, the change signal for the summary brings control back here and the sheet opens
    // then.
    const bool wanted = m_model->showConfirmation() && m_model->summary();
    if (!wanted) {
        if (m_sheet) {
            // Closing emits finished, which clears the request. After a button press it is already
            // cleared, so the model emits nothing more; if the summary vanished instead, this is
            // what withdraws the request.
            m_sheet->close();
        }
        return;
    }
    // The model also signals changes of progress and job, and without this test each of them would
    // open another sheet. An open sheet keeps the summary it was opened with.
    if (m_sheet || !m_host) {
        return;
    }
    // The sheet belongs to the host's window and can outlive this presenter, so its callbacks
    // capture a guarded model pointer and not the presenter.
    const QPointer<OfflineArtworkPrefetchViewModel> model = m_model;
    m_sheet = new OfflineArtworkDownloadConfirmationSheet(
        *m_model->summary(),
        [model] {
            if (model) {
                model->setShowConfirmation(false);
            }
        },
        [model] {
            if (model) {
                model->startDownload();
            }
        },
        m_host->window());
    // Qt deletes the closed sheet later, from the event loop, so it can be closed from within its
    // own button's click. The guarded pointer then becomes null and makes room for the next sheet.
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->setWindowModality(Qt::WindowModal);
    // Closing the sheet any other way is a cancel.
    connect(m_sheet, &QDialog::finished, this, [model] {
        if (model) {
            model->setShowConfirmation(false);
        }
    });
    // Unlike exec, open returns at once, so the model's signal handler is not held up by the
    // question.
    m_sheet->open();
}

} // namespace tessavane
