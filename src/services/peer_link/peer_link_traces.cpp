/*
 * Writes link events to the network log, times the first preview frame against the moment the link
 * came up, and keeps recent stages and notes in bounded memory boxes. The connection time comes
 * from event, and once measures each first-frame mark against it. resetFirstFrame clears both, so
 * it has to run before the next link's connected event, not after. The trace state and each box
 * have their own mutex.
 */
#include "services/peer_link/peer_link_traces.h"

#include "foundation/logging/app_logger.h"

#include <array>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <set>

namespace tessavane {
namespace {

using Instant = std::chrono::steady_clock::time_point;

// The boxes keep the newest entries only; nothing reads further back.
constexpr std::size_t heldFrames = 256;
constexpr std::size_t heldNotes = 256;
constexpr std::size_t heldCaptures = 64;
constexpr std::size_t heldDiscoveryLines = 256;

struct FirstFrameKey {
    std::string_view key;
    std::string_view label;
};

// Ties the keys passed to once to the labels in the summary, in the order they are printed. A key
// missing here is neither summarised nor cleared by resetFirstFrame, and the array size has to
// follow the number of rows.
constexpr std::array<FirstFrameKey, 7> firstFrameKeys{{
    {"firstFrameProduced", "phoneFrame"},
    {"firstFrameEncoded", "encoded"},
    {"firstFrameSent", "sent"},
    {"firstPacketReceived", "macReceived"},
    {"firstFrameDecoded", "decoded"},
    {"firstFramePublished", "published"},
    {"previewRendered", "rendered"},
}};

const AppLogger& traceLog()
{
    static const AppLogger log(AppLogCategory::network);
    return log;
}

// The lock guards all three fields. The transparent comparator lets the map be searched by
// string_view without building a string.
struct TraceState {
    std::mutex lock;
    std::set<std::string, std::less<>> onceKeys;
    std::map<std::string, Instant, std::less<>> marks;
    std::optional<Instant> connectionEstablishedAt;
};

TraceState& traceState()
{
    static TraceState state;
    return state;
}

// The cast drops the fraction towards zero: 12.9 gives 12. A mark taken before the connection
// gives a negative number.
long long millisecondsBetween(Instant mark, Instant connection)
{
    return static_cast<long long>(std::chrono::duration<double, std::milli>(mark - connection).count());
}

// Works on values copied out of the trace state, so it needs no lock. A stage that was not marked
// prints a dash in place of its time.
void logFirstFrameSummary(std::optional<Instant> connection, const std::map<std::string, Instant, std::less<>>& marks)
{
    if (!connection) {
        PeerLinkTrace::event("firstFrameSummary missingConnectionMark");
        return;
    }
    std::string line = "firstFrameSummary";
    for (const auto& entry : firstFrameKeys) {
        line += " ";
        line += entry.label;
        line += "=";
        const auto found = marks.find(entry.key);
        line +=
            found == marks.end() ? "\u2014" : std::to_string(millisecondsBetween(found->second, *connection)) + "ms";
    }
    PeerLinkTrace::event(line);
}

// Holds named stages per key and drops the key first seen longest ago. The limit counts keys, not
// stages, and stages and order always hold the same keys.
template <typename Key> struct StageBox {
    std::mutex lock;
    std::map<Key, std::map<std::string, std::string>, std::less<>> stages;
    std::deque<Key> order;
    std::size_t limit;

    explicit StageBox(std::size_t held)
        : limit(held)
    {
    }

    void record(const Key& key, std::string_view name, std::string_view detail)
    {
        std::lock_guard guard(lock);
        auto found = stages.find(key);
        // Only a new key joins the order; recording more stages for a known one does not make it
        // newer.
        if (found == stages.end()) {
            found = stages.emplace(key, std::map<std::string, std::string>{}).first;
            order.push_back(key);
            // With a limit of 256, the 257th new key pushes out the first. The new key sits at the
            // back, so for any limit of at least one, found stays valid through the erase.
            if (order.size() > limit) {
                stages.erase(order.front());
                order.pop_front();
            }
        }
        // A stage recorded again overwrites its earlier detail, and an empty detail is kept as
        // "yes".
        found->second[std::string(name)] = detail.empty() ? std::string("yes") : std::string(detail);
    }
};

struct LineBox {
    std::mutex lock;
    std::deque<std::string> lines;
    std::size_t limit;

    explicit LineBox(std::size_t held)
        : limit(held)
    {
    }

    void add(std::string line)
    {
        std::lock_guard guard(lock);
        lines.push_back(std::move(line));
        if (lines.size() > limit) {
            lines.pop_front();
        }
    }
};

StageBox<std::uint64_t>& previewStages()
{
    static StageBox<std::uint64_t> box(heldFrames);
    return box;
}

StageBox<std::string>& captureStages()
{
    static StageBox<std::string> box(heldCaptures);
    return box;
}

LineBox& previewNotes()
{
    static LineBox box(heldNotes);
    return box;
}

LineBox& discoveryLines()
{
    static LineBox box(heldDiscoveryLines);
    return box;
}

} // namespace

void PeerLinkTrace::event(std::string_view name)
{
    traceLog().info(std::string("[PeerLink] ") + std::string(name));
    // The first of these two names sets the start of timing; later ones do not move it until
    // resetFirstFrame clears it.
    if (name == "peerConnected" || name == "transportConnected") {
        auto& state = traceState();
        std::lock_guard guard(state.lock);
        if (!state.connectionEstablishedAt) {
            state.connectionEstablishedAt = std::chrono::steady_clock::now();
        }
    }
}

// Logs a key the first time only, with its delay since the connection if that time is known.
void PeerLinkTrace::once(std::string_view key)
{
    auto& state = traceState();
    std::optional<Instant> connection;
    std::map<std::string, Instant, std::less<>> marks;
    {
        // State is copied out and the lock released before event is called, because event takes
        // the same non-recursive mutex for the connected names and would deadlock.
        std::lock_guard guard(state.lock);
        if (!state.onceKeys.emplace(key).second) {
            return;
        }
        state.marks.emplace(std::string(key), std::chrono::steady_clock::now());
        connection = state.connectionEstablishedAt;
        marks = state.marks;
    }
    if (!connection) {
        event(key);
    } else {
        event(std::string(key) + " +" + std::to_string(millisecondsBetween(marks.find(key)->second, *connection)) +
              "ms");
    }
    if (key == "previewRendered") {
        logFirstFrameSummary(connection, marks);
    }
}

// Lets the first-frame keys fire again for a new link. Other keys given to once stay spent.
void PeerLinkTrace::resetFirstFrame()
{
    auto& state = traceState();
    std::lock_guard guard(state.lock);
    for (const auto& entry : firstFrameKeys) {
        state.onceKeys.erase(std::string(entry.key));
        state.marks.erase(std::string(entry.key));
    }
    state.connectionEstablishedAt.reset();
}

void RemoteDiscoveryTrace::event(std::string_view name, std::string_view detail)
{
    // Without detail the line goes to the log; with detail it is kept only in the memory box.
    if (detail.empty()) {
        traceLog().info(std::string("[RemoteDiscovery] ") + std::string(name));
        return;
    }
    discoveryLines().add(std::string("[RemoteDiscovery] ") + std::string(name) + " " + std::string(detail));
}

void PeerLinkPreviewTrace::stage(std::string_view name, std::uint64_t frameID, std::string_view detail)
{
    previewStages().record(frameID, name, detail);
}

void PeerLinkPreviewTrace::note(std::string_view text)
{
    previewNotes().add(std::string(text));
}

void PeerLinkCaptureTrace::stage(std::string_view name, std::string_view captureLabel, std::string_view detail)
{
    captureStages().record(std::string(captureLabel), name, detail);
}

} // namespace tessavane
