/*
 * Shows a waiting pairing request and passes the user's answer to the prompt object, which holds
 * the real state. Each notification from the prompt runs refresh, which reads the name, connection
 * and code again and decides whether the view is visible. The two button handlers share one flag
 * with refresh: a press sets it, and a changed invitation name clears it.
 */
#include "features/catalog/catalog_pairing_approval_view.h"

#include "features/catalog/catalog_sync_view_style.h"
#include "features/catalog/peer_pairing_prompt.h"
#include "foundation/localization/l10n.h"
#include "services/catalog_transfer/phone_catalog_sharing_coordinator.h"
#include "ui/localization/localized_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {

// Wraps the coordinator in a prompt and delegates, so both constructors share one setup and the
// rest of the class knows only the prompt.
CatalogPairingApprovalView::CatalogPairingApprovalView(std::shared_ptr<PhoneCatalogSharingCoordinator> coordinator,
                                                       QWidget* parent)
    : CatalogPairingApprovalView(pairingPromptOf(std::move(coordinator)), parent)
{
}

CatalogPairingApprovalView::CatalogPairingApprovalView(std::shared_ptr<PeerPairingPrompt> prompt, QWidget* parent)
    : QWidget(parent)
    , m_prompt(std::move(prompt))
    , m_invitationName(m_prompt->invitationName())
    , m_title(CatalogSyncViewStyle::headline(this))
    , m_message(CatalogSyncViewStyle::body(this))
    , m_code(CatalogSyncViewStyle::body(this))
    , m_allow(new QPushButton(localizedText("remote_camera.allow"), this))
    , m_cancel(new QPushButton(localizedText("remote_camera.cancel"), this))
{
    m_title->setText(localizedText("catalog_sync.pairing_approval_title"));
    m_title->setAccessibleDescription(QStringLiteral("heading"));
    m_title->setObjectName(QStringLiteral("catalog_sync.pairing.title"));
    m_message->setObjectName(QStringLiteral("catalog_sync.pairing.message"));
    m_message->setWordWrap(true);
    CatalogSyncViewStyle::setTextColor(*m_message, false);
    m_code->setObjectName(QStringLiteral("catalog_sync.pairing.code"));
    m_code->setWordWrap(true);
    m_allow->setObjectName(QStringLiteral("catalog_sync.pairing.allow"));
    m_allow->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("catalog_sync.pairing.cancel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    layout->addWidget(m_code);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_allow);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_allow, &QPushButton::clicked, this, &CatalogPairingApprovalView::acceptPairing);
    connect(m_cancel, &QPushButton::clicked, this, &CatalogPairingApprovalView::rejectPairing);
    // An observer removed while the coordinator notifies may still be called once: it finds the view gone.
    m_observer = m_prompt->addObserver([self = QPointer(this)] {
        if (self) {
            self->refresh();
        }
    });
    // The observer reports only later changes, so an invitation that already waits is shown by
    // this call.
    refresh();
}

CatalogPairingApprovalView::~CatalogPairingApprovalView()
{
    m_prompt->removeObserver(m_observer);
}

// Tests presence only: an invitation with an empty name counts as waiting here, although refresh
// keeps the view hidden for it.
bool CatalogPairingApprovalView::invitationWaits() const
{
    return m_prompt->invitationName().has_value();
}

void CatalogPairingApprovalView::refresh()
{
    const auto name = m_prompt->invitationName();
    // A withdrawn invitation counts as a change too: going from "A" to none and back to "A" clears
    // the flag twice, while a repeated notification for "A" leaves a press in progress locked.
    if (name != m_invitationName) {
        // A new request always starts with working buttons.
        m_invitationName = name;
        m_handling = false;
    }
    m_promptShown = name && !name->empty() && !m_prompt->isPeerConnected();
    setVisible(m_promptShown);
    // Leaving here also protects the dereference of the name below; the hidden labels keep their
    // old text until the next showing.
    if (!m_promptShown) {
        return;
    }
    m_message->setText(QString::fromStdString(
        L10n::resolved("remote_camera.approval_message", "%@ wants to connect to Tessavane.", {*name})));
    const auto code = m_prompt->pairingCode();
    m_code->setVisible(code.has_value());
    m_code->setText(code ? QString::fromStdString(L10n::resolved("remote_camera.pairing_code",
                                                                 "Check that the phone shows the code %@.", {*code}))
                         : QString());
}

// The flag is set before the prompt is called, so a second press, or a notification during the
// call, cannot start another answer. Once connected, it stays set. If the invitation still waits
// without a connection, the buttons work again; if it is gone, refresh clears the flag when it
// sees the name change.
void CatalogPairingApprovalView::acceptPairing()
{
    if (m_handling) {
        return;
    }
    m_handling = true;
    m_prompt->accept();
    if (m_prompt->isPeerConnected()) {
        return;
    }
    if (invitationWaits()) {
        m_handling = false;
    }
}

// Shares the flag with acceptPairing, so a cancel during a running accept is ignored, and the
// reverse.
void CatalogPairingApprovalView::rejectPairing()
{
    if (m_handling) {
        return;
    }
    m_handling = true;
    m_prompt->reject();
    if (invitationWaits()) {
        m_handling = false;
    }
}

} // namespace tessavane
