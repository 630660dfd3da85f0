/*
 * Holds the settings record and the facts shown beside it, and ties the page's parts together. A
 * load awaits one step after another; each store read runs on a worker and its result is assigned
 * back here, with a fallback when the read fails. Edits change only the record in memory, and
 * `persist` writes it, one save at a time and only once a load has read the stored record. The
 * parts get a function that calls `load`, so their actions refresh the whole page, and their
 * change signals are passed on as this model's own.
 */
#include "features/settings/settings_view_model.h"

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/catalog_distribution/catalog_reconciliation_store.h"
#include "data/stores/settings/settings_store.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/localizable_resource.h"
#include "foundation/logging/app_logger.h"
#include "services/images/image_cache_manager.h"
#include "ui/concurrency/worker_call.h"

#include <array>
#include <filesystem>

namespace tessavane {

namespace {

// The sizes of "Images" and of its four folders shown apart, in one walk: the files under the whole folder and,
// by the first folder of their path, under each of the four. A folder that cannot be read counts 0.
std::array<std::int64_t, 5> imageFolderSizes(const std::filesystem::path& images)
{
    // The order matters: the folder at position i is counted in `sizes[i + 1]`, and slot 0 holds
    // the total. `loadFolderSizes` unpacks the array by the same positions.
    static const std::array<std::string_view, 4> shownApart{"Cards", "Collection", "Scans", "Condition"};
    std::array<std::int64_t, 5> sizes{};
    std::error_code error;
    // If the folder is missing or can't be opened, `error` is set, the loop never starts and all
    // five sizes stay 0.
    std::filesystem::recursive_directory_iterator walk(images, error);
    // Advancing with an error code avoids an exception; an error there ends the walk and keeps
    // what was counted so far.
    for (const std::filesystem::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
        std::error_code entryError;
        // Entry errors have their own variable, so one unreadable file is skipped without ending
        // the walk.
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
        // For "Images/Cards/a/b.jpg" the relative path is "Cards/a/b.jpg" and its first element
        // "Cards", so the bytes go to slots 0 and 1. A file lying directly in the folder has its
        // own name as first element and normally counts only in the total.
        const auto first = relative.begin()->native();
        for (std::size_t index = 0; index < shownApart.size(); ++index) {
            if (first == shownApart[index]) {
                sizes[index + 1] += bytes;
            }
        }
    }
    return sizes;
}

} // namespace

// The parts are built from the `m_dependencies` member because the parameter has been moved from
// by then. They also take a reference to `m_feedback`, which therefore has to be declared before
// them.
SettingsViewModel::SettingsViewModel(SettingsDependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_credentials(std::make_unique<SettingsCredentials>(m_dependencies.credentials, m_feedback, reloadPage()))
    , m_recognition(std::make_unique<SettingsRecognition>(m_dependencies.database, m_dependencies.visualCardIndex,
                                                          m_dependencies.featureGeneration, m_feedback, reloadPage()))
    , m_priceRefresh(std::make_unique<SettingsPriceRefresh>(m_dependencies.pricingRefresh, m_feedback, reloadPage()))
    , m_catalogProgress(std::make_unique<SettingsCatalogProgress>(
          SettingsCatalogProgress::Services{.catalogSync = m_dependencies.catalogSync,
                                            .imageDownloads = m_dependencies.imageDownloads,
                                            .catalogRelease = m_dependencies.catalogRelease,
                                            .trustManifest = m_dependencies.trustManifest},
          m_feedback))
    , m_buildMonitors(std::make_unique<SettingsBuildMonitors>(m_dependencies.catalogPriceBuild,
                                                              m_dependencies.referenceArtwork, m_feedback))
{
    connect(m_credentials.get(), &SettingsCredentials::changed, this, &SettingsViewModel::changed);
    connect(m_recognition.get(), &SettingsRecognition::changed, this, &SettingsViewModel::changed);
    connect(m_priceRefresh.get(), &SettingsPriceRefresh::changed, this, &SettingsViewModel::changed);
    connect(m_catalogProgress.get(), &SettingsCatalogProgress::changed, this, &SettingsViewModel::changed);
    connect(m_buildMonitors.get(), &SettingsBuildMonitors::changed, this, &SettingsViewModel::changed);
}

SettingsViewModel::~SettingsViewModel() = default;

std::function<QCoro::Task<void>()> SettingsViewModel::reloadPage()
{
    // Only captures `this`, so it can be made while the constructor is still building the parts;
    // nothing is loaded until a part calls it.
    return [this] { return load(); };
}

void SettingsViewModel::setSettings(const AppSettings& settings)
{
    if (m_settings == settings) {
        return;
    }
    // Stored before the signal, so a listener that reads the record back gets the new one.
    m_settings = settings;
    emit settingsChanged();
}

UserActionFeedbackCenter* SettingsViewModel::feedback() const
{
    return m_feedback.center();
}

void SettingsViewModel::setFeedback(UserActionFeedbackCenter* feedback)
{
    if (m_feedback.setCenter(feedback)) {
        emit changed();
    }
}

// The record comes first, so the settings are shown without waiting for the slower steps. Each
// step is awaited before the next starts, and the parts call this again after their own actions.
QCoro::Task<void> SettingsViewModel::load()
{
    co_await loadSettingsRecord();
    auto store = m_dependencies.store;
    auto database = m_dependencies.database;
    {
        auto reading = attemptOnWorker([store] { return store->settings()->databaseInformation(); });
        auto read = co_await std::move(reading);
        // A failed read assigns an empty optional, so old database facts are not left on the page.
        assign(m_information, read.value);
    }
    co_await loadFolderSizes();
    co_await m_recognition->loadStatus();
    co_await m_buildMonitors->readReferenceArtworkStatus();
    co_await loadPickerLists();
    co_await m_credentials->loadStoredFlags();
    co_await m_buildMonitors->readCatalogBuildSnapshot();
    co_await m_catalogProgress->loadCatalogRelease();
    {
        // Only the number of matches is brought back from the worker; a failed count shows as 0.
        auto counting = attemptOnWorker(
            [database] { return CatalogReconciliationStore(*database).pendingCatalogMatches().size(); });
        auto pending = co_await std::move(counting);
        assign(m_pendingCatalogMatches, static_cast<std::int64_t>(pending.value.value_or(0)));
    }
    co_await m_catalogProgress->attachToCatalogUpdateIfNeeded();
    m_catalogProgress->attachCatalogImageDownloads();
}

// The three lists are read one after another, each with its own fallback: a failed read empties
// that list and leaves the other two alone.
QCoro::Task<void> SettingsViewModel::loadPickerLists()
{
    auto store = m_dependencies.store;
    auto database = m_dependencies.database;
    auto readingConditions = attemptOnWorker([database] { return SettingsStore(*database).taxonomyConditions(); });
    auto conditions = co_await std::move(readingConditions);
    assign(m_conditions, conditions.value.value_or(std::vector<Condition>{}));
    auto readingLanguages = attemptOnWorker([store] { return store->collection()->languages(); });
    auto languages = co_await std::move(readingLanguages);
    assign(m_languages, languages.value.value_or(std::vector<CollectionLanguage>{}));
    auto readingLocations = attemptOnWorker([store] { return store->collection()->locations(); });
    auto locations = co_await std::move(readingLocations);
    assign(m_locations, locations.value.value_or(std::vector<CollectionLocation>{}));
}

QCoro::Task<void> SettingsViewModel::loadSettingsRecord()
{
    auto store = m_dependencies.store;
    auto reading = attemptOnWorker([store] { return store->settings()->load(); });
    auto read = co_await std::move(reading);
    if (read.value) {
        // Set before the record, so that listeners of `settingsChanged` already find saving
        // allowed. The stored record replaces whatever was held, edits not yet saved included.
        m_hasReadSettings = true;
        setSettings(*read.value);
        co_return;
    }
    AppLogger(AppLogCategory::database).error("settings read failed; saves stay off until a read succeeds");
    // Turned off before the defaults go in: from here `persist` refuses to write, so they can't
    // overwrite the stored record.
    m_hasReadSettings = false;
    setSettings(AppSettings{});
}

QCoro::Task<void> SettingsViewModel::loadFolderSizes()
{
    const auto images = m_dependencies.storageRoot / "Images";
    auto measuring = attemptOnWorker([images] { return imageFolderSizes(images); });
    auto sizes = co_await std::move(measuring);
    // If the measuring itself fails, all five values become 0.
    const auto values = sizes.value.value_or(std::array<std::int64_t, 5>{});
    assign(m_cacheBytes, values[0]);
    assign(m_cardImageBytes, values[1]);
    assign(m_collectionPhotoBytes, values[2]);
    assign(m_scanImageBytes, values[3]);
    assign(m_conditionImageBytes, values[4]);
}

QCoro::Task<bool> SettingsViewModel::writeSettings(const AppSettings& settings)
{
    auto store = m_dependencies.store;
    // The record is captured by value, so an edit made while the worker is writing can't change
    // what is being saved.
    auto writing = attemptOnWorker([store, settings] { store->settings()->save(settings); });
    auto written = co_await std::move(writing);
    if (written.error) {
        m_feedback.reportFailure("feedback.unable_to_save_settings", "persist_settings", written.error);
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> SettingsViewModel::persist()
{
    // One save at a time: a later call waits, then writes the record as it is by then.
    while (m_saving) {
        // A loop and not a single check, because all waiters are woken together: the first to go
        // on raises `m_saving` again and the others have to wait once more.
        co_await m_saveWaiters.wait();
    }
    // Checked after the wait, since a load may have changed it meanwhile. Returning here is fine
    // for the waiters, as `m_saving` has not been raised yet.
    if (!m_hasReadSettings) {
        if (auto* center = m_feedback.center()) {
            center->presentError(LocalizableResource{"feedback.unable_to_save_settings"}.resolve());
        }
        co_return;
    }
    // No await lies between the loop's last test and this line, so two calls can't both get past
    // it.
    m_saving = true;
    // The owner's two values are put into the held record too, not just into the written copy, so
    // the page shows what is saved.
    if (const auto& sharing = m_dependencies.catalogSharing) {
        auto settings = m_settings;
        settings.catalogSource = sharing->source();
        settings.catalogLocalSharingEnabled = sharing->sharingEnabled();
        setSettings(settings);
    }
    const bool saved = co_await writeSettings(m_settings);
    if (saved) {
        // The function is optional, and calling an empty `std::function` would throw and leave
        // `m_saving` raised.
        if (m_dependencies.considerReferenceArtworkPrefetch) {
            co_await m_dependencies.considerReferenceArtworkPrefetch();
        }
        co_await m_buildMonitors->readReferenceArtworkStatus();
    }
    // Lowered before the waiters are woken, or they would find it still raised and wait again.
    // This is reached after a failed write too, so one failure does not block later saves.
    m_saving = false;
    m_saveWaiters.wakeAll();
}

QCoro::Task<void> SettingsViewModel::clearCache()
{
    auto cache = m_dependencies.imageCache;
    if (!cache) {
        co_return;
    }
    auto clearing = attemptOnWorker([cache] { cache->clearCatalogCache(); });
    auto cleared = co_await std::move(clearing);
    // After a failure the sizes stay as last measured and no success is shown.
    if (cleared.error) {
        m_feedback.reportFailure("feedback.unable_to_clear_cache", "clear_cache", cleared.error);
        co_return;
    }
    assign(m_cacheBytes, std::int64_t(0));
    assign(m_cardImageBytes, std::int64_t(0));
    assign(m_scanImageBytes, std::int64_t(0));
    assign(m_conditionImageBytes, std::int64_t(0));
    m_feedback.presentSuccess("feedback.cache_cleared");
    // The artwork status is read again because its earlier value dates from before the cache was
    // emptied.
    co_await m_buildMonitors->readReferenceArtworkStatus();
}

} // namespace tessavane
