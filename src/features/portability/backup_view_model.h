#pragma once

#include "features/portability/portability_services.h"
#include "models/portability/backup_manifest.h"
#include "ui/concurrency/coroutine_wait_list.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tessavane {

class NotificationCenter;

// The backup made last while the application runs, by any screen; main thread only.
struct LatestBackup {
    std::optional<BackupResult> result;
};

// Which operation the error text belongs to: each card of the backup page shows its own.
enum class BackupOperation { create, restore };

// Personal backups from the screens: creates a backup folder inside a chosen folder with the two options, restores
// a chosen backup into the live database, and keeps the options in the user's settings. The file work runs in the
// backup service on a worker. It shows no banner and posts nothing itself: its callers do, after a restore through
// `announceRestoredData`. Neither operation refuses a call while one runs; the page disables its buttons meanwhile.
// Main thread only.
class BackupViewModel : public QObject {
    Q_OBJECT

public:
    // Starts reading the saved options; until they are read both are on.
    explicit BackupViewModel(PortabilityServices services, QObject* parent = nullptr);

    // The backup made by the last successful create, here or by another model over the same services; a failure and
    // every restore leave it.
    const std::optional<BackupResult>& result() const { return m_result; }
    // The text of the last failure; cleared when an operation starts.
    const std::optional<std::string>& errorMessage() const { return m_errorMessage; }
    // The operation that failed with the error text; meaningful while there is one.
    BackupOperation failedOperation() const { return m_failedOperation; }
    bool includeImages() const { return m_includeImages; }
    bool includeAnalytics() const { return m_includeAnalytics; }
    bool isWorking() const { return m_isWorking; }
    bool optionsAreLoaded() const { return m_optionsLoaded; }

    // Each sets the option and stores both in the settings, even when it did not change. An option set before the
    // saved ones were read keeps the value set.
    void setIncludeImages(bool include);
    void setIncludeAnalytics(bool include);
    // Completes once the saved options have been read (or could not be).
    QCoro::Task<void> optionsLoaded();

    // A backup with the options as they are now.
    QCoro::Task<bool> create(std::filesystem::path destinationParent);
    // Restores a backup folder, or the folder of a chosen "manifest.json".
    QCoro::Task<bool> restore(std::filesystem::path from);

    // The manifest of the backup a choice stands for (the folder, or the folder holding a chosen file); none when it
    // cannot be read or decoded. Blocking: reads the file.
    static std::optional<BackupManifest> readManifest(const std::filesystem::path& chosen);
    // The restore confirmation's lines joined by line feeds: the warning, the collection, then with a manifest its
    // images and its analytics (contained when the manifest does not say).
    static std::string restoreConfirmMessage(const std::optional<BackupManifest>& manifest);
    // After a restore: the catalog store and every page read again.
    static void announceRestoredData(NotificationCenter& notifications);

signals:
    void resultChanged();
    void errorMessageChanged();
    void includeImagesChanged();
    void includeAnalyticsChanged();
    void isWorkingChanged();

private:
    QCoro::Task<void> loadOptions();
    QCoro::Task<void> persistOptions();
    void setErrorMessage(std::optional<std::string> message);
    void setWorking(bool working);
    void finishFailed(const std::exception_ptr& error, BackupOperation operation);

    PortabilityServices m_services;
    std::optional<BackupResult> m_result;
    std::optional<std::string> m_errorMessage;
    BackupOperation m_failedOperation = BackupOperation::create;
    bool m_includeImages = true;
    bool m_includeAnalytics = true;
    bool m_isWorking = false;
    bool m_optionsLoaded = false;
    CoroutineWaitList m_optionsWaiters{this};
    bool m_optionsTouched = false;
    // The stores of the options in the order they were asked for, shared with their workers.
    struct OptionWrites {
        std::mutex lock;
        std::uint64_t written = 0;
    };
    std::shared_ptr<OptionWrites> m_optionWrites = std::make_shared<OptionWrites>();
    std::uint64_t m_optionSequence = 0;
};

} // namespace tessavane
