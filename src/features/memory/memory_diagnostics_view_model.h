#pragma once

#include "models/memory/memory_cleanup_record.h"
#include "models/memory/memory_diagnostics_snapshot.h"
#include "models/memory/memory_pressure_level.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tessavane {

// Where the diagnostics page gets its snapshot and its release; both may block, so they run on a worker.
class MemoryDiagnosticsSource {
public:
    virtual ~MemoryDiagnosticsSource() = default;
    virtual MemoryDiagnosticsSnapshot memoryDiagnosticsSnapshot() = 0;
    virtual MemoryReclaimEffect reclaimMemory(MemoryReclaimLevel level) = 0;
};

// One line of a diagnostics section: a labelled row, or a footnote text when the label is empty.
struct MemoryDiagnosticsLine {
    QString label;
    QString text;

    bool isNote() const { return label.isEmpty(); }
    friend bool operator==(const MemoryDiagnosticsLine&, const MemoryDiagnosticsLine&) = default;
};

struct MemoryDiagnosticsSection {
    QString title;
    std::vector<MemoryDiagnosticsLine> lines;
};

// The memory diagnostics page's state: the snapshot shown, the last release and whether one is running. Row labels
// and values are shown verbatim; section titles and notes are localized. Lives on the main thread.
class MemoryDiagnosticsViewModel : public QObject {
    Q_OBJECT

public:
    explicit MemoryDiagnosticsViewModel(std::shared_ptr<MemoryDiagnosticsSource> source, QObject* parent = nullptr);

    const std::optional<MemoryDiagnosticsSnapshot>& snapshot() const { return m_snapshot; }
    bool isWorking() const { return m_isWorking; }

    // Replaces the snapshot; shows the service's last reclaim when it has one.
    QCoro::Task<void> refresh();
    // One manual release, then a refresh; working meanwhile.
    QCoro::Task<void> releaseMemory();

    // "Application", "Image Cache (estimates)", "Scanner", "Camera" and "Memory Pressure", with their fallbacks
    // until a snapshot arrives.
    std::vector<MemoryDiagnosticsSection> sections() const;
    // "Last Release", while a release is known.
    std::optional<MemoryDiagnosticsSection> lastReleaseSection() const;

    // "—" for an unknown count, otherwise the memory-style byte count.
    static QString bytes(std::optional<std::int64_t> count);

signals:
    void changed();

private:
    std::shared_ptr<MemoryDiagnosticsSource> m_source;
    std::optional<MemoryDiagnosticsSnapshot> m_snapshot;
    std::optional<MemoryReclaimEffect> m_lastEffect;
    bool m_isWorking = false;
    bool m_allocatorNoteVisible = false;
};

} // namespace tessavane
