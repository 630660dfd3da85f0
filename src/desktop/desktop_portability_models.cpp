/*
 * Adapts the export and backup view models to the small interfaces the menus call. The factory
 * methods build an adapter from the one stored services value, and the adapter owns its view model
 * by value, so two command runs share no model state. The adapters add no coroutine of their own:
 * the caller gets the view model's task as it is, while the view model itself is destroyed with
 * the adapter.
 */
#include "desktop/desktop_portability_models.h"

#include "desktop/desktop_backup_restoring.h"
#include "features/portability/backup_view_model.h"
#include "features/portability/export_view_model.h"

namespace tessavane {
namespace {

class ModelCollectionExporting final : public DesktopCollectionExporting {
public:
    explicit ModelCollectionExporting(const PortabilityServices& services)
        : m_model(services)
    {
    }

    QCoro::Task<bool> exportWholeCollectionAsJSON(std::filesystem::path destination) override
    {
        // The mode is fixed to the full collection here, so a caller chooses the destination and
        // nothing else.
        return m_model.exportTo(CollectionExportMode::fullCollection(), true, std::move(destination));
    }

private:
    ExportViewModel m_model;
};

class ModelBackupCreating final : public DesktopBackupCreating {
public:
    explicit ModelBackupCreating(const PortabilityServices& services)
        : m_model(services)
    {
    }

    QCoro::Task<void> optionsLoaded() override { return m_model.optionsLoaded(); }
    QCoro::Task<bool> create(std::filesystem::path destinationParent) override
    {
        return m_model.create(std::move(destinationParent));
    }

private:
    BackupViewModel m_model;
};

class ModelBackupRestoring final : public DesktopBackupRestoring {
public:
    explicit ModelBackupRestoring(const PortabilityServices& services)
        : m_model(services)
    {
    }

    QCoro::Task<bool> restore(std::filesystem::path from) override { return m_model.restore(std::move(from)); }

private:
    BackupViewModel m_model;
};

} // namespace

ViewModelDesktopPortability::ViewModelDesktopPortability(PortabilityServices services)
    : m_services(std::move(services))
{
}

std::unique_ptr<DesktopCollectionExporting> ViewModelDesktopPortability::makeExport()
{
    return std::make_unique<ModelCollectionExporting>(m_services);
}

std::unique_ptr<DesktopBackupCreating> ViewModelDesktopPortability::makeBackup()
{
    return std::make_unique<ModelBackupCreating>(m_services);
}

// The restore runs on a second instance of the backup view model, apart from one handed out by
// `makeBackup`, so options set on one do not reach the other.
std::shared_ptr<DesktopBackupRestoring> ViewModelDesktopPortability::makeRestore()
{
    return std::make_shared<ModelBackupRestoring>(m_services);
}

} // namespace tessavane
