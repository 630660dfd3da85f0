#pragma once

#include "models/personal_data/personal_data_purge_records.h"

#include <QCoroTask>
#include <QObject>

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {

class LocalCollectionSyncRefreshing;
class PersonalDataPurging;
class ScanQueueService;

// What the erase screen reaches.
struct PersonalDataPurgeDependencies {
    std::shared_ptr<PersonalDataPurging> purging;
    // Stopped before a purge, so no recognition writes while personal data goes, and reloaded after one succeeded.
    std::shared_ptr<ScanQueueService> scanQueue;
    // Re-read after a successful purge.
    std::shared_ptr<LocalCollectionSyncRefreshing> localSync;
};

// Everything the erase-personal-data screen shows and changes: the preview of what a purge removes, the user's
// choices, the acknowledgement, the run, its outcome and the last failure. One per page; main thread only. Writing a
// field the value it holds notifies nobody, except a category flag set in place, which always notifies. No
// operation throws: a failure becomes `errorMessage` and one log line.
class PersonalDataPurgeViewModel : public QObject {
    Q_OBJECT

public:
    explicit PersonalDataPurgeViewModel(PersonalDataPurgeDependencies dependencies, QObject* parent = nullptr);

    // Scan history, collection, images, analytics and pricing on; wishlist, tracked sets and decks off.
    static PersonalDataPurgeCategories initialCategories();

    // ---- Observable state ----

    // The preview of the last plan read; none before a read succeeds and after one fails.
    const std::optional<PersonalDataPurgePreview>& preview() const { return m_preview; }
    const PersonalDataPurgeCategories& categories() const { return m_categories; }
    PersonalDataPurgeScope scope() const { return m_scope; }
    // The user confirmed that the purge cannot be undone.
    bool acknowledged() const { return m_acknowledged; }
    // A purge or a retry runs.
    bool isWorking() const { return m_isWorking; }
    bool isRetryingCleanup() const { return m_isRetryingCleanup; }
    // The outcome of the last successful purge or retry; nothing clears it.
    const std::optional<PersonalDataPurgeResult>& result() const { return m_result; }
    const std::optional<std::string>& errorMessage() const { return m_errorMessage; }
    // The final confirmation is asked while true.
    bool confirmPurge() const { return m_confirmPurge; }
    // Acknowledged, idle and without a result; the preview and the choices play no part.
    bool canPurge() const { return m_acknowledged && !m_isWorking && !m_result; }
    // The user's four choices with the four fixed categories always on, and the scope.
    PersonalDataPurgeRequest purgeRequest() const;

    void setCategories(const PersonalDataPurgeCategories& categories);
    // One flag changed in place: always notifies, even with the value it held.
    void setCategory(bool PersonalDataPurgeCategories::*flag, bool on);
    void setScope(PersonalDataPurgeScope scope);
    void setAcknowledged(bool acknowledged);
    void setConfirmPurge(bool confirm);

    // ---- Operations ----

    // A fresh preview; a preview of an account with cloud sync on brings the scope back to this computer.
    QCoro::Task<void> load();
    // A fresh preview, the scope left alone.
    QCoro::Task<void> refreshPreview();
    // Every category on (notifying even when they were), then a preview refresh in the background.
    void selectAllPersonalData();
    // The purge, when `canPurge`: the scan queue stopped first; on success the result published, then the scan queue
    // and the local sync state reloaded; on failure the message set and nothing reloaded.
    QCoro::Task<void> execute();
    // The failed files of the result tried again; nothing without failures or while working.
    QCoro::Task<void> retryCleanup();

    // The text shown for a purge that failed with `error`: a sync failure's own message, else the failure body.
    static std::string purgeFailureMessage(const std::exception_ptr& error);

signals:
    void previewChanged();
    void categoriesChanged();
    void scopeChanged();
    void acknowledgedChanged();
    void workingChanged();
    void retryingCleanupChanged();
    void resultChanged();
    void errorMessageChanged();
    void confirmPurgeChanged();

private:
    QCoro::Task<std::optional<PersonalDataPurgePreview>> readPreview() const;
    void setPreview(std::optional<PersonalDataPurgePreview> preview);
    void setWorking(bool working);
    void setRetryingCleanup(bool retrying);
    void setResult(std::optional<PersonalDataPurgeResult> result);
    void setErrorMessage(std::optional<std::string> message);

    PersonalDataPurgeDependencies m_dependencies;
    std::optional<PersonalDataPurgePreview> m_preview;
    PersonalDataPurgeCategories m_categories = initialCategories();
    PersonalDataPurgeScope m_scope = PersonalDataPurgeScope::thisDevice;
    bool m_acknowledged = false;
    bool m_isWorking = false;
    bool m_isRetryingCleanup = false;
    std::optional<PersonalDataPurgeResult> m_result;
    std::optional<std::string> m_errorMessage;
    bool m_confirmPurge = false;
};

} // namespace tessavane
