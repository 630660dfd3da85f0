/*
 * Writes the camera list to the log when it changes and keeps process-wide counts of camera
 * sessions, observers and notes. The two parts share nothing: the picker log remembers the
 * identifiers of its last call under one mutex, while the counters sit in a single shared object
 * under its own. Readers of the counters get a copy, so they hold no lock while they use it.
 */
#include "services/camera/camera_discovery_diagnostics.h"

#include "foundation/logging/app_logger.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace tessavane {
namespace {

std::mutex cameraPickerMutex;
// Identifiers of the latest logPicker call, joined with "|"; none until the first call, so even an
// empty first list is logged.
std::optional<std::string> cameraPickerSignature;

} // namespace

namespace CameraDiscoveryDiagnostics {

std::string pickerLogText(const std::vector<CameraDevice>& entries)
{
    auto text = fmt::format("[CameraPicker]\ncount={}", entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        text += fmt::format("\n[{}]\ntitle=\"{}\"\nsourceKind={}\nid={}", index, entries[index].localizedName,
                            logName(entries[index].kind), entries[index].uniqueID);
    }
    return text;
}

void logPicker(const std::vector<CameraDevice>& entries)
{
    // Only identifiers enter the signature, in list order: "a" then "b" gives "a|b", and swapping
    // them gives "b|a", which logs again.
    std::string signature;
    for (const auto& entry : entries) {
        signature += (signature.empty() ? "" : "|") + entry.uniqueID;
    }
    std::optional<std::string> previous;
    {
        // Comparing and logging happen after the lock is released; the exchange alone decides
        // which previous list each caller sees.
        std::lock_guard lock(cameraPickerMutex);
        previous = std::exchange(cameraPickerSignature, signature);
    }
    if (previous && *previous == signature) {
        return;
    }
    AppLogger(AppLogCategory::recognition).notice(pickerLogText(entries));
}

} // namespace CameraDiscoveryDiagnostics

std::string_view toString(CameraLifecycleNote note)
{
    switch (note) {
    case CameraLifecycleNote::sessionStarted:
        return "sessionStarted";
    case CameraLifecycleNote::sessionSuspended:
        return "sessionSuspended";
    case CameraLifecycleNote::sessionRelinquished:
        return "sessionRelinquished";
    case CameraLifecycleNote::configurationFailed:
        return "configurationFailed";
    case CameraLifecycleNote::runtimeError:
        return "runtimeError";
    case CameraLifecycleNote::interrupted:
        return "interrupted";
    case CameraLifecycleNote::interruptionEnded:
        return "interruptionEnded";
    case CameraLifecycleNote::noPreviewFrames:
        return "noPreviewFrames";
    }
    // Reached only by a value outside the enumerators.
    return "runtimeError";
}

CameraLifecycleDiagnostics& CameraLifecycleDiagnostics::shared()
{
    static CameraLifecycleDiagnostics instance;
    return instance;
}

void CameraLifecycleDiagnostics::sessionStarted()
{
    std::lock_guard lock(m_mutex);
    ++m_counts.activeSessions;
    ++m_counts.activeFrameProcessors;
}

void CameraLifecycleDiagnostics::sessionStopped()
{
    // Clamped so that a stop without a matching start leaves 0 instead of -1, which would hide the
    // next start.
    std::lock_guard lock(m_mutex);
    m_counts.activeSessions = std::max<std::int64_t>(0, m_counts.activeSessions - 1);
    m_counts.activeFrameProcessors = std::max<std::int64_t>(0, m_counts.activeFrameProcessors - 1);
}

void CameraLifecycleDiagnostics::observersInstalled(std::int64_t count)
{
    std::lock_guard lock(m_mutex);
    m_counts.activeObservers += count;
}

void CameraLifecycleDiagnostics::note(CameraLifecycleNote note)
{
    std::lock_guard lock(m_mutex);
    m_counts.lastNote = note;
    // The first note of a kind creates its entry at 0, then raises it to 1.
    ++m_counts.noteCounts[note];
}

CameraLifecycleDiagnostics::Counts CameraLifecycleDiagnostics::counts() const
{
    std::lock_guard lock(m_mutex);
    return m_counts;
}

} // namespace tessavane
