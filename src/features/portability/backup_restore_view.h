#pragma once

#include "features/portability/portability_services.h"
#include "models/portability/backup_manifest.h"

#include <QCoroTask>
#include <QWidget>

#include <filesystem>
#include <optional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace tessavane {

class BackupViewModel;
class DesktopPageScroll;

// The page of the backup destination: what a personal backup holds, its two options, the backup into a chosen
// folder, the restore of a chosen backup after a confirmation that summarises its manifest, and the latest backup
// made while the application runs (here or from the menu) with a failed backup's line; a failed restore's line
// stays in the restore card. Every outcome is a banner; after a restore has run, every page reads again.
// Without services the options stay ticked, the backup does nothing and a confirmed restore reports its failure.
class BackupRestoreView : public QWidget {
    Q_OBJECT

public:
    explicit BackupRestoreView(PortabilityScreenEnvironment environment, QWidget* parent = nullptr);

    BackupViewModel* model() const { return m_model; }
    // The contents list as shown: the four fixed items, then the images and analytics the options take.
    QStringList contentsItems() const;
    // The latest-backup card's rows as label and value, and its error line; the card is hidden without either.
    QList<QPair<QString, QString>> latestBackupRows() const;
    QWidget* latestBackupCard() const { return m_latestCard; }
    // A failed backup's line, under the latest backup.
    QLabel* latestBackupError() const { return m_latestError; }
    // A failed restore's line, in the restore card: it is no backup of this page's.
    QLabel* restoreError() const { return m_restoreError; }
    QCheckBox* includeImagesToggle() const { return m_includeImages; }
    QCheckBox* includeAnalyticsToggle() const { return m_includeAnalytics; }
    QPushButton* createButton() const { return m_create; }
    const std::optional<std::filesystem::path>& pendingRestore() const { return m_pendingRestore; }

    QCoro::Task<void> createBackup();
    // The restore button: the open panel, then the confirmation.
    QCoro::Task<void> requestRestore();
    QCoro::Task<void> prepareRestore(std::filesystem::path chosen);
    QCoro::Task<void> performRestore();

private:
    QWidget* makeHeader();
    QWidget* makeBackupCard();
    QWidget* makeRestoreCard();
    QWidget* makeLatestCard();
    void render();
    void cancelRestore();

    PortabilityScreenEnvironment m_environment;
    BackupViewModel* m_model = nullptr;
    DesktopPageScroll* m_scroll = nullptr;
    QWidget* m_contents = nullptr;
    QWidget* m_optionalContents[2] = {nullptr, nullptr};
    QCheckBox* m_includeImages = nullptr;
    QCheckBox* m_includeAnalytics = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_restore = nullptr;
    QWidget* m_latestCard = nullptr;
    QWidget* m_latestRows = nullptr;
    QLabel* m_latestError = nullptr;
    QLabel* m_restoreError = nullptr;
    std::optional<std::filesystem::path> m_pendingRestore;
    std::optional<BackupManifest> m_pendingManifest;
};

} // namespace tessavane
