/*
 * Shows the search for phones and lets the user pick or cancel, mirroring the chooser's state
 * without keeping any of its own beyond the last content drawn. Each change the chooser reports
 * leads to refresh, which has PhoneChooserContent::of turn the state into texts and a phone list,
 * then updates the labels. Clicks only call the chooser; their effect comes back through the
 * observer.
 */
#include "features/catalog/phone_chooser_view.h"

#include "features/catalog/catalog_sync_view_style.h"
#include "features/catalog/peer_link_chooser.h"
#include "foundation/localization/l10n.h"
#include "models/peer_link/peer_link_names.h"
#include "ui/localization/localized_text.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// The short key is part of the label, so phones with the same name, or with none, can be told
// apart.
std::string phoneLabel(const PeerLinkDiscoveredPeer& phone)
{
    const auto key = PeerLinkNames::shortFingerprint(phone.id.rawValue);
    const auto name = phone.displayName.empty() ? L10n::text("catalog_sync.unnamed_phone") : phone.displayName;
    return L10n::resolved("catalog_sync.phone_with_key", "%@ (key %@)", {name, key});
}

} // namespace

PhoneChooserContent PhoneChooserContent::of(bool searching, bool connected,
                                            const std::vector<PeerLinkDiscoveredPeer>& found,
                                            const std::optional<PeerLinkDiscoveredPeer>& invited)
{
    PhoneChooserContent content;
    // An invited phone keeps the view up even after the search has stopped, while a connection
    // hides it whatever else is true.
    content.shown = (searching || invited) && !connected;
    if (!content.shown) {
        return content;
    }
    // The phone list stays empty here, so refresh takes the buttons away and no second phone can
    // be picked while one is being connected.
    if (invited) {
        content.title = L10n::resolved("catalog_sync.connecting_to", "Connecting to %@…", {phoneLabel(*invited)});
        content.detail = L10n::text("catalog_sync.connecting_detail");
        return content;
    }
    content.title = L10n::text("catalog_sync.searching_for_iphone");
    content.detail = L10n::text(found.empty() ? "catalog_sync.keep_iphone_open" : "catalog_sync.pick_phone");
    for (const auto& phone : found) {
        content.phones.push_back({phone.id, phoneLabel(phone)});
    }
    return content;
}

PhoneChooserView::PhoneChooserView(std::shared_ptr<PeerLinkChooser> chooser, QWidget* parent)
    : QWidget(parent)
    , m_chooser(std::move(chooser))
    , m_title(CatalogSyncViewStyle::body(this))
    , m_detail(CatalogSyncViewStyle::caption(this))
    , m_phones(CatalogSyncViewStyle::stack(6))
    , m_cancel(new QPushButton(localizedText("remote_camera.cancel"), this))
{
    setObjectName(QStringLiteral("catalog_sync.chooser"));
    m_title->setObjectName(QStringLiteral("catalog_sync.chooser.title"));
    m_title->setWordWrap(true);
    m_detail->setObjectName(QStringLiteral("catalog_sync.chooser.detail"));
    m_cancel->setObjectName(QStringLiteral("catalog_sync.chooser.cancel"));
    auto* layout = CatalogSyncViewStyle::stack(8);
    setLayout(layout);
    layout->addWidget(m_title);
    layout->addWidget(m_detail);
    layout->addLayout(m_phones);
    layout->addWidget(m_cancel, 0, Qt::AlignLeft);
    // The connection does not keep the chooser alive. Locking it for the click does, for the
    // length of the call, even if that call leads to the view being destroyed.
    std::weak_ptr<PeerLinkChooser> weak = m_chooser;
    connect(m_cancel, &QPushButton::clicked, this, [weak] {
        if (const auto chooser = weak.lock()) {
            chooser->cancel();
        }
    });
    // An observer removed while the coordinator notifies may still be called once: it finds the view gone.
    m_observer = m_chooser->addObserver([self = QPointer(this)] {
        if (self) {
            self->refresh();
        }
    });
    // The observer hears only of changes, so the state at construction has to be read once by
    // hand.
    refresh();
}

PhoneChooserView::~PhoneChooserView()
{
    // The view shares ownership of the chooser, so it still exists here to take the token back.
    m_chooser->removeObserver(m_observer);
}

void PhoneChooserView::refresh()
{
    auto content = PhoneChooserContent::of(m_chooser->isSearching(), m_chooser->isPeerConnected(),
                                           m_chooser->discoveredPeers(), m_chooser->invitedPeer());
    // Compared before the move below overwrites the old list. Rebuilding only on a difference
    // leaves the buttons, and a press in progress, alone when just the texts change.
    const bool phonesChanged = content.phones != m_content.phones;
    m_content = std::move(content);
    setVisible(m_content.shown);
    m_title->setText(QString::fromStdString(m_content.title));
    m_detail->setVisible(m_content.detail.has_value());
    m_detail->setText(m_content.detail ? QString::fromStdString(*m_content.detail) : QString());
    if (phonesChanged) {
        rebuildPhones();
    }
}

void PhoneChooserView::rebuildPhones()
{
    // Taking index 0 moves the rest down, so the loop ends when takeAt returns null. The item
    // belongs to the caller once taken, and deleting it does not delete its widget.
    while (auto* item = m_phones->takeAt(0)) {
        // The button pressed may be the one going: it goes once its press is handled.
        if (auto* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    std::weak_ptr<PeerLinkChooser> weak = m_chooser;
    for (const auto& phone : m_content.phones) {
        auto* button = new QPushButton(QString::fromStdString(phone.label), this);
        button->setObjectName(QStringLiteral("catalog_sync.chooser.phone.") +
                              QString::fromStdString(phone.id.rawValue));
        // The id is copied because inviting can bring a refresh that replaces the list this loop
        // reads from.
        connect(button, &QPushButton::clicked, this, [weak, id = phone.id] {
            if (const auto chooser = weak.lock()) {
                chooser->invite(id);
            }
        });
        m_phones->addWidget(button, 0, Qt::AlignLeft);
    }
}

} // namespace tessavane
