/*
 * Turns the state of the shared sync coordinator into the texts and switches the card shows. The
 * coordinator notifies the model's observer, the model emits changed(), and content() then takes a
 * fresh set of facts and works the content out from them. Nothing is cached between calls, so a
 * caller that wants the current state simply asks again. The content step reads only the facts and
 * the localized texts, so it can run on hand-made facts without a coordinator. Presses go the
 * other way, each handed straight to a coordinator operation.
 */
#include "features/cloud_sync/collection_local_sync_card_model.h"

#include "foundation/localization/l10n.h"
#include "services/phone_collection_sync/phone_collection_sync_coordinator.h"

#include <QPointer>

#include <cmath>

namespace tessavane {

// Copies each value out of the coordinator, so the content step works on plain data. A field added
// to the struct has to be read here too, or the card shows its default.
CollectionLocalSyncCardFacts CollectionLocalSyncCardFacts::of(const PhoneCollectionSyncCoordinator& coordinator)
{
    CollectionLocalSyncCardFacts facts;
    facts.peerName = coordinator.peerName();
    facts.pairedPeerName = coordinator.pairedPeerName();
    facts.isPeerConnected = coordinator.isPeerConnected();
    facts.isPeerIncompatible = coordinator.isPeerIncompatible();
    facts.isSyncing = coordinator.isSyncing();
    facts.progress = coordinator.progress();
    facts.currentSyncState = coordinator.persistent().currentSyncState;
    facts.lastErrorMessage = coordinator.lastErrorMessage();
    facts.localCounts = coordinator.localCounts();
    facts.openConflictCount = coordinator.openConflictCount();
    facts.hasDurablePeerTrust = coordinator.hasDurablePeerTrust();
    facts.isPurgeIsolated = coordinator.isPurgeIsolated();
    facts.lastSyncedText = coordinator.lastSyncedText();
    facts.statusTitle = coordinator.statusTitle();
    facts.canSyncNow = coordinator.canSyncNow();
    return facts;
}

namespace {

struct ChangesWords {
    const char* key;
    const char* defaultFormat;
};

// The line says which way the records go at this stage: "Downloading" only while this side receives (the records,
// then the images they list).
std::optional<ChangesWords> changesWords(const std::string& stage)
{
    if (stage == "receiving" || stage == "images") {
        return ChangesWords{"collection_sync.changes_progress", "Downloading changes %lld / %lld"};
    }
    if (stage == "sending") {
        return ChangesWords{"collection_sync.changes_sending_progress", "Sending changes %lld / %lld"};
    }
    if (stage == "merging") {
        return ChangesWords{"collection_sync.changes_applying_progress", "Applying changes %lld / %lld"};
    }
    // Another stage, an empty one included, has no words, and the card then leaves the changes
    // line out.
    return std::nullopt;
}

} // namespace

std::int64_t CollectionLocalSyncCardContent::percentOf(double fraction)
{
    // A fraction of 0.125 gives 12.5 and so 13, while 0.996 gives 100 although the fraction is
    // still below 1. The fraction is not clamped here.
    return std::llround(fraction * 100);
}

CollectionLocalSyncCardContent CollectionLocalSyncCardContent::of(const CollectionLocalSyncCardFacts& facts)
{
    using State = LocalCollectionSyncRuntimeState;
    const bool failed = facts.currentSyncState == State::failed;
    CollectionLocalSyncCardContent content;
    const auto named = [](const std::optional<std::string>& name) { return name && !name->empty(); };
    // An empty name counts as no name: the connected phone's name comes first, then the paired
    // one's, then the text for none.
    content.pairedDevice = named(facts.peerName)         ? *facts.peerName
                           : named(facts.pairedPeerName) ? *facts.pairedPeerName
                                                         : L10n::text("catalog_sync.none_available");
    // A phone of another version is connected all the same; the status says why nothing syncs.
    const bool linked = facts.isPeerConnected || facts.isPeerIncompatible;
    content.connection = L10n::text(linked ? "collection_sync.connected" : "collection_sync.not_connected");
    content.lastSynced = facts.lastSyncedText;
    const auto& counts = facts.localCounts;
    content.collectionItems =
        L10n::resolved("collection_sync.collection_items", "%lld collection items", {counts.collectionItems});
    content.wishlistItems =
        L10n::resolved("collection_sync.wishlist_items", "%lld wishlist items", {counts.wishlistItems});
    content.trackedSets = L10n::resolved("collection_sync.tracked_sets", "%lld tracked sets", {counts.setGoals});
    content.status = facts.statusTitle.resolve();
    content.showsResume = facts.isPurgeIsolated;

    const auto& progress = facts.progress;
    // A running sync wins over the stored state, so a state still at completed from the last run
    // does not show as complete during a new one. When idle or failed, progress stays at none.
    if (facts.isSyncing) {
        content.progress = Progress::syncing;
        content.fraction = progress.fraction();
        content.percentComplete =
            L10n::resolved("catalog_sync.percent_complete", "%lld%% complete", {percentOf(content.fraction)});
        // Without a total there is nothing to count against, so "0 / 0" is not shown. Stage
        // "merging" with 3 of 10 records gives "Applying changes 3 / 10" in the default wording.
        if (const auto words = changesWords(progress.stage); words && progress.recordsTotal >= 1) {
            content.changesLine =
                L10n::resolved(words->key, words->defaultFormat, {progress.recordsCompleted, progress.recordsTotal});
        }
        // Depends on the image total alone and not on the stage, so this line and the changes line
        // can show together.
        if (progress.imagesTotal >= 1) {
            content.artworkLine = L10n::resolved("collection_sync.artwork_progress", "Transferring artwork %lld / %lld",
                                                 {progress.imagesCompleted, progress.imagesTotal});
        }
    } else if (facts.currentSyncState == State::completed) {
        content.progress = Progress::complete;
    }
    if (facts.openConflictCount >= 1) {
        content.conflicts = std::to_string(facts.openConflictCount);
    }
    // The message counts only while the state is failed; one left over from an earlier failure
    // stays hidden once the state moves on.
    if (failed && facts.lastErrorMessage) {
        content.errorMessage = facts.lastErrorMessage;
    }

    content.syncTitle = L10n::text(failed ? "collection_sync.retry" : "collection_sync.sync_now");
    content.syncBusy = facts.isSyncing;
    // A busy button ignores presses by itself, so it can be pressed exactly when a sync can start.
    content.syncEnabled = facts.canSyncNow && !facts.isSyncing;
    // Connect and disconnect exclude each other. The trusted disconnect can only join connect, so
    // the two disconnects are not shown at once.
    content.showsDisconnect = linked;
    content.showsConnect = !linked;
    content.showsTrustedDisconnect = !linked && facts.hasDurablePeerTrust;
    return content;
}

// The coordinator must not be null: it is used at once to register the observer.
CollectionLocalSyncCardModel::CollectionLocalSyncCardModel(std::shared_ptr<PhoneCollectionSyncCoordinator> coordinator,
                                                           QObject* parent)
    : QObject(parent)
    , m_coordinator(std::move(coordinator))
{
    // An observer removed while the coordinator notifies may still be called once: it finds the model gone.
    m_observer = m_coordinator->addObserver([self = QPointer(this)] {
        if (self) {
            emit self->changed();
        }
    });
}

CollectionLocalSyncCardModel::~CollectionLocalSyncCardModel()
{
    // The model still holds its share of the coordinator here, as members are destroyed after this
    // body. Without the removal the coordinator would keep a callback for a model that no longer
    // exists.
    m_coordinator->removeObserver(m_observer);
}

CollectionLocalSyncCardContent CollectionLocalSyncCardModel::content() const
{
    return CollectionLocalSyncCardContent::of(CollectionLocalSyncCardFacts::of(*m_coordinator));
}

void CollectionLocalSyncCardModel::refresh()
{
    m_coordinator->refreshLocal();
}

void CollectionLocalSyncCardModel::resumeAfterPurge()
{
    m_coordinator->resumeAfterPersonalDataPurge();
}

void CollectionLocalSyncCardModel::syncNow()
{
    m_coordinator->syncNow();
}

void CollectionLocalSyncCardModel::connectPeer()
{
    m_coordinator->connectPeer();
}

void CollectionLocalSyncCardModel::disconnectPeer()
{
    m_coordinator->disconnectPeer();
}

} // namespace tessavane
