#pragma once

#include "features/collection_item/collection_item_model_services.h"
#include "features/collection_item/collection_item_price_check.h"
#include "models/catalog/catalog_card.h"
#include "models/collection/collection_commit.h"
#include "models/collection/collection_item_draft.h"
#include "models/collection/collection_item_form_context.h"
#include "models/collection/collection_language.h"
#include "models/collection/collection_location.h"
#include "models/scanning/scan_commit_disposition.h"
#include "models/settings/app_settings.h"
#include "models/taxonomy/taxonomy_records.h"
#include "services/collection/collection_item_photo_service.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class ScanCaptureCommitGate;

// One attempt to add one catalog card to the collection: the draft the item form edits, the pick lists, the owned
// copy it could merge into, and the commit (a new copy or a quantity increase), at most once per captured photo.
// Main thread; every repository call runs on a worker. A property signals only when its value changes, except the
// draft and the workflow, which signal on every write.
class AddToCollectionViewModel : public QObject {
    Q_OBJECT

public:
    // `confirmationGate` (normally ScanCaptureCommitGate::shared()) must outlive the model.
    AddToCollectionViewModel(CatalogCardDetail detail, CollectionItemModelServices services,
                             std::optional<CollectionScanAttachment> scanAttachment, CollectionCommitMode commitMode,
                             ScanCaptureCommitGate& confirmationGate, QObject* parent = nullptr);
    ~AddToCollectionViewModel() override;

    const CollectionItemDraft& draft() const { return m_draft; }
    // The form's binding: stores the value and always signals.
    void setDraft(CollectionItemDraft draft);
    const std::vector<CardVariant>& variants() const { return m_variants; }
    const std::vector<Condition>& conditions() const { return m_conditions; }
    const std::vector<CollectionLanguage>& languages() const { return m_languages; }
    const std::vector<GradingCompany>& companies() const { return m_companies; }
    const std::vector<CollectionLocation>& locations() const { return m_locations; }
    std::int64_t existingCount() const { return m_existingCount; }
    const std::optional<CollectionItem>& compatible() const { return m_compatible; }
    bool showExistingChoices() const { return m_showExistingChoices; }
    // The existing-copy dialog lowers it when it closes.
    void setShowExistingChoices(bool value);
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    // Messages of price fields that did not read as a number at the last save.
    const CollectionItemPriceMessages& priceMessages() const { return m_priceMessages; }
    // The copy was written but the card could not be marked as a favourite.
    const std::optional<QString>& warningMessage() const { return m_warningMessage; }
    bool didSave() const { return m_didSave; }
    bool isSaving() const { return m_isSaving; }
    // The draft holds the stored defaults; adding before that would write a copy without them.
    bool isLoaded() const { return m_isLoaded; }
    const std::optional<CollectionCommitOutcome>& commitOutcome() const { return m_commitOutcome; }
    const ScanCollectionWorkflowState& workflow() const { return m_workflow; }
    const std::vector<ScanReviewErrorEvent>& scanErrorEvents() const { return m_scanErrorEvents; }
    std::int64_t reviewCompletionCount() const { return m_reviewCompletionCount; }
    const CatalogCardDetail& detail() const { return m_detail; }
    CollectionCommitMode commitMode() const { return m_commitMode; }

    CollectionItemFormContext formContext() const;
    // While true the sheet may not be dismissed implicitly.
    bool blocksImplicitDismiss() const;

    // Reads the settings and pick lists, fills the draft and, in automatic mode, commits. Once per model.
    QCoro::Task<void> load();
    // Looks up the owned copy the current draft could merge into; call after each finish change.
    QCoro::Task<void> refreshCompatible();
    // `forceNew`: the user chose another copy; `increment`: the user chose the quantity increase. Never throws.
    QCoro::Task<void> save(bool forceNew, bool increment);
    // The done button after an interactive scan commit: marks the scan's review completed.
    QCoro::Task<bool> completeScanReview();

Q_SIGNALS:
    void draftChanged();
    void variantsChanged();
    void conditionsChanged();
    void languagesChanged();
    void companiesChanged();
    void locationsChanged();
    void existingCountChanged();
    void compatibleChanged();
    void showExistingChoicesChanged();
    void errorMessageChanged();
    void priceMessagesChanged();
    void warningMessageChanged();
    void didSaveChanged();
    void isSavingChanged();
    void isLoadedChanged();
    void commitOutcomeChanged();
    void workflowChanged();
    void scanErrorEventsChanged();
    void reviewCompletionCountChanged();

private:
    static constexpr char addOperation[] = "add_to_collection";
    static constexpr char addFailedKey[] = "feedback.unable_to_add_card";

    QCoro::Task<std::optional<CollectionCommitOutcome>> persistCollection(CollectionItem item, bool forceNew,
                                                                          bool increment);
    QCoro::Task<CollectionCommitOutcome> applyIncrement(CollectionItem existing, std::int64_t amount,
                                                        std::optional<UUID> captureID);
    QCoro::Task<CollectionCommitOutcome> insertItem(CollectionItem item);
    QCoro::Task<bool> claimCapture();
    QCoro::Task<void> recoverCommittedCapture(CollectionItemID itemID);
    QCoro::Task<void> linkScan(CollectionItemID itemID);
    QCoro::Task<void> markScanReviewCompleted();
    QCoro::Task<std::optional<CollectionItemID>> resolvedCollectionItemID(ScanHistoryRecord record);
    QCoro::Task<void> attachScanPhoto(CollectionItemID itemID, bool replaceExisting);
    QCoro::Task<void> releaseScanResources(ScanCommitDisposition disposition);
    QCoro::Task<void> restoreExistingCollectionCommitIfNeeded();
    QCoro::Task<void> markFavorite();
    void publishScanFailure(const std::exception_ptr& error, const char* operation, const char* messageKey);
    void dropAttachmentPhoto();

    std::optional<UUID> captureID() const;
    std::optional<ScanID> scanID() const;

    void setVariants(std::vector<CardVariant> value);
    void setConditions(std::vector<Condition> value);
    void setLanguages(std::vector<CollectionLanguage> value);
    void setCompanies(std::vector<GradingCompany> value);
    void setLocations(std::vector<CollectionLocation> value);
    void setExistingCount(std::int64_t value);
    void setCompatible(std::optional<CollectionItem> value);
    void setErrorMessage(std::optional<QString> value);
    void setPriceMessages(CollectionItemPriceMessages value);
    void setWarningMessage(std::optional<QString> value);
    void setDidSave(bool value);
    void setIsSaving(bool value);
    void setCommitOutcome(std::optional<CollectionCommitOutcome> value);
    void setWorkflow(ScanCollectionWorkflowState value);
    void setReviewCompletionCount(std::int64_t value);

    CollectionItemDraft m_draft;
    std::vector<CardVariant> m_variants;
    std::vector<Condition> m_conditions;
    std::vector<CollectionLanguage> m_languages;
    std::vector<GradingCompany> m_companies;
    std::vector<CollectionLocation> m_locations;
    std::int64_t m_existingCount = 0;
    std::optional<CollectionItem> m_compatible;
    bool m_showExistingChoices = false;
    std::optional<QString> m_errorMessage;
    CollectionItemPriceMessages m_priceMessages;
    std::optional<QString> m_warningMessage;
    bool m_didSave = false;
    bool m_isSaving = false;
    std::optional<CollectionCommitOutcome> m_commitOutcome;
    ScanCollectionWorkflowState m_workflow;
    std::vector<ScanReviewErrorEvent> m_scanErrorEvents;
    std::int64_t m_reviewCompletionCount = 0;

    const CatalogCardDetail m_detail;
    const CollectionCommitMode m_commitMode;
    CollectionItemModelServices m_services;
    ScanCaptureCommitGate& m_confirmationGate;

    std::optional<CollectionScanAttachment> m_scanAttachment;
    AppSettings m_settings;
    std::optional<CollectionItemID> m_linkedCollectionItemID;
    bool m_didStartLoad = false;
    bool m_isLoaded = false;
};

} // namespace tessavane
