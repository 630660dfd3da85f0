/*
 * Samples the process's memory at once and measures a folder's disk usage on background threads,
 * then turns both into display texts. Each refresh stores its figures through setters that emit a
 * signal on a change, and stamps the time. Disk measurements may overlap; a generation number
 * decides which one may store its result.
 */
#include "features/memory/desktop_resource_usage_model.h"

#include "foundation/text/byte_count_format.h"
#include "services/resource_usage/desktop_resource_usage_service.h"
#include "ui/concurrency/thread_pool_start.h"
#include "ui/localization/localized_text.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>
#include <QThreadPool>

#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace tessavane {
namespace {

// The walk yields to interactive work: its threads run at a raised nice value, which a thread cannot take back
// without privilege, so they get a pool of their own.
QThreadPool& walkPool()
{
    // Created on first use and never deleted, so no pool destructor waits for a running walk when
    // the process exits.
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;
        // A newer refresh does not cancel an older walk, so two can run side by side; a third
        // waits for a free thread.
        created->setMaxThreadCount(2);
        return created;
    }();
    return *pool;
}

void lowerCurrentThreadPriority()
{
    // Linux keeps the nice value per thread, and pool threads are reused, so one call for each
    // thread is enough.
    thread_local bool lowered = false;
    if (!lowered) {
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
        lowered = true;
    }
}

} // namespace

DesktopResourceUsageModel::Dependencies DesktopResourceUsageModel::systemDependencies()
{
    return {
        .sampleFootprint = ProcessMemoryFootprint::sample,
        .measureDisk =
            [](std::filesystem::path root) {
                // The task owns its copy of the path, since it runs after this call has returned.
                return runOnThreadPool(&walkPool(), [root = std::move(root)] {
                    lowerCurrentThreadPriority();
                    return DesktopResourceUsageService::workspaceDiskUsage(root);
                });
            },
        .now = [] { return QDateTime::currentDateTimeUtc(); },
    };
}

DesktopResourceUsageModel::DesktopResourceUsageModel(std::filesystem::path workspaceRoot, QObject* parent)
    : DesktopResourceUsageModel(std::move(workspaceRoot), systemDependencies(), parent)
{
}

DesktopResourceUsageModel::DesktopResourceUsageModel(std::filesystem::path workspaceRoot, Dependencies dependencies,
                                                     QObject* parent)
    : QObject(parent)
    , m_workspaceRoot(std::move(workspaceRoot))
    , m_dependencies(std::move(dependencies))
{
}

QString DesktopResourceUsageModel::memoryDisplay() const
{
    if (!m_memoryBytes) {
        return localizedText("desktop.resource_usage_unavailable");
    }
    return QString::fromStdString(ByteCountFormat::memory(*m_memoryBytes));
}

QString DesktopResourceUsageModel::diskDisplay() const
{
    // Tested before the stored figure, so an old size is not shown while a new one is being
    // measured.
    if (m_isCalculatingDisk) {
        return localizedText("desktop.resource_usage_calculating");
    }
    if (!m_diskBytes) {
        return localizedText("desktop.resource_usage_unavailable");
    }
    return QString::fromStdString(ByteCountFormat::file(*m_diskBytes));
}

QString DesktopResourceUsageModel::diskAccessibilityValue() const
{
    return diskDisplay();
}

void DesktopResourceUsageModel::refreshMemory()
{
    const auto sample = m_dependencies.sampleFootprint();
    if (!sample) {
        DesktopResourceUsageService::log().error("Unable to read process physical footprint");
        setMemoryBytes(std::nullopt);
    } else {
        setMemoryBytes(sample->physicalFootprintBytes);
    }
    setLastUpdated(m_dependencies.now());
}

QCoro::Task<void> DesktopResourceUsageModel::refreshDisk()
{
    // After two quick starts the generations are 1 and 2. Walk 1 finds 2 on its return and leaves
    // everything alone, including the calculating state, which walk 2 still needs.
    const std::int64_t generation = ++m_diskGeneration;
    emit diskGenerationChanged();
    setCalculatingDisk(true);

    // The model may be destroyed during the wait, so this pointer is checked before any member is
    // read.
    QPointer<DesktopResourceUsageModel> self(this);
    const QFuture<std::optional<std::int64_t>> measurement = m_dependencies.measureDisk(m_workspaceRoot);
    // Awaited as a plain completion: a measurement abandoned without a result must not be read.
    co_await QFuture<void>(measurement);
    if (!self || m_diskGeneration != generation) {
        co_return;
    }
    // A measurement without a result counts as no figure and is displayed as unavailable.
    const std::optional<std::int64_t> bytes =
        measurement.resultCount() > 0 ? measurement.result() : std::optional<std::int64_t>();
    // Stored before the calculating state ends: that signal makes listeners read the figure, and
    // they would otherwise see the old one.
    setDiskBytes(bytes);
    setCalculatingDisk(false);
    setLastUpdated(m_dependencies.now());
}

void DesktopResourceUsageModel::setMemoryBytes(std::optional<std::int64_t> value)
{
    // The new value is in place before the signal, so a slot reads the current figure.
    if (std::exchange(m_memoryBytes, value) != value) {
        emit memoryBytesChanged();
    }
}

void DesktopResourceUsageModel::setDiskBytes(std::optional<std::int64_t> value)
{
    if (std::exchange(m_diskBytes, value) != value) {
        emit diskBytesChanged();
    }
}

void DesktopResourceUsageModel::setCalculatingDisk(bool value)
{
    if (std::exchange(m_isCalculatingDisk, value) != value) {
        emit isCalculatingDiskChanged();
    }
}

void DesktopResourceUsageModel::setLastUpdated(QDateTime value)
{
    // Compared first, because the move empties the argument.
    const bool changed = m_lastUpdated != value;
    m_lastUpdated = std::move(value);
    if (changed) {
        emit lastUpdatedChanged();
    }
}

} // namespace tessavane
