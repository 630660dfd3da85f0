#pragma once

#include "foundation/memory/process_memory_footprint.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace tessavane {

// What the resource usage indicator shows: the process's physical memory footprint and the disk space of the
// workspace folder, whether a disk measurement runs and when a figure was last refreshed. Lives on the UI
// thread; a changed figure emits its signal, an equal one is stored silently. Only the result of the most recently
// started disk measurement is applied.
class DesktopResourceUsageModel : public QObject {
    Q_OBJECT

public:
    using FootprintSampler = std::function<std::optional<ProcessMemoryFootprint::Sample>()>;
    // Measures a folder off the UI thread.
    using DiskMeasurer = std::function<QFuture<std::optional<std::int64_t>>(std::filesystem::path)>;
    using Clock = std::function<QDateTime()>;

    struct Dependencies {
        FootprintSampler sampleFootprint;
        DiskMeasurer measureDisk;
        Clock now;
    };
    // The kernel's footprint, the workspace walk on a background pool of lowered priority, the wall clock.
    static Dependencies systemDependencies();

    explicit DesktopResourceUsageModel(std::filesystem::path workspaceRoot, QObject* parent = nullptr);
    DesktopResourceUsageModel(std::filesystem::path workspaceRoot, Dependencies dependencies,
                              QObject* parent = nullptr);

    std::optional<std::int64_t> memoryBytes() const { return m_memoryBytes; }
    std::optional<std::int64_t> diskBytes() const { return m_diskBytes; }
    bool isCalculatingDisk() const { return m_isCalculatingDisk; }
    std::optional<QDateTime> lastUpdated() const { return m_lastUpdated; }

    QString memoryDisplay() const;
    QString diskDisplay() const;
    QString diskAccessibilityValue() const;

    // One footprint sample on the calling (UI) thread; a failed one logs and clears the figure.
    void refreshMemory();
    // Measures the workspace and applies the result unless a newer measurement started meanwhile. Completes even
    // when the awaiting task is dropped.
    QCoro::Task<void> refreshDisk();

signals:
    void memoryBytesChanged();
    void diskBytesChanged();
    void isCalculatingDiskChanged();
    void lastUpdatedChanged();
    // Every start of a disk measurement.
    void diskGenerationChanged();

private:
    void setMemoryBytes(std::optional<std::int64_t> value);
    void setDiskBytes(std::optional<std::int64_t> value);
    void setCalculatingDisk(bool value);
    void setLastUpdated(QDateTime value);

    std::optional<std::int64_t> m_memoryBytes;
    std::optional<std::int64_t> m_diskBytes;
    bool m_isCalculatingDisk = false;
    std::optional<QDateTime> m_lastUpdated;
    std::filesystem::path m_workspaceRoot;
    std::int64_t m_diskGeneration = 0;
    Dependencies m_dependencies;
};

} // namespace tessavane
