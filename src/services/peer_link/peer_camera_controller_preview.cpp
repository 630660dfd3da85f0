/*
 * Carries live preview frames out and in, and keeps the figures on them. Outgoing frames come from
 * the capture provider, pass the connection and size checks and go to the transport. Incoming ones
 * are published as JPEG at once and as a bitmap after a decode that reports back through the
 * session's executor. One decode runs at a time, with one frame waiting. A generation number,
 * raised by each received frame and each clear, tells a finished decode whether its picture is
 * still wanted.
 */
#include "foundation/concurrency/serial_executor.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/peer_link/peer_camera_controller.h"
#include "services/peer_link/peer_link_capture_provider.h"
#include "services/peer_link/peer_link_preview_decoder.h"
#include "services/peer_link/peer_link_traces.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/peer_link/remote_preview_wire.h"

#include <fmt/format.h>
#include <numeric>

namespace tessavane {
namespace {

// The largest JPEG a preview frame may carry: the body limit less the frame id.
constexpr std::size_t previewJPEGLimit = 204'792;
// A datagram is the magic, the frame id and the JPEG.
constexpr std::int64_t datagramOverhead = 12;

bool olderThanOneSecond(std::chrono::system_clock::time_point time, std::chrono::system_clock::time_point now)
{
    return now - time > std::chrono::seconds(1);
}

} // namespace

void PeerCameraController::ensurePreviewConsumer()
{
    if (m_previewConsumerStarted) {
        PeerLinkPreviewTrace::note("consumerAlreadyRunning");
        return;
    }
    m_previewConsumerStarted = true;
    PeerLinkPreviewTrace::note("consumerStarted");
    // The callback may outlive the controller, so it holds the life flag weakly and tests it
    // before touching `this`; an expired flag and one set to false both end the call.
    std::weak_ptr<bool> alive = m_alive;
    m_captureProvider->streamPreviewFrames(
        [this, alive](RemotePreviewFrame frame) {
            const auto living = alive.lock();
            if (!living || !*living) {
                return;
            }
            PeerLinkPreviewTrace::stage("consumerReceived", frame.id, "");
            sendPreviewIfConnected(frame);
            notifyObservers();
        },
        [] { PeerLinkPreviewTrace::note("consumerEnded reason=finished"); });
}

// Counts the frame as generated before any check, so generatedFPS also covers frames that are not
// sent. A missing connection is a plain skip, while an oversized frame or a throwing transport
// counts as a send failure.
void PeerCameraController::sendPreviewIfConnected(const RemotePreviewFrame& frame)
{
    ++m_diagnostics.previewFramesGenerated;
    m_diagnostics.generatedFPS = recordFPS(m_generatedFrameTimes);
    markChanged();
    if (!m_link.linkIsConnected()) {
        PeerLinkPreviewTrace::stage("previewSendSkipped", frame.id, "notConnected");
        return;
    }
    if (frame.jpeg.size() > previewJPEGLimit) {
        ++m_diagnostics.previewSendFailures;
        PeerLinkPreviewTrace::stage("previewSendSkipped", frame.id,
                                    "overBudget bytes=" + std::to_string(frame.jpeg.size()));
        return;
    }
    try {
        m_transport.sendPreview(frame);
    } catch (const std::exception&) {
        ++m_diagnostics.previewSendFailures;
        PeerLinkPreviewTrace::stage("previewSendSkipped", frame.id, "sendFailed");
        return;
    }
    recordPreviewSend(frame.jpeg);
}

void PeerCameraController::receivePreview(const RemotePreviewFrame& frame)
{
    PeerLinkPreviewTrace::stage("previewReceived", frame.id, "bytes=" + std::to_string(frame.jpeg.size()));
    recordPreviewReceive(frame.jpeg);
    m_diagnostics.lastPreviewFrameID = frame.id;
    assign(m_latestPreviewJPEG, std::optional(frame.jpeg));
    // Raised before the decode is queued, so this frame carries the current number and the result
    // of an earlier one no longer matches in finishPreviewDecode.
    ++m_previewGeneration;
    decodePreviewOffMain(frame, m_previewGeneration);
}

void PeerCameraController::recordPreviewSend(const PeerLinkBytes& jpeg)
{
    ++m_diagnostics.previewFramesSent;
    m_diagnostics.sentFPS = recordFPS(m_sentFrameTimes);
    // The send mode is worked out from the datagram's size, not reported by the transport; a
    // datagram of exactly the limit counts as unreliable.
    const auto size = static_cast<std::int64_t>(jpeg.size()) + datagramOverhead;
    if (size > static_cast<std::int64_t>(RemotePreviewWire::unreliableLimit)) {
        ++m_diagnostics.previewReliableSends;
        m_diagnostics.lastPreviewSendMode = "reliable";
    } else {
        ++m_diagnostics.previewUnreliableSends;
        m_diagnostics.lastPreviewSendMode = "unreliable";
    }
    recordPreviewWindow(size);
    logPreviewMetrics("sent");
}

void PeerCameraController::recordPreviewReceive(const PeerLinkBytes& jpeg)
{
    ++m_diagnostics.previewFramesReceived;
    m_diagnostics.receivedFPS = recordFPS(m_receivedFrameTimes);
    recordPreviewWindow(static_cast<std::int64_t>(jpeg.size()) + datagramOverhead);
    logPreviewMetrics("received");
}

// Keeps one waiting slot in front of one running decode. Say frame 1 is decoding when 2 and 3
// arrive: 3 takes the slot from 2, and when 1 is done its generation is no longer current, so its
// image is dropped and 3 is decoded next.
void PeerCameraController::decodePreviewOffMain(const RemotePreviewFrame& frame, std::int64_t generation)
{
    PeerLinkPreviewTrace::stage("decodeStarted", frame.id, "bytes=" + std::to_string(frame.jpeg.size()));
    // A frame still waiting is replaced: under load fewer frames are shown, none late.
    m_queuedPreview = QueuedPreview{frame.jpeg, generation, frame.id};
    if (!m_decodeBusy) {
        m_decodeBusy = true;
        drainPreviewDecode();
    }
}

// Expects m_decodeBusy to be set already; the flag stays set through the whole chain of decodes
// until the slot is found empty.
void PeerCameraController::drainPreviewDecode()
{
    if (!m_queuedPreview) {
        m_decodeBusy = false;
        return;
    }
    auto queued = std::move(*m_queuedPreview);
    m_queuedPreview.reset();
    std::weak_ptr<bool> alive = m_alive;
    auto& executor = m_executor;
    // The decode works on its own JPEG and reads no member: `this` is only handed on to the posted
    // step, which tests the life flag first. Reading m_executor here would go through a controller
    // that may be gone, hence the captured reference.
    m_previewDecoder->run([this, alive, &executor, queued = std::move(queued)] {
        auto image = PlatformImageCodec::orientedImage(queued.jpeg);
        executor.post([this, alive, frameID = queued.frameID, generation = queued.generation,
                       bytes = queued.jpeg.size(), image = std::move(image)]() mutable {
            const auto living = alive.lock();
            if (!living || !*living) {
                return;
            }
            finishPreviewDecode(frameID, generation, bytes, std::move(image));
            notifyObservers();
        });
    });
}

// Publishes the image only if no newer frame or clear has come since. A failed decode leaves the
// previous image in place and is counted only while its frame is the current one.
void PeerCameraController::finishPreviewDecode(std::uint64_t frameID, std::int64_t generation, std::size_t bytes,
                                               SharedImageBitmap image)
{
    if (generation == m_previewGeneration) {
        if (image) {
            m_latestPreviewImage = image;
            markChanged();
            PeerLinkTrace::once("firstFrameDecoded");
            PeerLinkTrace::once("firstFramePublished");
            PeerLinkPreviewTrace::stage("decodeSucceeded", frameID,
                                        "dim=" + std::to_string(image->width()) + "x" +
                                            std::to_string(image->height()));
            ++m_diagnostics.previewFramesDecoded;
            m_diagnostics.decodedFPS = recordFPS(m_decodedFrameTimes);
            m_diagnostics.lastPreviewWidth = image->width();
            m_diagnostics.lastPreviewHeight = image->height();
            m_diagnostics.lastPreviewFrameID = frameID;
            PeerLinkPreviewTrace::stage("previewPublished", frameID, "");
        } else {
            ++m_diagnostics.previewDecodeErrors;
            markChanged();
            PeerLinkPreviewTrace::stage("decodeFailed", frameID, "bytes=" + std::to_string(bytes));
            m_log.info("remote_camera_preview_decode_failed id=" + std::to_string(frameID) +
                       " bytes=" + std::to_string(bytes));
        }
    }
    // Has to run after stale and failed decodes too: without it m_decodeBusy would stay set and no
    // later frame would be decoded.
    drainPreviewDecode();
}

void PeerCameraController::clearPreview()
{
    // A decode still running, or a frame still in the slot, now carries an old number, so it
    // cannot bring the picture back after the clear.
    ++m_previewGeneration;
    assign(m_latestPreviewJPEG, std::optional<PeerLinkBytes>{});
    if (m_latestPreviewImage) {
        m_latestPreviewImage.reset();
        markChanged();
    }
    m_lastPreviewAt.reset();
    m_previewBytesWindow.clear();
    m_diagnostics.previewFPS = 0;
    m_diagnostics.previewBytesPerSecond = 0;
    m_diagnostics.generatedFPS = 0;
    m_diagnostics.sentFPS = 0;
    m_diagnostics.receivedFPS = 0;
    m_diagnostics.decodedFPS = 0;
    m_diagnostics.lastPreviewAt.reset();
    m_diagnostics.lastPreviewBytes = 0;
    m_diagnostics.lastPreviewWidth = 0;
    m_diagnostics.lastPreviewHeight = 0;
    m_diagnostics.lastPreviewFrameID = 0;
}

// Counts the frames of the past second, this one included, so the result is whole and at least 1.
// With frames at 0.0, 0.5, 1.0 and 1.2 s, the last call drops the first and returns 3.
double PeerCameraController::recordFPS(std::vector<std::chrono::system_clock::time_point>& times)
{
    const auto now = std::chrono::system_clock::now();
    times.push_back(now);
    std::erase_if(times, [now](auto time) { return olderThanOneSecond(time, now); });
    return static_cast<double>(times.size());
}

// Takes sent and received frames alike, so its figures mix the two directions when both are
// active. Minimum, maximum and average run over all samples so far, while the rates cover the past
// second.
void PeerCameraController::recordPreviewWindow(std::int64_t payloadBytes)
{
    const auto now = std::chrono::system_clock::now();
    m_lastPreviewAt = now;
    m_diagnostics.lastPreviewAt = now;
    m_diagnostics.lastPreviewBytes = payloadBytes;
    // Zero stands for no sample yet; it cannot be a real size, as both callers add the datagram
    // overhead.
    if (m_diagnostics.previewMinBytes == 0 || m_diagnostics.previewMinBytes > payloadBytes) {
        m_diagnostics.previewMinBytes = payloadBytes;
    }
    if (m_diagnostics.previewMaxBytes < payloadBytes) {
        m_diagnostics.previewMaxBytes = payloadBytes;
    }
    m_previewPayloadTotal += payloadBytes;
    ++m_previewPayloadSamples;
    m_diagnostics.previewAverageBytes = m_previewPayloadTotal / std::max<std::int64_t>(m_previewPayloadSamples, 1);
    m_previewBytesWindow.emplace_back(now, payloadBytes);
    std::erase_if(m_previewBytesWindow, [now](const auto& entry) { return olderThanOneSecond(entry.first, now); });
    // The window spans one second, so its sum is already a rate: 30 frames of 50,000 bytes give
    // 1,500,000, logged as 12.00 mbps.
    m_diagnostics.previewBytesPerSecond =
        static_cast<double>(std::accumulate(m_previewBytesWindow.begin(), m_previewBytesWindow.end(), std::int64_t{0},
                                            [](std::int64_t sum, const auto& entry) { return sum + entry.second; }));
    m_diagnostics.previewFPS = static_cast<double>(m_previewBytesWindow.size());
    markChanged();
}

void PeerCameraController::logPreviewMetrics(const char* direction)
{
    const auto& d = m_diagnostics;
    // A frame alone in its second is always logged; at higher rates only when sent and received
    // frames together reach a multiple of ten.
    if (!(d.previewFPS <= 1.5 || (d.previewFramesReceived + d.previewFramesSent) % 10 == 0)) {
        return;
    }
    const auto age =
        d.lastPreviewAt
            ? fmt::format(
                  "{:.2f}",
                  static_cast<double>((Timestamp(std::chrono::system_clock::now()) - *d.lastPreviewAt).count()) / 1e9)
            : std::string("n/a");
    m_log.info(fmt::format("[RemotePreview] {} fps={:.1f} avgBytes={} mbps={:.2f} dim={}x{} mode={} unreliable={} "
                           "reliable={} age={}s",
                           direction, d.previewFPS, d.previewAverageBytes, d.previewBytesPerSecond * 8 / 1'000'000,
                           d.lastPreviewWidth, d.lastPreviewHeight, d.lastPreviewSendMode, d.previewUnreliableSends,
                           d.previewReliableSends, age));
    m_log.info(fmt::format("remote_camera_preview_{} generated={} sent={} received={} decoded={} unreliable={} "
                           "reliable={} generatedFPS={:.1f} sentFPS={:.1f} receivedFPS={:.1f} decodedFPS={:.1f} "
                           "bytes={} min={} avg={} max={} dim={}x{} mode={} decodeErrors={} sendErrors={} age={}s",
                           direction, d.previewFramesGenerated, d.previewFramesSent, d.previewFramesReceived,
                           d.previewFramesDecoded, d.previewUnreliableSends, d.previewReliableSends, d.generatedFPS,
                           d.sentFPS, d.receivedFPS, d.decodedFPS, d.lastPreviewBytes, d.previewMinBytes,
                           d.previewAverageBytes, d.previewMaxBytes, d.lastPreviewWidth, d.lastPreviewHeight,
                           d.lastPreviewSendMode, d.previewDecodeErrors, d.previewSendFailures, age));
}

} // namespace tessavane
