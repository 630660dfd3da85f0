/*
 * Shows the prompt for a catalog waiting in PhoneCatalogSharingCoordinator and passes the answer
 * back. The view keeps no decision of its own: a button only calls the coordinator, and the prompt
 * changes when the coordinator notifies its observers and refresh reads pendingInstall again. The
 * same refresh runs once at the end of the constructor, so a catalog that was already waiting is
 * shown at once.
 */
#include "features/catalog/catalog_install_confirmation_view.h"

#include "features/catalog/catalog_sync_view_style.h"
#include "foundation/localization/l10n.h"
#include "models/catalog_transfer/catalog_transfer_presentation.h"
#include "services/catalog_transfer/phone_catalog_sharing_coordinator.h"
#include "ui/localization/localized_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace tessavane {

CatalogInstallConfirmationView::CatalogInstallConfirmationView(
    std::shared_ptr<PhoneCatalogSharingCoordinator> coordinator, QWidget* parent)
    : QWidget(parent)
    , m_coordinator(std::move(coordinator))
    , m_message(CatalogSyncViewStyle::body(this))
    , m_confirm(new QPushButton(localizedText("catalog_sync.confirm_install"), this))
    , m_decline(new QPushButton(localizedText("catalog_sync.decline_install"), this))
{
    setObjectName(QStringLiteral("catalog_sync.install"));
    auto* title = CatalogSyncViewStyle::headline(this);
    title->setText(localizedText("catalog_sync.confirm_install_title"));
    title->setAccessibleDescription(QStringLiteral("heading"));
    m_message->setObjectName(QStringLiteral("catalog_sync.install.message"));
    m_message->setWordWrap(true);
    m_confirm->setObjectName(QStringLiteral("catalog_sync.install.confirm"));
    m_decline->setObjectName(QStringLiteral("catalog_sync.install.decline"));
    // Replacing the catalog is never the default answer.
    m_decline->setDefault(true);
    auto* layout = CatalogSyncViewStyle::stack(12);
    setLayout(layout);
    layout->addWidget(title);
    layout->addWidget(m_message);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_decline);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The click handlers hold the coordinator weakly, so the connections add no owner beyond
    // m_coordinator.
    std::weak_ptr<PhoneCatalogSharingCoordinator> weak = m_coordinator;
    connect(m_confirm, &QPushButton::clicked, this, [weak] {
        if (const auto coordinator = weak.lock()) {
            coordinator->confirmIncomingCatalog();
        }
    });
    connect(m_decline, &QPushButton::clicked, this, [weak] {
        if (const auto coordinator = weak.lock()) {
            coordinator->declineIncomingCatalog();
        }
    });
    // An observer removed while the coordinator notifies may still be called once: it finds the view gone.
    m_observer = m_coordinator->addObserver([self = QPointer(this)] {
        if (self) {
            self->refresh();
        }
    });
    // Needed because the observer reports only later changes; it also hides the view at the start
    // when nothing is pending.
    refresh();
}

// The coordinator is shared and can outlive this view, so the registration is withdrawn by the
// handle that addObserver returned.
CatalogInstallConfirmationView::~CatalogInstallConfirmationView()
{
    m_coordinator->removeObserver(m_observer);
}

void CatalogInstallConfirmationView::refresh()
{
    const auto& pending = m_coordinator->pendingInstall();
    m_shown = pending.has_value();
    // An explicit hide also keeps the prompt hidden when its parent is shown later.
    setVisible(m_shown);
    // With nothing pending the old message stays in the hidden label; it is written anew before
    // the prompt is seen again.
    if (!pending) {
        return;
    }
    const auto phone = CatalogTransferPresentation::displayName(pending->phoneName);
    // The arguments fill the placeholders in order: a phone shown as "Anna", version "12" and 340
    // cards read "Anna sent its catalog, version 12 with 340 cards." A translation has to keep
    // matching placeholders for them.
    m_message->setText(QString::fromStdString(
        L10n::resolved("catalog_sync.confirm_install_message",
                       "%@ sent its catalog, version %@ with %lld cards. Installing it replaces this computer’s "
                       "catalog; your collection is kept.",
                       {phone, pending->catalogVersion, pending->cardCount})));
}

} // namespace tessavane
