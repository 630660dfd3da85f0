/*
 * Turns memory snapshots and release results into the text sections of the diagnostics page.
 * refresh and releaseMemory are coroutines that run the source's calls on the thread pool, store
 * the result after resuming and emit changed. sections and lastReleaseSection then compute their
 * lines from that stored state on each call and keep nothing themselves. After each await the
 * coroutines check that the object still exists before they touch a member.
 */
#include "features/memory/memory_diagnostics_view_model.h"

#include "foundation/localization/l10n.h"
#include "foundation/text/byte_count_format.h"
#include "ui/concurrency/thread_pool_start.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPointer>

namespace tessavane {
namespace {

constexpr std::string_view allocatorNote = "Reclaimable caches released. Application footprint may decrease as the "
                                           "allocator returns unused pages to the operating system.";

QString memoryDiagnosticsViewModelLocalized(std::string_view englishKey)
{
    return QString::fromStdString(L10n::text(englishKey));
}

QString memoryBytes(std::int64_t memoryDiagnosticsViewModelCount)
{
    return QString::fromStdString(ByteCountFormat::memory(memoryDiagnosticsViewModelCount));
}

QString memoryDiagnosticsViewModelCount(std::int64_t value)
{
    return QString::number(value);
}

// Raises only the first character, so "warning" becomes "Warning". An empty name is returned as it
// is, since there is no first character to index.
QString capitalized(std::string_view name)
{
    QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

// Freed something while the footprint did not visibly drop.
bool showsAllocatorNote(const MemoryReclaimEffect& effect)
{
    if (!effect.releasedSomething()) {
        return false;
    }
    // Both figures must be known before they can be compared. With 500 before and 500 after, the
    // difference is 0 and the note shows; with 500 and 450 it is 50 and the note is left out.
    if (effect.beforeFootprintBytes && effect.afterFootprintBytes) {
        return *effect.beforeFootprintBytes - *effect.afterFootprintBytes <= 0;
    }
    // Something was released but at least one footprint is unknown, so no drop can be shown and
    // the note applies.
    return true;
}

} // namespace

MemoryDiagnosticsViewModel::MemoryDiagnosticsViewModel(std::shared_ptr<MemoryDiagnosticsSource> source, QObject* parent)
    : QObject(parent)
    , m_source(std::move(source))
{
}

QCoro::Task<void> MemoryDiagnosticsViewModel::refresh()
{
    // The object can be destroyed while the coroutine is suspended. The guarded pointer turns null
    // then, and the check after the await returns before any member is used.
    QPointer<MemoryDiagnosticsViewModel> self(this);
    // Named before the await: GCC 12 may destroy a temporary of a co_await expression twice.
    const std::shared_ptr<MemoryDiagnosticsSource> source = m_source;
    // The worker holds its own shared pointer to the source, so the source outlives the call even
    // if this object is gone by then.
    QFuture<MemoryDiagnosticsSnapshot> gathering =
        runOnThreadPool([source] { return source->memoryDiagnosticsSnapshot(); });
    MemoryDiagnosticsSnapshot snapshot = co_await gathering;
    if (!self) {
        co_return;
    }
    // Must run before the snapshot is moved away below. A snapshot without a reclaim keeps the
    // effect already known, so a plain refresh does not remove the "Last Release" section.
    if (snapshot.lastReclaim) {
        m_lastEffect = snapshot.lastReclaim;
    }
    m_snapshot = std::move(snapshot);
    emit changed();
}

QCoro::Task<void> MemoryDiagnosticsViewModel::releaseMemory()
{
    QPointer<MemoryDiagnosticsViewModel> self(this);
    // Set and announced before the work is handed to the pool, so the page has disabled its
    // buttons by the time the release runs.
    m_isWorking = true;
    emit changed();
    const std::shared_ptr<MemoryDiagnosticsSource> source = m_source;
    QFuture<MemoryReclaimEffect> releasing =
        runOnThreadPool([source] { return source->reclaimMemory(MemoryReclaimLevel::manual); });
    const MemoryReclaimEffect effect = co_await releasing;
    if (!self) {
        co_return;
    }
    // The effect is published before the refresh, so the page can show the release while the new
    // snapshot is still being gathered.
    m_lastEffect = effect;
    m_allocatorNoteVisible = showsAllocatorNote(effect);
    emit changed();
    // The refresh emits changed itself while the working flag is still set. The flag is cleared
    // only afterwards, which keeps the buttons disabled over both steps.
    co_await refresh();
    // The nested refresh suspends too, so the object may have gone in the meantime and has to be
    // checked again.
    if (!self) {
        co_return;
    }
    m_isWorking = false;
    emit changed();
}

// Only a missing value becomes the dash; a known 0 is formatted as a byte count.
QString MemoryDiagnosticsViewModel::bytes(std::optional<std::int64_t> memoryDiagnosticsViewModelCount)
{
    return memoryDiagnosticsViewModelCount ? memoryBytes(*memoryDiagnosticsViewModelCount) : QStringLiteral("—");
}

std::vector<MemoryDiagnosticsSection> MemoryDiagnosticsViewModel::sections() const
{
    // Null until the first refresh has finished. Every use below has to choose a fallback: a dash
    // for unknown figures, 0 for counts and cache sizes.
    const MemoryDiagnosticsSnapshot* snapshot = m_snapshot ? &*m_snapshot : nullptr;

    MemoryDiagnosticsSection application{memoryDiagnosticsViewModelLocalized("Application"), {}};
    application.lines.push_back({"Current", snapshot ? bytes(snapshot->application.physicalFootprintBytes) : "—"});
    application.lines.push_back({"Peak", snapshot ? bytes(snapshot->application.peakPhysicalFootprintBytes) : "—"});
    // Unlike the two rows above, this one is left out when the figure is unknown instead of
    // showing a dash.
    if (snapshot && snapshot->application.residentBytes) {
        application.lines.push_back({"Resident", memoryBytes(*snapshot->application.residentBytes)});
    }
    // Treats an unknown figure like 0 and hides the row for both. A value above 0 also proves that
    // the optional is set, so reading it inside is valid.
    if (snapshot && snapshot->application.compressedBytes.value_or(0) > 0) {
        application.lines.push_back({"Compressed (OS)", memoryBytes(*snapshot->application.compressedBytes)});
    }

    MemoryDiagnosticsSection images{memoryDiagnosticsViewModelLocalized("Image Cache (estimates)"), {}};
    images.lines.push_back({"Decoded", memoryBytes(snapshot ? snapshot->decodedImage.estimatedBytes : 0)});
    images.lines.push_back(
        {"Images", memoryDiagnosticsViewModelCount(snapshot ? snapshot->decodedImage.itemCount : 0)});
    images.lines.push_back({"Compressed RAM", memoryBytes(snapshot ? snapshot->compressedImage.estimatedBytes : 0)});
    if (snapshot) {
        // The map keeps its keys in ascending order.
        for (const auto& [domain, statistics] : snapshot->decodedByDomain) {
            // Each domain shows its item count and its estimated size in one value, such as "12 /
            // " followed by the formatted bytes.
            images.lines.push_back(
                {QString::fromStdString(domain), memoryDiagnosticsViewModelCount(statistics.itemCount) + " / " +
                                                     memoryBytes(statistics.estimatedBytes)});
        }
    }

    MemoryDiagnosticsSection scanner{memoryDiagnosticsViewModelLocalized("Scanner"), {}};
    scanner.lines.push_back(
        {"Queued captures", memoryDiagnosticsViewModelCount(snapshot ? snapshot->resources.queuedScanCaptures : 0)});
    scanner.lines.push_back({"Recognition jobs", memoryDiagnosticsViewModelCount(
                                                     snapshot ? snapshot->resources.pendingRecognitionJobs : 0)});
    scanner.lines.push_back(
        {"Prefetch", snapshot ? QString::fromUtf8(toString(snapshot->prefetch).data()) : QStringLiteral("—")});

    QString cameraStatus = QStringLiteral("Inactive");
    if (snapshot && snapshot->cameraActive) {
        // With one local session and no phone session this reads "Active (1 local / 0
        // Continuity)".
        cameraStatus = "Active (" + memoryDiagnosticsViewModelCount(snapshot->resources.activeCameraSessions) +
                       " local / " + memoryDiagnosticsViewModelCount(snapshot->resources.activePhoneCameraSessions) +
                       " Continuity)";
    }
    MemoryDiagnosticsSection camera{memoryDiagnosticsViewModelLocalized("Camera"), {{"Status", cameraStatus}}};

    MemoryDiagnosticsSection pressure{memoryDiagnosticsViewModelLocalized("Memory Pressure"), {}};
    pressure.lines.push_back({"Level", snapshot ? capitalized(toString(snapshot->level)) : QStringLiteral("—")});
    // Before a snapshot exists the row already reads "Linux"; only a snapshot from a phone changes
    // it.
    pressure.lines.push_back({"Platform", snapshot && snapshot->platform == MemoryPlatform::phone
                                              ? QStringLiteral("iOS")
                                              : QStringLiteral("Linux")});
    pressure.lines.push_back({"Recovering", snapshot && snapshot->isRecovering ? "yes" : "no"});
    pressure.lines.push_back(
        {"Participants", memoryDiagnosticsViewModelCount(snapshot ? snapshot->registeredParticipantCount : 0)});

    // The page names its section widgets by this order, so a section inserted in the middle shifts
    // the names of those after it.
    return {application, images, scanner, camera, pressure};
}

std::optional<MemoryDiagnosticsSection> MemoryDiagnosticsViewModel::lastReleaseSection() const
{
    if (!m_lastEffect) {
        return std::nullopt;
    }
    const MemoryReclaimEffect& effect = *m_lastEffect;
    MemoryDiagnosticsSection section{memoryDiagnosticsViewModelLocalized("Last Release"), {}};
    section.lines.push_back({"Before", bytes(effect.beforeFootprintBytes)});
    section.lines.push_back({"After", bytes(effect.afterFootprintBytes)});
    const bool bothKnown = effect.beforeFootprintBytes && effect.afterFootprintBytes;
    if (bothKnown) {
        // Positive when the footprint shrank: 800 before and 700 after give 100, shown as a
        // "Difference" row. 700 before and 800 after give -100, which takes the other branch and
        // is worded as a change of 100.
        const std::int64_t difference = *effect.beforeFootprintBytes - *effect.afterFootprintBytes;
        if (difference >= 0) {
            section.lines.push_back({"Difference", memoryBytes(difference)});
        } else {
            constexpr std::string_view growth =
                "Released caches successfully. Application footprint changed by %@ during sampling.";
            // The empty label makes this line a note, so the page draws it across both columns.
            section.lines.push_back({QString(), QString::fromStdString(L10n::resolved(
                                                    growth, growth, {ByteCountFormat::memory(-difference)}))});
        }
    }
    section.lines.push_back({"Caches cleared", memoryDiagnosticsViewModelCount(effect.cachesReleasedItems) +
                                                   " items / " + memoryBytes(effect.cachesReleasedBytes)});
    // Stays false when either figure is unknown, so a release with an unmeasured footprint also
    // gets the note below.
    const bool footprintDropped = bothKnown && *effect.beforeFootprintBytes > *effect.afterFootprintBytes;
    // The flag comes from the last release started through this object. The second test judges the
    // effect being shown, which may instead have arrived with a snapshot.
    if (m_allocatorNoteVisible || (effect.releasedSomething() && !footprintDropped)) {
        section.lines.push_back({QString(), memoryDiagnosticsViewModelLocalized(allocatorNote)});
    }
    return section;
}

} // namespace tessavane
