/*
 * Builds the widgets of the collection sync card once and from then on only fills, shows or hides
 * them. Data runs one way: the model emits changed(), and render() draws the whole of its content.
 * Button clicks go straight to the model's methods, whose effect returns by the same signal. The
 * order of the building calls in the constructor is the order of the rows on screen, and they must
 * all precede the first render(), which uses the widgets they store.
 */
#include "features/cloud_sync/collection_local_sync_card.h"

#include "features/catalog/catalog_pairing_approval_view.h"
#include "features/catalog/catalog_sync_view_style.h"
#include "features/catalog/peer_link_chooser.h"
#include "features/catalog/peer_pairing_prompt.h"
#include "features/catalog/phone_chooser_view.h"
#include "services/phone_collection_sync/phone_collection_sync_coordinator.h"
#include "ui/buttons/tz_buttons.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>

#include <cmath>

namespace tessavane {
namespace {

using CatalogSyncViewStyle::stack;

// Reads the bytes as UTF-8, which is what QString::fromStdString expects.
QString qText(const std::string& value)
{
    return QString::fromStdString(value);
}

// Clears the text as well as hiding the label, so no old message stays behind in a hidden widget.
void showOptional(QLabel& label, const std::optional<std::string>& value)
{
    label.setVisible(value.has_value());
    label.setText(value ? qText(*value) : QString());
}

} // namespace

CollectionLocalSyncCard::CollectionLocalSyncCard(std::shared_ptr<PhoneCollectionSyncCoordinator> coordinator,
                                                 bool usesSurfaceChrome, QWidget* parent, bool showsLinkControls)
    : QWidget(parent)
    , m_model(new CollectionLocalSyncCardModel(coordinator, this))
{
    setObjectName(QStringLiteral("collectionSync.card"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* layout = stack(8);
    // With the surface the rows belong to it and are inset by 12 on each side; without it they lie
    // directly in the card's own layout, whose margins are zero.
    if (usesSurfaceChrome) {
        auto* surface = new TessavaneSurface(&TessavaneColor::surface, 12, false, this);
        layout->setContentsMargins(12, 12, 12, 12);
        surface->setLayout(layout);
        outer->addWidget(surface);
    } else {
        outer->addLayout(layout);
    }

    auto* title = CatalogSyncViewStyle::headline(this);
    title->setText(localizedText("collection_sync.title"));
    title->setAccessibleDescription(QStringLiteral("heading"));
    layout->addWidget(title);
    line(*layout, "collection_sync.detail", "collectionSync.detail");
    m_pairedDevice = labeled(*layout, "collection_sync.paired_device", "collectionSync.pairedDevice");
    m_connection = line(*layout, nullptr, "collectionSync.connection");
    m_lastSynced = labeled(*layout, "collection_sync.last_synced", "collectionSync.lastSynced");
    m_collectionItems = line(*layout, nullptr, "collectionSync.collectionItems");
    m_wishlistItems = line(*layout, nullptr, "collectionSync.wishlistItems");
    m_trackedSets = line(*layout, nullptr, "collectionSync.trackedSets");
    m_status = labeled(*layout, "catalog_sync.status_title", "collectionSync.status");
    buildPurgeBlock(*layout);
    buildProgressBlock(*layout);
    // Title and value get a container of their own because labeled() hands back only the value,
    // and render() has to hide both together.
    m_conflictsRow = new QWidget(this);
    auto* conflicts = stack(0);
    m_conflictsRow->setLayout(conflicts);
    m_conflicts = labeled(*conflicts, "collection_sync.conflicts", "collectionSync.conflicts");
    layout->addWidget(m_conflictsRow);
    m_error = line(*layout, nullptr, "collectionSync.error");
    followBrandTextColor(m_error, &TessavaneColor::error);
    buildButtons(*layout, showsLinkControls);
    if (showsLinkControls) {
        m_chooser = new PhoneChooserView(linkChooserOf(coordinator), this);
        layout->addWidget(m_chooser);
        // The coordinator is moved only here, at its last use; the model and the chooser above
        // needed it first.
        m_pairing = new CatalogPairingApprovalView(pairingPromptOf(std::move(coordinator)), this);
        layout->addWidget(m_pairing);
    }
    line(*layout, "collection_sync.icloud_optional", "collectionSync.footer");

    connect(m_model, &CollectionLocalSyncCardModel::changed, this, [this] { render(m_model->content()); });
    // The first drawing is done by hand, since the value labels are blank until a render.
    render(m_model->content());
}

CollectionLocalSyncCard::~CollectionLocalSyncCard() = default;

// A null key leaves the label blank for render() to fill; with a key the text is set once and the
// returned pointer may be ignored.
QLabel* CollectionLocalSyncCard::line(QBoxLayout& layout, const char* key, const char* name)
{
    auto* label = CatalogSyncViewStyle::caption(this);
    label->setObjectName(QString::fromLatin1(name));
    if (key) {
        label->setText(localizedText(key));
    }
    layout.addWidget(label);
    return label;
}

// Returns the value label only, so the title cannot be hidden through the result. Unlike line(),
// it needs a key that is not null.
QLabel* CollectionLocalSyncCard::labeled(QBoxLayout& layout, const char* key, const char* name)
{
    auto* title = CatalogSyncViewStyle::caption(this);
    title->setWordWrap(false);
    title->setText(localizedText(key));
    auto* value = CatalogSyncViewStyle::caption(this);
    followBrandTextColor(value, &TessavaneColor::textPrimary);
    value->setObjectName(QString::fromLatin1(name));
    CatalogSyncViewStyle::addLabeledRow(layout, *title, *value);
    return value;
}

void CollectionLocalSyncCard::buildPurgeBlock(QBoxLayout& layout)
{
    m_purge = new QWidget(this);
    m_purge->setObjectName(QStringLiteral("collectionSync.purge"));
    auto* block = stack(8);
    m_purge->setLayout(block);
    auto* detail = CatalogSyncViewStyle::caption(m_purge);
    detail->setText(localizedText("collection_sync.resume_after_purge_detail"));
    block->addWidget(detail);
    // The button is made as a child of the card, but adding it to this block's layout moves it
    // under m_purge, so hiding m_purge hides it too.
    secondaryButton(*block, "collection_sync.resume_after_purge", "collectionSync.resume",
                    &CollectionLocalSyncCardModel::resumeAfterPurge);
    layout.addWidget(m_purge);
}

void CollectionLocalSyncCard::buildProgressBlock(QBoxLayout& layout)
{
    m_syncing = new QWidget(this);
    m_syncing->setObjectName(QStringLiteral("collectionSync.syncing"));
    auto* block = stack(4);
    m_syncing->setLayout(block);
    auto* syncing = CatalogSyncViewStyle::caption(m_syncing);
    syncing->setText(localizedText("collection_sync.syncing"));
    block->addWidget(syncing);
    m_bar = new QProgressBar(m_syncing);
    m_bar->setObjectName(QStringLiteral("collectionSync.progressBar"));
    // Counts in thousandths, which must match the factor of 1000 in render().
    m_bar->setRange(0, 1000);
    // The percentage goes to the bar's accessible description instead.
    m_bar->setTextVisible(false);
    CatalogSyncViewStyle::tintAccent(*m_bar);
    block->addWidget(m_bar);
    m_changes = CatalogSyncViewStyle::digits(m_syncing);
    m_changes->setObjectName(QStringLiteral("collectionSync.changes"));
    block->addWidget(m_changes);
    m_artwork = CatalogSyncViewStyle::digits(m_syncing);
    m_artwork->setObjectName(QStringLiteral("collectionSync.artwork"));
    block->addWidget(m_artwork);
    layout.addWidget(m_syncing);
    // Added to the card's layout and not to the block, because it is shown while the block is
    // hidden.
    m_complete = line(layout, "collection_sync.complete", "collectionSync.completed");
}

// The model is the receiver, so it must exist before any button is built, and the action takes no
// argument: Qt drops the checked flag that clicked() carries.
QPushButton* CollectionLocalSyncCard::secondaryButton(QBoxLayout& layout, const char* key, const char* name,
                                                      void (CollectionLocalSyncCardModel::*action)())
{
    auto* button = new TzSecondaryButton(localizedText(key), std::nullopt, this);
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QPushButton::clicked, m_model, action);
    layout.addWidget(button);
    return button;
}

void CollectionLocalSyncCard::buildButtons(QBoxLayout& layout, bool showsLinkControls)
{
    m_sync = new TzPrimaryButton(localizedText("collection_sync.sync_now"), std::nullopt, false, std::nullopt, this);
    m_sync->setObjectName(QStringLiteral("collectionSync.sync"));
    connect(m_sync, &QPushButton::clicked, m_model, &CollectionLocalSyncCardModel::syncNow);
    layout.addWidget(m_sync);
    // Shares its text and action with m_trustedDisconnect below; the two differ in position and in
    // the content flag that shows them.
    m_disconnect = secondaryButton(layout, "collection_sync.disconnect_device", "collectionSync.disconnect",
                                   &CollectionLocalSyncCardModel::disconnectPeer);
    if (showsLinkControls) {
        // Made only with the link controls, which is why render() tests the pointer first.
        m_connect = secondaryButton(layout, "catalog_sync.connect_iphone", "collectionSync.connect",
                                    &CollectionLocalSyncCardModel::connectPeer);
    }
    m_trustedDisconnect =
        secondaryButton(layout, "collection_sync.disconnect_device", "collectionSync.trustedDisconnect",
                        &CollectionLocalSyncCardModel::disconnectPeer);
}

void CollectionLocalSyncCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs again on every show event, so refresh() has to bear repeated calls; it lets the card
    // catch up on what changed while it was hidden.
    m_model->refresh();
}

// Draws everything from the content and adds no state of its own, so it can run at any time after
// construction and in any number.
void CollectionLocalSyncCard::render(const CollectionLocalSyncCardContent& content)
{
    using Progress = CollectionLocalSyncCardContent::Progress;
    m_pairedDevice->setText(qText(content.pairedDevice));
    m_connection->setText(qText(content.connection));
    m_lastSynced->setText(qText(content.lastSynced));
    m_collectionItems->setText(qText(content.collectionItems));
    m_wishlistItems->setText(qText(content.wishlistItems));
    m_trackedSets->setText(qText(content.trackedSets));
    m_status->setText(qText(content.status));
    m_purge->setVisible(content.showsResume);

    // Progress holds one value at a time, so the syncing block and the completed line are never
    // shown together, and any other value hides both.
    m_syncing->setVisible(content.progress == Progress::syncing);
    // Rounded to the nearest step: a fraction of 0.4256 becomes 425.6 and then 426. The fraction
    // should stay within 0 to 1, as QProgressBar ignores a value outside its range and would keep
    // the previous one.
    m_bar->setValue(static_cast<int>(std::lround(content.fraction * 1000)));
    m_bar->setAccessibleDescription(qText(content.percentComplete));
    showOptional(*m_changes, content.changesLine);
    showOptional(*m_artwork, content.artworkLine);
    m_complete->setVisible(content.progress == Progress::complete);
    m_conflictsRow->setVisible(content.conflicts.has_value());
    m_conflicts->setText(content.conflicts ? qText(*content.conflicts) : QString());
    showOptional(*m_error, content.errorMessage);

    m_sync->setText(qText(content.syncTitle));
    m_sync->setBusy(content.syncBusy);
    // While the button is busy its enabled state is left as setBusy() put it; syncEnabled counts
    // only when it is not, so setBusy() has to come first.
    if (!content.syncBusy) {
        m_sync->setEnabled(content.syncEnabled);
    }
    m_disconnect->setVisible(content.showsDisconnect);
    if (m_connect) {
        m_connect->setVisible(content.showsConnect);
    }
    m_trustedDisconnect->setVisible(content.showsTrustedDisconnect);
}

} // namespace tessavane
