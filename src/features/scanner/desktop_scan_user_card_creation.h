#pragma once

#include "models/scanning/user_created_card_draft.h"

#include <QCoroTask>
#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {

class DesktopScanJobQueue;
class DesktopScanMatchConfirmation;
class DesktopScanReviewFlow;
class ImageCacheManager;
class ScanPersistenceService;
class ScanStore;
class SQLiteCardRepository;
struct UserCreatedCardService;

// The scan import's card of the user's own, made from the selected scan when the catalog holds no match: the draft
// is prefilled from what the scan read, and the saved card is confirmed for the scan and handed to the
// add-to-collection form. Each property signals only on a real change. Main thread only.
class DesktopScanUserCardCreation final : public QObject {
    Q_OBJECT

public:
    using FailureReport =
        std::function<void(const std::exception_ptr& error, const std::string& operation, const std::string& titleKey)>;

    struct Services {
        // The card, image and catalog-ingest repositories.
        std::shared_ptr<SQLiteCardRepository> store;
        std::shared_ptr<ScanStore> scans;
        std::shared_ptr<ImageCacheManager> imageCache;
        std::shared_ptr<ScanPersistenceService> persistence;
        // Logs a failed save and shows it.
        FailureReport reportFailure;
    };

    // The queue, the review and the confirmation outlive the creation.
    DesktopScanUserCardCreation(DesktopScanJobQueue& queue, DesktopScanReviewFlow& review,
                                DesktopScanMatchConfirmation& confirmation, Services services,
                                QObject* parent = nullptr);
    ~DesktopScanUserCardCreation() override;

    const std::optional<UserCreatedCardDraft>& createCardDraft() const { return m_createCardDraft; }
    void setCreateCardDraft(std::optional<UserCreatedCardDraft> draft);
    bool showCreateCard() const { return m_showCreateCard; }
    void setShowCreateCard(bool show);

    void prepareCreateCard();
    // True when the add-to-collection form opened for the new card.
    QCoro::Task<bool> saveUserCreatedCard(UserCreatedCardDraft draft);

Q_SIGNALS:
    void createCardDraftChanged();
    void showCreateCardChanged();

private:
    UserCreatedCardService userCardService() const;

    DesktopScanJobQueue& m_queue;
    DesktopScanReviewFlow& m_review;
    DesktopScanMatchConfirmation& m_confirmation;
    Services m_services;
    std::optional<UserCreatedCardDraft> m_createCardDraft;
    bool m_showCreateCard = false;
};

} // namespace tessavane
