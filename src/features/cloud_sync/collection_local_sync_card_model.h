#pragma once

#include "foundation/localization/localizable_resource.h"
#include "models/phone_collection_sync/local_collection_sync_payloads.h"
#include "models/phone_collection_sync/local_collection_sync_state.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {

class PhoneCollectionSyncCoordinator;

// What the phone's collection sync card reads of the coordinator, at one moment.
struct CollectionLocalSyncCardFacts {
    std::optional<std::string> peerName;
    // The phone kept paired by its key, shown while it is not connected.
    std::optional<std::string> pairedPeerName;
    bool isPeerConnected = false;
    // The link is up, but the phone speaks another version of it.
    bool isPeerIncompatible = false;
    bool isSyncing = false;
    LocalCollectionSyncProgress progress;
    LocalCollectionSyncRuntimeState currentSyncState = LocalCollectionSyncRuntimeState::idle;
    std::optional<std::string> lastErrorMessage;
    LocalCollectionEntityCounts localCounts;
    std::int64_t openConflictCount = 0;
    bool hasDurablePeerTrust = false;
    bool isPurgeIsolated = false;
    std::string lastSyncedText;
    LocalizableResource statusTitle;
    bool canSyncNow = false;

    static CollectionLocalSyncCardFacts of(const PhoneCollectionSyncCoordinator& coordinator);
};

// Every text and switch of the card, in the user's language, worked out from the facts alone.
struct CollectionLocalSyncCardContent {
    enum class Progress { none, syncing, complete };

    std::string pairedDevice;
    std::string connection;
    std::string lastSynced;
    std::string collectionItems;
    std::string wishlistItems;
    std::string trackedSets;
    std::string status;
    bool showsResume = false;
    Progress progress = Progress::none;
    // The bar's share done and its spoken value, while syncing.
    double fraction = 0;
    std::string percentComplete;
    std::optional<std::string> changesLine;
    std::optional<std::string> artworkLine;
    // The open conflicts as a plain number; none while there are none.
    std::optional<std::string> conflicts;
    std::optional<std::string> errorMessage;
    std::string syncTitle;
    bool syncBusy = false;
    bool syncEnabled = false;
    bool showsConnect = false;
    bool showsDisconnect = false;
    // The second disconnect, for a trusted phone that is not connected.
    bool showsTrustedDisconnect = false;

    static CollectionLocalSyncCardContent of(const CollectionLocalSyncCardFacts& facts);
    // The bar's percentage: the share times 100 rounded half away from zero.
    static std::int64_t percentOf(double fraction);

    friend bool operator==(const CollectionLocalSyncCardContent&, const CollectionLocalSyncCardContent&) = default;
};

// The card's side of the shared collection sync coordinator: reads it anew for every look, tells of each of its
// changes and hands each press to one of its operations, which runs on without the card waiting for it.
class CollectionLocalSyncCardModel : public QObject {
    Q_OBJECT

public:
    explicit CollectionLocalSyncCardModel(std::shared_ptr<PhoneCollectionSyncCoordinator> coordinator,
                                          QObject* parent = nullptr);
    ~CollectionLocalSyncCardModel() override;

    const std::shared_ptr<PhoneCollectionSyncCoordinator>& coordinator() const { return m_coordinator; }
    CollectionLocalSyncCardContent content() const;

    // The card came on screen: the durable state, counts, conflicts and purge hold are read again.
    void refresh();
    void resumeAfterPurge();
    void syncNow();
    void connectPeer();
    void disconnectPeer();

signals:
    void changed();

private:
    std::shared_ptr<PhoneCollectionSyncCoordinator> m_coordinator;
    int m_observer = 0;
};

} // namespace tessavane
