/*
 * Lays out the phone sync card once and then keeps it current by polling the coordinator on every
 * notification. The constructor builds the rows from top to bottom, leaving out the ones its
 * options switch off, registers an observer and calls refresh, which rewrites labels, visibility
 * and enabled states from what the coordinator holds at that moment. Widgets are never rebuilt, so
 * optional ones are tested for null before use. Progress, pairing approval and install
 * confirmation are separate child views given the same coordinator.
 */
#include "features/catalog/catalog_local_sync_card.h"

#include "features/catalog/catalog_install_confirmation_view.h"
#include "features/catalog/catalog_pairing_approval_view.h"
#include "features/catalog/catalog_sync_transfer_progress_view.h"
#include "features/catalog/catalog_sync_view_style.h"
#include "features/catalog/catalog_transfer_diagnostics_view.h"
#include "features/catalog/peer_link_chooser.h"
#include "features/catalog/phone_chooser_view.h"
#include "foundation/localization/l10n.h"
#include "foundation/text/byte_count_format.h"
#include "foundation/time/date_display_format.h"
#include "models/catalog_transfer/catalog_transfer_presentation.h"
#include "services/catalog_transfer/phone_catalog_sharing_coordinator.h"
#include "ui/localization/localized_text.h"
#include "ui/settings/tz_desktop_settings_components.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

namespace tessavane {
namespace {

using CatalogSyncViewStyle::stack;

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

} // namespace

// The order of the build calls is the order on screen. Everything refresh writes to without a null
// test has to exist before the call at the end.
CatalogLocalSyncCard::CatalogLocalSyncCard(std::shared_ptr<PhoneCatalogSharingCoordinator> coordinator, Options options,
                                           QWidget* parent)
    : QWidget(parent)
    , m_coordinator(std::move(coordinator))
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("catalog_sync.card"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // With surface chrome the rows sit in a layout on m_surface, inset by 12 on each side; without
    // it the same layout nests directly in the card's own. Rows are created with the card as
    // parent, and adding them to the layout moves them to the widget that holds it.
    QWidget* holder = this;
    if (m_options.usesSurfaceChrome) {
        m_surface = new TessavaneSurface(&TessavaneColor::surface, 12, false, this);
        outer->addWidget(m_surface);
        holder = m_surface;
    }
    auto* layout = stack(12);
    if (m_options.usesSurfaceChrome) {
        layout->setContentsMargins(12, 12, 12, 12);
    }
    if (holder == this) {
        outer->addLayout(layout);
    } else {
        holder->setLayout(layout);
    }

    auto* title = CatalogSyncViewStyle::headline(this);
    title->setText(localizedText("catalog_sync.title"));
    layout->addWidget(title);
    auto* detail = CatalogSyncViewStyle::caption(this);
    detail->setText(localizedText("catalog_sync.iphone_catalog_detail"));
    layout->addWidget(detail);
    if (m_options.showsSharing) {
        buildSharing(*layout);
    }
    buildPeerBlock(*layout);
    m_localCounts = buildCounts(*layout, "catalog_sync.mac_catalog", "local");
    m_phoneCounts = buildCounts(*layout, "catalog_sync.iphone_catalog", "phone");
    m_status = labeled(*layout, "catalog_sync.status_title", "catalogSync.status");
    m_snapshot = CatalogSyncViewStyle::caption(this);
    m_snapshot->setObjectName(QStringLiteral("catalogSync.snapshot"));
    layout->addWidget(m_snapshot);
    m_progress = new CatalogSyncTransferProgressView(m_coordinator, this);
    layout->addWidget(m_progress);
    m_pairing = new CatalogPairingApprovalView(m_coordinator, this);
    layout->addWidget(m_pairing);
    m_install = new CatalogInstallConfirmationView(m_coordinator, this);
    layout->addWidget(m_install);
    buildFailureBlock(*layout);
    buildActions(*layout);
    if (m_options.showsDeveloperDiagnostics) {
        m_diagnostics = new CatalogTransferDiagnosticsView(m_coordinator->diagnostics(), true, this);
        layout->addWidget(m_diagnostics);
    }
    // An observer removed while the coordinator notifies may still be called once: it finds the view gone.
    m_observer = m_coordinator->addObserver([self = QPointer(this)] {
        if (self) {
            self->refresh();
        }
    });
    refresh();
}

// The coordinator is shared and may live on after the card, so its observer has to be taken out
// here.
CatalogLocalSyncCard::~CatalogLocalSyncCard()
{
    m_coordinator->removeObserver(m_observer);
}

// Called only when the options ask for the switch, which is why refresh tests m_sharing first.
void CatalogLocalSyncCard::buildSharing(QBoxLayout& layout)
{
    m_sharing = new TzDesktopSettingsToggleRow({"catalog_sync.sharing_title"}, m_coordinator->sharingEnabled(), this);
    m_sharing->setObjectName(QStringLiteral("catalog_sync.sharing"));
    connect(m_sharing, &TzDesktopSettingsToggleRow::toggled, this, &CatalogLocalSyncCard::sharingChanged);
    layout.addWidget(m_sharing);
}

// The chooser made here is read by refreshActions without a null test, so this block is built
// whatever the options say.
void CatalogLocalSyncCard::buildPeerBlock(QBoxLayout& layout)
{
    auto* block = stack(4);
    m_connected = labeled(*block, "catalog_sync.connected_iphone", "catalogSync.connected");
    m_chooser = new PhoneChooserView(linkChooserOf(m_coordinator), this);
    block->addWidget(m_chooser);
    layout.addLayout(block);
}

// Builds one catalog's title, three count lines and date line, and returns pointers to the labels
// for showCounts to fill. The name goes into the object names: "local" gives
// catalog_sync.local.cards, "phone" gives catalog_sync.phone.cards. The widgets own the labels, so
// copying the returned block is harmless.
CatalogLocalSyncCard::CountsBlock CatalogLocalSyncCard::buildCounts(QBoxLayout& layout, const char* titleKey,
                                                                    const char* name)
{
    auto* block = stack(4);
    CountsBlock counts;
    counts.title = CatalogSyncViewStyle::body(this);
    counts.title->setText(localizedText(titleKey));
    block->addWidget(counts.title);
    const QString prefix = QStringLiteral("catalog_sync.%1.").arg(QLatin1String(name));
    using Line = std::pair<QLabel**, const char*>;
    // Each entry pairs the address of a CountsBlock member with its name suffix, so the loop
    // stores the new label straight into counts.
    for (auto [label, field] :
         {Line{&counts.cards, "cards"}, Line{&counts.sets, "sets"}, Line{&counts.series, "series"}}) {
        *label = CatalogSyncViewStyle::digits(this);
        (*label)->setObjectName(prefix + QLatin1String(field));
        block->addWidget(*label);
    }
    counts.date = CatalogSyncViewStyle::caption(this);
    CatalogSyncViewStyle::setTextColor(*counts.date, true);
    counts.date->setObjectName(prefix + QStringLiteral("date"));
    block->addWidget(counts.date);
    layout.addLayout(block);
    return counts;
}

// Adds a row of a fixed title and a changing value. Only the value label is returned, and it is
// the one that carries the object name.
QLabel* CatalogLocalSyncCard::labeled(QBoxLayout& layout, const char* titleKey, const char* name)
{
    auto* title = CatalogSyncViewStyle::body(this);
    title->setText(localizedText(titleKey));
    auto* value = CatalogSyncViewStyle::caption(this);
    value->setWordWrap(false);
    value->setObjectName(QString::fromLatin1(name));
    CatalogSyncViewStyle::addLabeledRow(layout, *title, *value);
    return value;
}

// Builds two separate blocks, the last failure and the lack of storage. Both are laid out up
// front, and refreshFailureBlock decides which is visible.
void CatalogLocalSyncCard::buildFailureBlock(QBoxLayout& layout)
{
    m_failure = new QWidget(this);
    m_failure->setObjectName(QStringLiteral("catalog_sync.failure"));
    auto* failure = stack(4);
    m_failure->setLayout(failure);
    m_failureMessage = CatalogSyncViewStyle::caption(m_failure);
    CatalogSyncViewStyle::setWarningColor(*m_failureMessage);
    m_failureMessage->setObjectName(QStringLiteral("catalog_sync.failure.message"));
    m_failureAttempt = CatalogSyncViewStyle::caption(m_failure);
    CatalogSyncViewStyle::setTextColor(*m_failureAttempt, true);
    m_failureAttempt->setObjectName(QStringLiteral("catalog_sync.failure.attempt"));
    failure->addWidget(m_failureMessage);
    failure->addWidget(m_failureAttempt);
    layout.addWidget(m_failure);

    // The storage texts are fixed and set once here; later only the visibility of the block
    // changes.
    m_storage = new QWidget(this);
    m_storage->setObjectName(QStringLiteral("catalog_sync.storage"));
    auto* storage = stack(4);
    m_storage->setLayout(storage);
    auto* storageTitle = CatalogSyncViewStyle::body(m_storage);
    storageTitle->setWordWrap(true);
    storageTitle->setText(localizedText("catalog_sync.not_enough_storage"));
    CatalogSyncViewStyle::setWarningColor(*storageTitle);
    auto* storageDetail = CatalogSyncViewStyle::caption(m_storage);
    storageDetail->setText(localizedText("catalog_sync.not_enough_storage_detail"));
    storage->addWidget(storageTitle);
    storage->addWidget(storageDetail);
    layout.addWidget(m_storage);
}

// Appends a button to m_actions, so that layout has to exist first and the order of calls is the
// order of the buttons. The action must not be empty, since calling an empty std::function throws;
// buildActions tests the optional ones before passing them.
QPushButton* CatalogLocalSyncCard::actionButton(const char* name, std::function<void()> action)
{
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    m_actions->addWidget(button);
    return button;
}

void CatalogLocalSyncCard::buildActions(QBoxLayout& layout)
{
    m_actions = new QBoxLayout(QBoxLayout::LeftToRight);
    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(8);
    // A weak pointer keeps the connect button's handler from owning the coordinator.
    std::weak_ptr<PhoneCatalogSharingCoordinator> weak = m_coordinator;
    m_connect = actionButton("catalogSync.connect", [weak] {
        if (const auto coordinator = weak.lock()) {
            coordinator->connectPhone();
        }
    });
    m_connect->setText(localizedText("catalog_sync.connect_iphone"));
    if (m_options.onSendCatalog) {
        m_send = actionButton("catalogSync.send", m_options.onSendCatalog);
        m_send->setText(localizedText("catalog_sync.send_catalog_to_iphone"));
    }
    // No text is set here because the label depends on the snapshot's readiness; refreshActions
    // sets it, first through the constructor's refresh.
    if (m_options.onPrepareSnapshot) {
        m_prepare = actionButton("catalogSync.prepare", m_options.onPrepareSnapshot);
    }
    // The stretch takes up the spare width, so the buttons stay together at the start of the row.
    m_actions->addStretch(1);
    layout.addLayout(m_actions);
}

// Defers the coordinator's local refresh to the first time the card is shown, so building a card
// that is never shown does not start it. Later shows skip it.
void CatalogLocalSyncCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_refreshedOnce) {
        return;
    }
    m_refreshedOnce = true;
    m_coordinator->refreshLocal();
}

void CatalogLocalSyncCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutActions();
}

// Compares the buttons' preferred widths plus the gaps with the width left for them. With hints of
// 120, 150 and 130 and spacing 8 the row needs 416: a surface card 440 wide leaves exactly 416 and
// keeps the row, one 400 wide leaves 376 and gets a column. It runs on resize and after each
// refresh, since both sides of the comparison can change.
void CatalogLocalSyncCard::layOutActions()
{
    // A row while the buttons fit side by side, a column otherwise.
    int rowWidth = 0;
    int shown = 0;
    for (auto* button : {m_connect, m_send, m_prepare}) {
        if (button) {
            rowWidth += button->sizeHint().width();
            ++shown;
        }
    }
    // The connect button always exists, so shown is at least 1 and the gap count cannot be
    // negative.
    rowWidth += (shown - 1) * m_actions->spacing();
    // 24 is the left and right margin of 12 that the constructor gives the layout on a surface;
    // the two have to change together.
    const int available = m_surface ? width() - 24 : width();
    m_actions->setDirection(rowWidth <= available ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// Reads everything again instead of tracking what changed, so one observer serves all
// notifications and a repeated call does no harm.
void CatalogLocalSyncCard::refresh()
{
    if (m_sharing) {
        m_sharing->setOn(m_coordinator->sharingEnabled());
    }
    refreshPeerBlock();
    const auto& local = m_coordinator->localManifest();
    // Without a local manifest the counts are hidden, but the snapshot's creation text can still
    // supply a date; if that is empty, showCounts hides the date line too.
    const auto localDate = local ? std::optional(DateDisplayFormat::abbreviatedDate(local->createdAt))
                                 : std::optional(m_coordinator->snapshotCreatedText());
    showCounts(m_localCounts, local ? std::optional(local->cardCount) : std::nullopt,
               local ? std::optional(local->setCount) : std::nullopt,
               local ? std::optional(local->seriesCount) : std::nullopt, localDate);
    const auto phone =
        CatalogPeerCatalogCounts::resolve(m_coordinator->remoteStatus(), m_coordinator->remoteManifest());
    showCounts(m_phoneCounts, phone.cards, phone.sets, phone.series,
               phone.updatedAt ? std::optional(DateDisplayFormat::abbreviatedDate(*phone.updatedAt)) : std::nullopt);
    m_status->setText(text(m_coordinator->statusTitle().resolve()));
    const auto& size = m_coordinator->snapshotSizeBytes();
    // A size alone is not enough: while a new snapshot is being prepared the line is hidden, even
    // if a size is still held.
    const bool sealed = size && !m_coordinator->isPreparingSnapshot();
    m_snapshot->setVisible(sealed);
    m_snapshot->setText(sealed
                            ? text(L10n::resolved("catalog_sync.snapshot_ready", "Ready to send: %@, prepared %@",
                                                  {ByteCountFormat::file(*size), m_coordinator->snapshotCreatedText()}))
                            : QString());
    refreshFailureBlock();
    refreshActions();
    if (m_diagnostics) {
        m_diagnostics->setDiagnostics(m_coordinator->diagnostics());
    }
}

void CatalogLocalSyncCard::refreshPeerBlock()
{
    // A phone of another version is connected all the same, as the collection card shows it; the status says why
    // nothing goes to it.
    const bool connected = m_coordinator->isPeerConnected() || m_coordinator->isPeerIncompatible();
    m_connected->setText(connected ? text(CatalogTransferPresentation::displayName(m_coordinator->peerName()))
                                   : localizedText("catalog_sync.no_iphone_connected"));
}

// An absent count hides its line, whereas zero is a real count and shows as "0 cards". The texts
// of hidden lines are cleared as well, so no old number remains in a label.
void CatalogLocalSyncCard::showCounts(const CountsBlock& block, std::optional<std::int64_t> cards,
                                      std::optional<std::int64_t> sets, std::optional<std::int64_t> series,
                                      const std::optional<std::string>& date)
{
    const auto line = [](QLabel* label, const char* key, const char* english, std::optional<std::int64_t> count) {
        label->setVisible(count.has_value());
        label->setText(count ? text(L10n::resolved(key, english, {*count})) : QString());
    };
    line(block.cards, "catalog_sync.cards_count", "%lld cards", cards);
    line(block.sets, "catalog_sync.sets_count", "%lld sets", sets);
    line(block.series, "catalog_sync.series_count", "%lld series", series);
    // The date arrives as finished text, so an empty string has to be treated like a missing one,
    // or the line would read "Updated" with nothing after it.
    const bool dated = date && !date->empty();
    block.date->setVisible(dated);
    block.date->setText(dated ? text(L10n::resolved("catalog_sync.updated_on", "Updated %@", {*date})) : QString());
}

// Shows at most one of the two blocks: the failure block needs the failed state, the storage block
// needs any other state together with the insufficientStorage code.
void CatalogLocalSyncCard::refreshFailureBlock()
{
    const auto& persistent = m_coordinator->persistent();
    const bool failed = persistent.currentSyncState == CatalogSyncRuntimeState::failed;
    m_failure->setVisible(failed);
    const auto& message = persistent.lastSyncFailureMessage;
    // A failure may come without a message, or with an empty one; the block then still appears,
    // with the time of the last attempt if there is one.
    const bool hasMessage = failed && message && !message->empty();
    m_failureMessage->setVisible(hasMessage);
    m_failureMessage->setText(hasMessage ? text(*message) : QString());
    const auto& attempt = persistent.lastSyncAttemptAt;
    // The attempt time can be present without a failure, so the state is tested as well. The text
    // is set in either case and stays unseen while the label is hidden.
    m_failureAttempt->setVisible(failed && attempt.has_value());
    m_failureAttempt->setText(attempt ? localizedText("catalog_sync.last_attempt") + QLatin1Char(' ') +
                                            text(DateDisplayFormat::abbreviatedDateShortTime(*attempt))
                                      : QString());
    m_storage->setVisible(!failed && persistent.lastSyncFailureCode == CatalogSyncFailureCode::insufficientStorage);
}

// Sets which buttons can be pressed. Send and prepare exist only if the options gave them an
// action, so each is tested first.
void CatalogLocalSyncCard::refreshActions()
{
    // While the phones found are shown, the chooser's Cancel is the way back.
    m_connect->setEnabled(!m_coordinator->isPeerConnected() && !m_chooser->content().shown);
    if (m_send) {
        m_send->setEnabled(m_coordinator->canSendCatalog());
    }
    if (m_prepare) {
        // The same button serves the first attempt and the retry; only its label tells them apart.
        m_prepare->setText(localizedText(m_coordinator->snapshotReadiness() == CatalogSnapshotReadiness::failed
                                             ? "catalog_sync.retry_snapshot"
                                             : "catalog_sync.prepare_snapshot"));
        m_prepare->setEnabled(!m_coordinator->isPreparingSnapshot() && !m_coordinator->isTransferring());
    }
    // Comes last because a changed label on the prepare button changes its preferred width, and
    // with it whether the row still fits.
    layOutActions();
}

void CatalogLocalSyncCard::sharingChanged(bool on)
{
    if (m_options.onSharingChanged) {
        m_options.onSharingChanged(on);
    }
    // The switch shows what the coordinator holds once it has taken the new value.
    m_sharing->setOn(m_coordinator->sharingEnabled());
    m_coordinator->setSharingEnabled(on);
}

} // namespace tessavane
