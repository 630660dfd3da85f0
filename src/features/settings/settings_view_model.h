#pragma once

#include "features/settings/settings_dependencies.h"
#include "foundation/concurrency/cancellation.h"
#include "models/artwork/artwork_index_status.h"
#include "models/artwork/catalog_image_download_job.h"
#include "models/catalog/database_information.h"
#include "models/catalog/reference_artwork.h"
#include "models/catalog_transfer/catalog_update_persistent_job.h"
#include "models/catalog_transfer/sync_progress.h"
#include "models/collection/collection_language.h"
#include "models/collection/collection_location.h"
#include "models/pricing/catalog_price_build_snapshot.h"
#include "models/pricing/pricing_refresh_progress.h"
#include "models/recognition/recognition_readiness.h"
#include "models/recognition/visual_index_progress.h"
#include "models/settings/app_settings.h"
#include "models/taxonomy/taxonomy_records.h"
#include "ui/concurrency/coroutine_wait_list.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class UserActionFeedbackCenter;

// The settings page's one model: the settings record as edited, everything shown beside it (database facts, folder
// sizes, recognition readiness, picker lists, which credentials are stored, catalog and artwork progress) and the
// page's long actions. Main thread only; every value notifies only when it really changes. No operation throws:
// failures of the user's actions are shown through the feedback center, the others fall back to a safe value.
class SettingsViewModel final : public QObject {
    Q_OBJECT

public:
    static constexpr std::string_view ebayAccount = "ebay.oauth_token";
    static constexpr std::string_view priceChartingAccount = "pricecharting.api_key";
    static constexpr std::int64_t preparationPageSize = 16;
    static constexpr int catalogUpdatePollMilliseconds = 400;
    static constexpr int priceRefreshPollMilliseconds = 250;
    static constexpr int imageDownloadDrainMilliseconds = 200;

    explicit SettingsViewModel(SettingsDependencies dependencies, QObject* parent = nullptr);
    ~SettingsViewModel() override;

    const SettingsDependencies& dependencies() const { return m_dependencies; }

    // ---- The settings record ----
    const AppSettings& settings() const { return m_settings; }
    // The page's edits; saving is `persist`'s.
    void setSettings(const AppSettings& settings);
    // False until a load has read the stored record, and again after a load whose read failed: until then no
    // save writes, so the defaults never replace what is stored.
    bool hasReadSettings() const { return m_hasReadSettings; }

    // ---- What load shows ----
    const std::optional<DatabaseInformation>& information() const { return m_information; }
    std::int64_t cacheBytes() const { return m_cacheBytes; }
    std::int64_t cardImageBytes() const { return m_cardImageBytes; }
    std::int64_t scanImageBytes() const { return m_scanImageBytes; }
    std::int64_t conditionImageBytes() const { return m_conditionImageBytes; }
    const RecognitionReadiness& readiness() const { return m_readiness; }
    const VisualIndexProgress& visualIndexProgress() const { return m_visualIndexProgress; }
    const ReferenceArtworkStatus& referenceArtworkStatus() const { return m_referenceArtworkStatus; }
    const std::vector<Condition>& conditions() const { return m_conditions; }
    const std::vector<CollectionLanguage>& languages() const { return m_languages; }
    const std::vector<CollectionLocation>& locations() const { return m_locations; }
    bool ebayConfigured() const { return m_ebayConfigured; }
    bool priceChartingConfigured() const { return m_priceChartingConfigured; }
    std::int64_t pendingCatalogMatches() const { return m_pendingCatalogMatches; }

    // ---- Long actions ----
    bool isPreparingRecognition() const { return m_isPreparingRecognition; }
    double prepareProgressFraction() const { return m_prepareProgressFraction; }
    bool isRefreshingPrices() const { return m_isRefreshingPrices; }
    const PricingRefreshProgress& pricingProgress() const { return m_pricingProgress; }
    // After a price refresh in which cards failed: how many and why; none after one without failures.
    const std::optional<std::string>& pricingFailureSummary() const { return m_pricingFailureSummary; }
    bool isRefreshingCatalogRelease() const { return m_isRefreshingCatalogRelease; }

    // ---- Typed credentials: never filled from the keychain, emptied after a save ----
    const std::string& ebayToken() const { return m_ebayToken; }
    void setEbayToken(std::string token);
    const std::string& priceChartingKey() const { return m_priceChartingKey; }
    void setPriceChartingKey(std::string key);

    // ---- Progress of work elsewhere ----
    const std::optional<SyncProgress>& progress() const { return m_progress; }
    const std::optional<CatalogUpdatePersistentJob>& catalogJob() const { return m_catalogJob; }
    bool isSyncing() const { return m_isSyncing; }
    const CatalogPriceBuildSnapshot& catalogBuildSnapshot() const { return m_catalogBuildSnapshot; }
    const std::optional<CatalogImageDownloadJob>& catalogImageJob() const { return m_catalogImageJob; }
    const std::vector<CatalogImageDownloadHistoryEntry>& catalogImageHistory() const { return m_catalogImageHistory; }

    // Held weakly; without one the actions run silently.
    void setFeedback(UserActionFeedbackCenter* feedback);
    UserActionFeedbackCenter* feedback() const;

    // Reloads everything shown, step by step; a failing step keeps its fallback and the next one runs.
    QCoro::Task<void> load();
    // Saves the whole record with the catalog sharing owner's values; a save waits for the one before it, so the
    // last save always writes the newest record.
    QCoro::Task<void> persist();

    // ---- Maintenance ----
    QCoro::Task<void> clearCache();
    QCoro::Task<void> clearRecognitionCache();
    QCoro::Task<void> prepareRecognition();

    // ---- Prices and credentials ----
    QCoro::Task<void> refreshPrices();
    QCoro::Task<void> saveEbayToken();
    QCoro::Task<void> clearEbayToken();
    QCoro::Task<void> savePriceChartingKey();
    QCoro::Task<void> clearPriceChartingKey();

    // ---- Catalog and artwork progress ----
    QCoro::Task<void> refreshCatalogRelease();
    QCoro::Task<void> retryFailedCatalogImages();
    QCoro::Task<void> retryRemainingCatalogImages();
    QCoro::Task<void> downloadMissingReferenceArtwork();
    QCoro::Task<void> pauseReferenceArtwork();
    QCoro::Task<void> resumeReferenceArtwork();
    QCoro::Task<void> readCatalogBuildSnapshot();
    QCoro::Task<void> readReferenceArtworkStatus();
    // The price build (1 s while running, else 2 s) and reference artwork (1 s while working, else 3 s) polls,
    // while the page is shown.
    void startMonitors();
    void stopMonitors();

signals:
    void settingsChanged();
    // Any other value changed.
    void changed();

private:
    // Stores the value and notifies only when it differs from the one held.
    template <typename Value, typename Incoming> void assign(Value& field, Incoming&& value)
    {
        if (field == value) {
            return;
        }
        field = std::forward<Incoming>(value);
        emit changed();
    }
    void setPreparing(bool preparing, double fraction);
    void reportFailure(std::string_view titleKey, std::string_view operation, const std::exception_ptr& error);
    void presentSuccess(std::string_view key);
    // A warning naming the failed cards and why, or the success banner when none failed.
    void presentPricingOutcome(const PricingRefreshProgress& tally);
    QCoro::Task<void> loadSettingsRecord();
    QCoro::Task<void> loadFolderSizes();
    QCoro::Task<void> loadRecognition();
    QCoro::Task<void> loadCredentialFlags();
    QCoro::Task<void> loadCatalogRelease();
    QCoro::Task<bool> writeSettings(const AppSettings& settings);
    QCoro::Task<void> prepareWithoutIndex();
    QCoro::Task<void> prepareWithIndex();
    QCoro::Task<void> storeCredential(std::string_view account, std::string& typed, std::string_view operation);
    QCoro::Task<void> removeCredential(std::string_view account, std::string_view operation);
    QCoro::Task<void> attachToCatalogUpdateIfNeeded();
    void startProgressMonitor();
    QCoro::Task<void> pollCatalogUpdate();
    void attachCatalogImageDownloads();
    void drainCatalogImageJobs();
    void handleCatalogImageJob(const CatalogImageDownloadJob& job);
    void pollPricingProgress();
    void schedulePriceBuildPoll();
    void scheduleReferenceArtworkPoll();

    SettingsDependencies m_dependencies;
    AppSettings m_settings;
    bool m_hasReadSettings = false;
    std::optional<DatabaseInformation> m_information;
    std::optional<SyncProgress> m_progress;
    std::optional<CatalogUpdatePersistentJob> m_catalogJob;
    bool m_isSyncing = false;
    std::int64_t m_cacheBytes = 0;
    std::int64_t m_cardImageBytes = 0;
    std::int64_t m_collectionPhotoBytes = 0;
    std::int64_t m_scanImageBytes = 0;
    std::int64_t m_conditionImageBytes = 0;
    RecognitionReadiness m_readiness;
    VisualIndexProgress m_visualIndexProgress;
    std::optional<ArtworkIndexStatus> m_artworkStatus;
    ReferenceArtworkStatus m_referenceArtworkStatus;
    bool m_isPreparingRecognition = false;
    double m_prepareProgressFraction = 0;
    bool m_ebayConfigured = false;
    bool m_priceChartingConfigured = false;
    std::string m_ebayToken;
    std::string m_priceChartingKey;
    bool m_isRefreshingPrices = false;
    PricingRefreshProgress m_pricingProgress;
    std::optional<std::string> m_pricingFailureSummary;
    CatalogPriceBuildSnapshot m_catalogBuildSnapshot = CatalogPriceBuildSnapshot::idle();
    std::optional<CatalogImageDownloadJob> m_catalogImageJob;
    std::vector<CatalogImageDownloadHistoryEntry> m_catalogImageHistory;
    std::vector<Condition> m_conditions;
    std::vector<CollectionLanguage> m_languages;
    std::vector<CollectionLocation> m_locations;
    std::optional<std::string> m_installedCatalogRelease;
    std::int64_t m_pendingCatalogMatches = 0;
    bool m_isRefreshingCatalogRelease = false;
    QPointer<UserActionFeedbackCenter> m_feedback;

    bool m_saving = false;
    // Saves waiting for the running one to end, written or not.
    CoroutineWaitList m_saveWaiters{this};
    std::optional<CancellationToken> m_preparation;
    QTimer m_catalogUpdateTimer;
    bool m_catalogUpdatePollRunning = false;
    std::optional<std::string> m_lastProgressDetail;
    std::shared_ptr<void> m_catalogImageStream;
    QTimer m_catalogImageTimer;
    std::optional<std::string> m_lastAnnouncedCatalogImageJobID;
    QTimer m_pricingTimer;
    QTimer m_priceBuildTimer;
    QTimer m_referenceArtworkTimer;
    bool m_monitorsRunning = false;
    // Drops the completions of work that outlives the model.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tessavane
