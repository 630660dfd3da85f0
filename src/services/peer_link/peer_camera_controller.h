#pragma once

#include "foundation/logging/app_logger.h"
#include "models/peer_link/peer_link_diagnostics.h"
#include "models/peer_link/peer_link_envelope.h"
#include "models/peer_link/peer_link_records.h"
#include "services/images/codec/image_bitmap.h"
#include "services/observed_state/observed_fields.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

class PeerLinkCaptureProvider;
class PeerLinkTransport;
class SerialExecutor;

// The camera side of the phone link: takes stills on the phone and hands them over, streams and shows the live
// preview, and keeps the scanner geometry both sides agree on. It lives inside the link session and runs on its
// executor; what it publishes is watched through the session's observed fields.
class PeerCameraController {
public:
    // What the controller asks of the link session around it.
    class Link {
    public:
        virtual bool linkIsConnected() const = 0;
        // Control messages go once; a failed send is not retried.
        virtual void sendControl(const PeerLinkEnvelope& envelope) = 0;
        virtual PeerLinkPermissionState heldPermission() const = 0;
        virtual void applyCameraPermission(PeerLinkPermissionState permission) = 0;
        virtual void reportCameraError(const PeerLinkError& error) = 0;

    protected:
        ~Link() = default;
    };

    struct Environment {
        Link& link;
        PeerLinkTransport& transport;
        PeerLinkCaptureProvider* captureProvider;
        SerialExecutor& executor;
        ObservedFields& observed;
        PeerLinkDiagnostics& diagnostics;
        // The session's life flag, checked by every task and callback that may outlive it.
        std::shared_ptr<bool> alive;
        std::string displayName;
    };

    explicit PeerCameraController(Environment environment);
    ~PeerCameraController();
    PeerCameraController(const PeerCameraController&) = delete;
    PeerCameraController& operator=(const PeerCameraController&) = delete;

    // Ends the preview decoding; its thread is joined.
    void stop();

    const std::optional<PeerLinkBytes>& latestPreviewJPEG() const { return m_latestPreviewJPEG; }
    const SharedImageBitmap& latestPreviewImage() const { return m_latestPreviewImage; }
    const std::optional<UUID>& captureInFlight() const { return m_captureInFlight; }
    const std::string& lastCaptureLabel() const { return m_lastCaptureLabel; }
    const RemoteScannerGeometry& scannerGeometry() const { return m_scannerGeometry; }
    bool lastCaptureMarqueeCropped() const { return m_lastCaptureMarqueeCropped; }
    const std::optional<std::uint64_t>& lastCaptureGeometryRevision() const { return m_lastCaptureGeometryRevision; }
    const std::optional<std::chrono::system_clock::time_point>& lastPreviewAt() const { return m_lastPreviewAt; }

    void setScannerGeometry(RemoteScannerGeometry geometry) { assign(m_scannerGeometry, std::move(geometry)); }
    // The connection ended: no capture is under way any more.
    void clearCaptureInFlight();

    // Still capture.
    void fulfillCapture(const PeerLinkCaptureRequest& request);
    void handlePhoto(const UUID& captureID, const PeerLinkBytes& data);
    void noteCaptureCompleted(const PeerLinkCaptureCompleted& completed);

    // Live preview.
    void ensurePreviewConsumer();
    void receivePreview(const RemotePreviewFrame& frame);
    void clearPreview();

private:
    struct PreviewDecoder;
    struct QueuedPreview {
        PeerLinkBytes jpeg;
        std::int64_t generation = 0;
        std::uint64_t frameID = 0;
    };

    template <typename Value> void assign(Value& field, Value value) { m_observed.assign(field, std::move(value)); }
    void markChanged() { m_observed.markChanged(); }
    void notifyObservers() { m_observed.notifyIfChanged(); }

    // Still capture (peer_camera_controller.cpp).
    void failCapture(const std::exception_ptr& error);
    void endPhoneCapture(const UUID& captureID);
    void finishCapture(const UUID& captureID);
    const std::string& captureLabel(const UUID& captureID) const;
    void publishStillIntoPreview(const PeerLinkBytes& jpeg, const SharedImageBitmap& image);
    NormalizedCropRegion resolveCaptureMarquee(const PeerLinkCaptureRequest& request);

    // Live preview (peer_camera_controller_preview.cpp).
    void sendPreviewIfConnected(const RemotePreviewFrame& frame);
    void recordPreviewSend(const PeerLinkBytes& jpeg);
    void recordPreviewReceive(const PeerLinkBytes& jpeg);
    void decodePreviewOffMain(const RemotePreviewFrame& frame, std::int64_t generation);
    void drainPreviewDecode();
    void finishPreviewDecode(std::uint64_t frameID, std::int64_t generation, std::size_t bytes,
                             SharedImageBitmap image);
    double recordFPS(std::vector<std::chrono::system_clock::time_point>& times);
    void recordPreviewWindow(std::int64_t payloadBytes);
    void logPreviewMetrics(const char* direction);

    // Published.
    std::optional<PeerLinkBytes> m_latestPreviewJPEG;
    SharedImageBitmap m_latestPreviewImage;
    std::optional<UUID> m_captureInFlight;
    std::string m_lastCaptureLabel;
    RemoteScannerGeometry m_scannerGeometry;
    bool m_lastCaptureMarqueeCropped = false;
    std::optional<std::uint64_t> m_lastCaptureGeometryRevision;
    std::optional<std::chrono::system_clock::time_point> m_lastPreviewAt;

    // Fixed.
    Link& m_link;
    PeerLinkTransport& m_transport;
    PeerLinkCaptureProvider* m_captureProvider;
    SerialExecutor& m_executor;
    ObservedFields& m_observed;
    PeerLinkDiagnostics& m_diagnostics;
    std::shared_ptr<bool> m_alive;
    std::string m_displayName;
    AppLogger m_log{AppLogCategory::network};

    // Internal.
    bool m_previewConsumerStarted = false;
    // The label of each capture under way, so a still is named for its own capture; gone when the capture ends.
    std::unordered_map<UUID, std::string> m_captureLabels;
    std::vector<std::pair<std::chrono::system_clock::time_point, std::int64_t>> m_previewBytesWindow;
    std::int64_t m_previewGeneration = 0;
    std::vector<std::chrono::system_clock::time_point> m_generatedFrameTimes;
    std::vector<std::chrono::system_clock::time_point> m_sentFrameTimes;
    std::vector<std::chrono::system_clock::time_point> m_receivedFrameTimes;
    std::vector<std::chrono::system_clock::time_point> m_decodedFrameTimes;
    std::int64_t m_previewPayloadTotal = 0;
    std::int64_t m_previewPayloadSamples = 0;
    bool m_decodeBusy = false;
    std::optional<QueuedPreview> m_queuedPreview;
    std::unique_ptr<PreviewDecoder> m_previewDecoder;
};

} // namespace tessavane
