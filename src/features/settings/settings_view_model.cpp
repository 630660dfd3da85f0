#include "features/settings/settings_view_model.h"

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/catalog_distribution/catalog_reconciliation_store.h"
#include "data/stores/settings/settings_store.h"
#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/keychain/keychain_credential_store.h"
#include "foundation/localization/localizable_resource.h"
#include "foundation/logging/app_logger.h"
#include "services/artwork_downloads/reference_artwork_prefetch_coordinator.h"
#include "services/feedback/user_facing_failure.h"
#include "services/pricing/catalog_price_build_controls.h"
#include "services/recognition/visual/visual_card_index.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"

#include <array>
#include <filesystem>

namespace tessavane {

namespace {

// The sizes of "Images" and of its four folders shown apart, in one walk: the files under the whole folder and,
// by the first folder of their path, under each of the four. A folder that cannot be read counts 0.
std::array<std::int64_t, 5> imageFolderSizes(const std::filesystem::path& images)
{
    static const std::array<std::string_view, 4> shownApart{"Cards", "Collection", "Scans", "Condition"};
    std::array<std::int64_t, 5> sizes{};
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(images, error);
    for (const std::filesystem::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
        std::error_code entryError;
        if (!walk->is_regular_file(entryError)) {
            continue;
        }
        const auto size = walk->file_size(entryError);
        if (entryError) {
            continue;
        }
        const auto bytes = static_cast<std::int64_t>(size);
        sizes[0] += bytes;
        const auto relative = walk->path().lexically_relative(images);
        const auto first = relative.begin()->native();
        for (std::size_t index = 0; index < shownApart.size(); ++index) {
            if (first == shownApart[index]) {
                sizes[index + 1] += bytes;
            }
        }
    }
    return sizes;
}

// A stored credential counts only when it is a non-empty text; a read error counts as none.
bool nonEmptyCredentialStored(KeychainCredentialStore& credentials, std::string_view account)
{
    try {
        const auto stored = credentials.get(account);
        return stored && !stored->empty();
    } catch (...) {
        return false;
    }
}

} // namespace

SettingsViewModel::SettingsViewModel(SettingsDependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
    m_catalogUpdateTimer.setSingleShot(true);
    m_catalogUpdateTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_catalogUpdateTimer, &QTimer::timeout, this,
            [this] { detached(pollCatalogUpdate(), "poll the catalog update"); });
    m_catalogImageTimer.setInterval(imageDownloadDrainMilliseconds);
    connect(&m_catalogImageTimer, &QTimer::timeout, this, &SettingsViewModel::drainCatalogImageJobs);
    m_pricingTimer.setInterval(priceRefreshPollMilliseconds);
    m_pricingTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pricingTimer, &QTimer::timeout, this, &SettingsViewModel::pollPricingProgress);
    m_priceBuildTimer.setSingleShot(true);
    connect(&m_priceBuildTimer, &QTimer::timeout, this,
            [this] { detached(readCatalogBuildSnapshot(), "poll the price build"); });
    m_referenceArtworkTimer.setSingleShot(true);
    connect(&m_referenceArtworkTimer, &QTimer::timeout, this,
            [this] { detached(readReferenceArtworkStatus(), "poll the reference artwork"); });
}

SettingsViewModel::~SettingsViewModel()
{
    *m_alive = false;
    if (m_preparation) {
        m_preparation->cancel();
    }
}

void SettingsViewModel::setSettings(const AppSettings& settings)
{
    if (m_settings == settings) {
        return;
    }
    m_settings = settings;
    emit settingsChanged();
}

void SettingsViewModel::setEbayToken(std::string token)
{
    assign(m_ebayToken, std::move(token));
}

void SettingsViewModel::setPriceChartingKey(std::string key)
{
    assign(m_priceChartingKey, std::move(key));
}

UserActionFeedbackCenter* SettingsViewModel::feedback() const
{
    return m_feedback;
}

void SettingsViewModel::setFeedback(UserActionFeedbackCenter* feedback)
{
    if (m_feedback != feedback) {
        m_feedback = feedback;
        emit changed();
    }
}

void SettingsViewModel::reportFailure(std::string_view titleKey, std::string_view operation,
                                      const std::exception_ptr& error)
{
    if (!m_feedback) {
        return;
    }
    UserFacingFailure::log(error, operation);
    m_feedback->presentError(LocalizableResource{std::string(titleKey)}.resolve(), UserFacingFailure::detail(error));
}

void SettingsViewModel::presentSuccess(std::string_view key)
{
    if (m_feedback) {
        m_feedback->presentSuccess(LocalizableResource{std::string(key)});
    }
}

QCoro::Task<void> SettingsViewModel::load()
{
    co_await loadSettingsRecord();
    auto store = m_dependencies.store;
    auto database = m_dependencies.database;
    {
        auto work1 = attemptOnWorker([store] { return store->settings()->databaseInformation(); });
        auto read = co_await std::move(work1);
        assign(m_information, read.value);
    }
    co_await loadFolderSizes();
    co_await loadRecognition();
    co_await readReferenceArtworkStatus();
    {
        auto work2 = attemptOnWorker([database] { return SettingsStore(*database).taxonomyConditions(); });
        auto conditions = co_await std::move(work2);
        assign(m_conditions, conditions.value.value_or(std::vector<Condition>{}));
        auto work3 = attemptOnWorker([store] { return store->collection()->languages(); });
        auto languages = co_await std::move(work3);
        assign(m_languages, languages.value.value_or(std::vector<CollectionLanguage>{}));
        auto work4 = attemptOnWorker([store] { return store->collection()->locations(); });
        auto locations = co_await std::move(work4);
        assign(m_locations, locations.value.value_or(std::vector<CollectionLocation>{}));
    }
    co_await loadCredentialFlags();
    co_await readCatalogBuildSnapshot();
    co_await loadCatalogRelease();
    {
        auto work5 = attemptOnWorker(
            [database] { return CatalogReconciliationStore(*database).pendingCatalogMatches().size(); });
        auto pending = co_await std::move(work5);
        assign(m_pendingCatalogMatches, static_cast<std::int64_t>(pending.value.value_or(0)));
    }
    co_await attachToCatalogUpdateIfNeeded();
    attachCatalogImageDownloads();
}

QCoro::Task<void> SettingsViewModel::loadSettingsRecord()
{
    auto store = m_dependencies.store;
    auto work6 = attemptOnWorker([store] { return store->settings()->load(); });
    auto read = co_await std::move(work6);
    if (read.value) {
        m_hasReadSettings = true;
        setSettings(*read.value);
        co_return;
    }
    AppLogger(AppLogCategory::database).error("settings read failed; saves stay off until a read succeeds");
    m_hasReadSettings = false;
    setSettings(AppSettings{});
}

QCoro::Task<void> SettingsViewModel::loadFolderSizes()
{
    const auto images = m_dependencies.storageRoot / "Images";
    auto work7 = attemptOnWorker([images] { return imageFolderSizes(images); });
    auto sizes = co_await std::move(work7);
    const auto values = sizes.value.value_or(std::array<std::int64_t, 5>{});
    assign(m_cacheBytes, values[0]);
    assign(m_cardImageBytes, values[1]);
    assign(m_collectionPhotoBytes, values[2]);
    assign(m_scanImageBytes, values[3]);
    assign(m_conditionImageBytes, values[4]);
}

QCoro::Task<void> SettingsViewModel::loadRecognition()
{
    auto database = m_dependencies.database;
    auto work8 = attemptOnWorker([database] { return ArtworkStore(*database).featureCounts(); });
    auto readiness = co_await std::move(work8);
    if (readiness.value) {
        assign(m_readiness, *readiness.value);
    }
    if (auto index = m_dependencies.visualCardIndex) {
        auto work9 = attemptOnWorker([index] { return index->detailedStatus(); });
        auto status = co_await std::move(work9);
        if (status.value) {
            assign(m_visualIndexProgress, status.value->progress);
            assign(m_artworkStatus, std::optional(status.value->artwork));
        } else {
            assign(m_artworkStatus, std::optional<ArtworkIndexStatus>());
        }
    }
}

QCoro::Task<void> SettingsViewModel::loadCredentialFlags()
{
    auto credentials = m_dependencies.credentials;
    if (!credentials) {
        co_return;
    }
    auto work10 = attemptOnWorker([credentials] {
        return std::pair(nonEmptyCredentialStored(*credentials, ebayAccount),
                         nonEmptyCredentialStored(*credentials, priceChartingAccount));
    });
    auto flags = co_await std::move(work10);
    const auto values = flags.value.value_or(std::pair(false, false));
    assign(m_ebayConfigured, values.first);
    assign(m_priceChartingConfigured, values.second);
}

QCoro::Task<void> SettingsViewModel::loadCatalogRelease()
{
    auto* release = m_dependencies.catalogRelease;
    if (!release) {
        co_return;
    }
    co_await release->evaluate();
    assign(m_installedCatalogRelease, release->controller().installedRelease());
}

QCoro::Task<bool> SettingsViewModel::writeSettings(const AppSettings& settings)
{
    auto store = m_dependencies.store;
    auto work11 = attemptOnWorker([store, settings] { store->settings()->save(settings); });
    auto written = co_await std::move(work11);
    if (written.error) {
        reportFailure("feedback.unable_to_save_settings", "persist_settings", written.error);
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> SettingsViewModel::persist()
{
    // One save at a time: a later call waits, then writes the record as it is by then.
    while (m_saving) {
        co_await m_saveWaiters.wait();
    }
    if (!m_hasReadSettings) {
        if (m_feedback) {
            m_feedback->presentError(LocalizableResource{"feedback.unable_to_save_settings"}.resolve());
        }
        co_return;
    }
    m_saving = true;
    if (const auto& sharing = m_dependencies.catalogSharing) {
        auto settings = m_settings;
        settings.catalogSource = sharing->source();
        settings.catalogLocalSharingEnabled = sharing->sharingEnabled();
        setSettings(settings);
    }
    const bool saved = co_await writeSettings(m_settings);
    if (saved) {
        if (m_dependencies.considerReferenceArtworkPrefetch) {
            co_await m_dependencies.considerReferenceArtworkPrefetch();
        }
        co_await readReferenceArtworkStatus();
    }
    m_saving = false;
    m_saveWaiters.wakeAll();
}

QCoro::Task<void> SettingsViewModel::readCatalogBuildSnapshot()
{
    auto build = m_dependencies.catalogPriceBuild;
    if (!build) {
        co_return;
    }
    auto alive = m_alive;
    auto work12 = attemptOnWorker([build] { return build->currentSnapshot(); });
    auto snapshot = co_await std::move(work12);
    if (!*alive) {
        co_return;
    }
    if (snapshot.value) {
        assign(m_catalogBuildSnapshot, *snapshot.value);
    }
    schedulePriceBuildPoll();
}

QCoro::Task<void> SettingsViewModel::readReferenceArtworkStatus()
{
    auto coordinator = m_dependencies.referenceArtwork;
    if (!coordinator) {
        co_return;
    }
    auto alive = m_alive;
    auto work13 = attemptOnWorker([coordinator] { return coordinator->currentStatus(); });
    auto status = co_await std::move(work13);
    if (!*alive) {
        co_return;
    }
    if (status.value) {
        assign(m_referenceArtworkStatus, *status.value);
    }
    scheduleReferenceArtworkPoll();
}

} // namespace tessavane
