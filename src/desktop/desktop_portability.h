#pragma once

#include <QCoroTask>

#include <filesystem>
#include <memory>

namespace tessavane {

class DesktopBackupRestoring;

// The export model the File menu uses: exports the whole collection as the JSON document to a file. A failure
// gives false; the model records its message and logs the user-facing failure itself.
class DesktopCollectionExporting {
public:
    virtual ~DesktopCollectionExporting() = default;
    virtual QCoro::Task<bool> exportWholeCollectionAsJSON(std::filesystem::path destination) = 0;
};

// The backup model the File menu uses. A new model starts with its include-images and include-analytics options
// on and loads the user's saved options in the background; `optionsLoaded` completes once they are set.
class DesktopBackupCreating {
public:
    virtual ~DesktopBackupCreating() = default;
    virtual QCoro::Task<void> optionsLoaded() = 0;
    // Creates a backup folder inside `destinationParent` with the options as they are at that moment.
    virtual QCoro::Task<bool> create(std::filesystem::path destinationParent) = 0;
};

// Makes the portability view models for the menus, one per command run. The application supplies it with the
// container once launch has built it; until then the menus' export, backup and restore items are disabled.
class DesktopPortability {
public:
    virtual ~DesktopPortability() = default;
    virtual std::unique_ptr<DesktopCollectionExporting> makeExport() = 0;
    virtual std::unique_ptr<DesktopBackupCreating> makeBackup() = 0;
    // The restore of the menu's restore flow.
    virtual std::shared_ptr<DesktopBackupRestoring> makeRestore() = 0;
};

} // namespace tessavane
