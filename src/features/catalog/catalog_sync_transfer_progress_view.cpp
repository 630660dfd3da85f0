/*
 * Mirrors the coordinator's current transfer and passes on a request to cancel it. The constructor
 * registers an observer and the destructor removes it; in between, each notification runs refresh,
 * which asks the coordinator for everything it shows. The view hides itself when there is no block
 * to show. Cancelling changes no widget directly.
 */
#include "features/catalog/catalog_sync_transfer_progress_view.h"

#include "features/catalog/catalog_sync_view_style.h"
#include "models/catalog_transfer/catalog_transfer_presentation.h"
#include "services/catalog_transfer/phone_catalog_sharing_coordinator.h"
#include "ui/localization/localized_text.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {

CatalogSyncTransferProgressView::CatalogSyncTransferProgressView(
    std::shared_ptr<PhoneCatalogSharingCoordinator> coordinator, QWidget* parent)
    : QWidget(parent)
    , m_coordinator(std::move(coordinator))
    , m_title(CatalogSyncViewStyle::caption(this))
    , m_bytes(CatalogSyncViewStyle::digits(this))
    , m_percent(CatalogSyncViewStyle::digits(this))
    , m_bar(new QProgressBar(this))
    , m_cancel(new QPushButton(localizedText("settings.cancel"), this))
{
    m_title->setObjectName(QStringLiteral("catalog_sync.progress.title"));
    m_bytes->setObjectName(QStringLiteral("catalog_sync.progress.bytes"));
    m_percent->setObjectName(QStringLiteral("catalog_sync.progress.percent"));
    m_bar->setObjectName(QStringLiteral("catalog_sync.progress.bar"));
    m_bar->setTextVisible(false);
    CatalogSyncViewStyle::tintAccent(*m_bar);
    m_cancel->setObjectName(QStringLiteral("catalog_sync.progress.cancel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (auto* widget : std::initializer_list<QWidget*>{m_title, m_bytes, m_percent, m_bar}) {
        layout->addWidget(widget);
    }
    layout->addWidget(m_cancel, 0, Qt::AlignLeft);
    connect(m_cancel, &QPushButton::clicked, this, &CatalogSyncTransferProgressView::cancel);
    // An observer removed while the coordinator notifies may still be called once: it finds the view gone.
    m_observer = m_coordinator->addObserver([self = QPointer(this)] {
        if (self) {
            self->refresh();
        }
    });
    // Draws the present state without waiting for a notification, as a transfer may be running
    // already when the view is built.
    refresh();
}

CatalogSyncTransferProgressView::~CatalogSyncTransferProgressView()
{
    // The coordinator is shared and may outlive the view, so the registration has to be taken back
    // here. The member pointer keeps the coordinator alive until this call is done.
    m_coordinator->removeObserver(m_observer);
}

void CatalogSyncTransferProgressView::refresh()
{
    using CatalogTransferPresentation::Indicator;
    const auto block =
        CatalogTransferPresentation::progressBlock(m_coordinator->shownProgress(), m_coordinator->peerName());
    m_blockShown = block.has_value();
    setVisible(m_blockShown);
    // The widgets keep their former texts while the view is hidden; they are written again before
    // the next block is shown.
    if (!block) {
        return;
    }
    m_title->setText(QString::fromStdString(block->title));
    // The indicator picks one of three looks: determinate shows bytes, percentage and a filled
    // bar, none shows no bar, and anything else shows a busy bar without figures.
    const bool determinate = block->indicator == Indicator::determinate;
    m_bytes->setVisible(determinate);
    m_percent->setVisible(determinate);
    m_bytes->setText(QString::fromStdString(block->bytesLine));
    m_percent->setText(QString::fromStdString(block->percentLine));
    m_bar->setVisible(block->indicator != Indicator::none);
    if (determinate) {
        m_bar->setRange(0, 1000);
        // The fraction becomes thousandths, so 0.5 gives 500. It is not clamped here and has to
        // arrive within 0 to 1, as QProgressBar ignores values outside its range.
        m_bar->setValue(static_cast<int>(block->barFraction * 1000));
    } else {
        m_bar->setRange(0, 0);
    }
    m_cancel->setVisible(m_coordinator->canCancelTransfer());
    // Read by assistive technology as one element.
    setAccessibleName(
        QStringList{m_title->text(), m_bytes->text(), m_percent->text()}.join(QLatin1Char(' ')).trimmed());
}

void CatalogSyncTransferProgressView::cancel()
{
    // Runs to its end even when the view goes; the coordinator records the cancellation.
    m_coordinator->cancelTransfer();
}

} // namespace tessavane
