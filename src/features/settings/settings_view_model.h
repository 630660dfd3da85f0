#pragma once

#include "features/settings/settings_action_feedback.h"
#include "features/settings/settings_build_monitors.h"
#include "features/settings/settings_catalog_progress.h"
#include "features/settings/settings_credentials.h"
#include "features/settings/settings_dependencies.h"
#include "features/settings/settings_price_refresh.h"
#include "features/settings/settings_recognition.h"
#include "models/catalog/database_information.h"
#include "models/collection/collection_language.h"
#include "models/collection/collection_location.h"
#include "models/settings/app_settings.h"
#include "models/taxonomy/taxonomy_records.h"
#include "ui/concurrency/coroutine_wait_list.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tessavane {

class UserActionFeedbackCenter;

// The settings page's model: the settings record as edited and its saves, the facts shown beside it (database facts,
// folder sizes, picker lists, catalog matches to review) and the page's load. It owns one part per job, each with its
// own properties, which the views reach through it: the credentials, recognition, the price refresh, the catalog's
// progress and the background build monitors; `changed` carries every part's changes too. Main thread only; every
// value notifies only when it really changes. No operation throws: failures of the user's actions are shown through
// the feedback center, the others fall back to a safe value.
class SettingsViewModel final : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t preparationPageSize = 16;

    explicit SettingsViewModel(SettingsDependencies dependencies, QObject* parent = nullptr);
    ~SettingsViewModel() override;

    const SettingsDependencies& dependencies() const { return m_dependencies; }

    // ---- The page's parts ----
    SettingsCredentials& credentials() const { return *m_credentials; }
    SettingsRecognition& recognition() const { return *m_recognition; }
    SettingsPriceRefresh& priceRefresh() const { return *m_priceRefresh; }
    // The catalog update, the catalog image downloads and the catalog release.
    SettingsCatalogProgress& catalogProgress() const { return *m_catalogProgress; }
    // The price build and the reference artwork.
    SettingsBuildMonitors& buildMonitors() const { return *m_buildMonitors; }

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
    const std::vector<Condition>& conditions() const { return m_conditions; }
    const std::vector<CollectionLanguage>& languages() const { return m_languages; }
    const std::vector<CollectionLocation>& locations() const { return m_locations; }
    std::int64_t pendingCatalogMatches() const { return m_pendingCatalogMatches; }

    // Held weakly; without one the actions run silently.
    void setFeedback(UserActionFeedbackCenter* feedback);
    UserActionFeedbackCenter* feedback() const;

    // Reloads everything shown, step by step; a failing step keeps its fallback and the next one runs.
    QCoro::Task<void> load();
    // Saves the whole record with the catalog sharing owner's values; a save waits for the one before it, so the
    // last save always writes the newest record.
    QCoro::Task<void> persist();
    // Empties the catalog image cache.
    QCoro::Task<void> clearCache();

signals:
    void settingsChanged();
    // Any other value changed, the parts' included.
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
    std::function<QCoro::Task<void>()> reloadPage();
    QCoro::Task<void> loadSettingsRecord();
    QCoro::Task<void> loadFolderSizes();
    QCoro::Task<void> loadPickerLists();
    QCoro::Task<bool> writeSettings(const AppSettings& settings);

    SettingsDependencies m_dependencies;
    AppSettings m_settings;
    bool m_hasReadSettings = false;
    std::optional<DatabaseInformation> m_information;
    std::int64_t m_cacheBytes = 0;
    std::int64_t m_cardImageBytes = 0;
    std::int64_t m_collectionPhotoBytes = 0;
    std::int64_t m_scanImageBytes = 0;
    std::int64_t m_conditionImageBytes = 0;
    std::vector<Condition> m_conditions;
    std::vector<CollectionLanguage> m_languages;
    std::vector<CollectionLocation> m_locations;
    std::int64_t m_pendingCatalogMatches = 0;
    SettingsActionFeedback m_feedback;

    bool m_saving = false;
    // Saves waiting for the running one to end, written or not.
    CoroutineWaitList m_saveWaiters{this};

    // After the feedback they show through, so they go first.
    std::unique_ptr<SettingsCredentials> m_credentials;
    std::unique_ptr<SettingsRecognition> m_recognition;
    std::unique_ptr<SettingsPriceRefresh> m_priceRefresh;
    std::unique_ptr<SettingsCatalogProgress> m_catalogProgress;
    std::unique_ptr<SettingsBuildMonitors> m_buildMonitors;
};

} // namespace tessavane
