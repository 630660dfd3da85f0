#pragma once

#include "features/cloud_sync/collection_local_sync_card_model.h"

#include <QWidget>

#include <memory>

class QBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tessavane {

class CatalogPairingApprovalView;
class PhoneCollectionSyncCoordinator;
class PhoneChooserView;
class TzPrimaryButton;

// Syncs the collection with the companion phone over the local link: the paired phone, the connection, the last
// sync, the local counts, the status, the hold after erasing personal data, the progress, open conflicts, the last
// failure, the sync, connect and disconnect buttons, the phones found after a connect and a pairing request while
// the link awaits one. Holds no state:
// everything comes from the coordinator, which it reads again each time it comes on screen and follows from then on.
class CollectionLocalSyncCard : public QWidget {
    Q_OBJECT

public:
    // Without link controls the card has no connect button, phone chooser or pairing request: it sits beside a card
    // that has them for the same link.
    CollectionLocalSyncCard(std::shared_ptr<PhoneCollectionSyncCoordinator> coordinator, bool usesSurfaceChrome,
                            QWidget* parent = nullptr, bool showsLinkControls = true);
    ~CollectionLocalSyncCard() override;

    CollectionLocalSyncCardModel& model() const { return *m_model; }
    // None without link controls.
    CatalogPairingApprovalView* pairingView() const { return m_pairing; }
    // Shows `content`; the card calls it on every change of the coordinator.
    void render(const CollectionLocalSyncCardContent& content);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* line(QBoxLayout& layout, const char* key, const char* name);
    QLabel* labeled(QBoxLayout& layout, const char* key, const char* name);
    void buildPurgeBlock(QBoxLayout& layout);
    void buildProgressBlock(QBoxLayout& layout);
    void buildButtons(QBoxLayout& layout, bool showsLinkControls);
    QPushButton* secondaryButton(QBoxLayout& layout, const char* key, const char* name,
                                 void (CollectionLocalSyncCardModel::*action)());

    CollectionLocalSyncCardModel* m_model;
    QLabel* m_pairedDevice = nullptr;
    QLabel* m_connection = nullptr;
    QLabel* m_lastSynced = nullptr;
    QLabel* m_collectionItems = nullptr;
    QLabel* m_wishlistItems = nullptr;
    QLabel* m_trackedSets = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_purge = nullptr;
    QWidget* m_syncing = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_changes = nullptr;
    QLabel* m_artwork = nullptr;
    QLabel* m_complete = nullptr;
    QWidget* m_conflictsRow = nullptr;
    QLabel* m_conflicts = nullptr;
    QLabel* m_error = nullptr;
    TzPrimaryButton* m_sync = nullptr;
    QPushButton* m_disconnect = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_trustedDisconnect = nullptr;
    PhoneChooserView* m_chooser = nullptr;
    CatalogPairingApprovalView* m_pairing = nullptr;
};

} // namespace tessavane
