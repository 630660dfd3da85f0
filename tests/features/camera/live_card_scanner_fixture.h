#pragma once

#include "data/repositories/sqlite_settings_repository.h"
#include "features/camera/desktop_camera_capture_service.h"
#include "features/camera/live_card_scanner_view_model.h"
#include "features/scanner/desktop_scan_import_fixture.h"
#include "features/scanner/desktop_scan_photo_intake.h"
#include "services/camera/camera_availability_monitor.h"
#include "services/camera/file_fed_camera_backend.h"
#include "support/manual_timer_source.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <mutex>

namespace tessavane::testing {

// A card box that fills the default marquee of a 1080 × 1920 frame, as the analyzer reports it.
inline CardFrameObservation liveScannerSteadyCard()
{
    return {0.32, {0.18, 0.25, 0.64, 0.5}, 20, 0.5, {1080, 1920}, 0.9};
}

// A grey BGRA frame of the given size.
inline SharedCameraFrame liveScannerFrame(int width = 1080, int height = 1920)
{
    auto frame = std::make_shared<CameraFrame>();
    frame->width = width;
    frame->height = height;
    frame->stride = width * 4;
    frame->bgra.assign(static_cast<std::size_t>(frame->stride) * static_cast<std::size_t>(height), 128);
    return frame;
}

// The shared camera over the file-fed backend (two external cameras, access granted, stills of a dark blue card),
// its frames measured by a scripted analysis.
class LiveCameraRig {
public:
    LiveCameraRig()
    {
        backend->setDevices({{"usb-cam-a", "Desk Camera", true, CameraDeviceKind::external},
                             {"usb-cam-b", "Document Camera", true, CameraDeviceKind::external}});
        backend->setStillMode(FileFedCameraBackend::StillMode::photo, scanQueueTestPhoto(Qt::darkBlue, 1080, 1920));
        monitor = std::make_shared<CameraAvailabilityMonitor>(
            CameraAvailabilityMonitor::Collaborators{backend, timers, {}, {}});
        DesktopCameraCaptureService::Collaborators collaborators;
        collaborators.backend = backend;
        collaborators.monitor = monitor;
        collaborators.timers = timers;
        collaborators.analysis = [this](const LiveCameraFrame&) {
            std::lock_guard lock(m_observationMutex);
            return m_observation;
        };
        capture = std::make_shared<DesktopCameraCaptureService>(std::move(collaborators));
    }

    ~LiveCameraRig()
    {
        capture.reset();
        QCoreApplication::processEvents();
    }

    void setObservation(const CardFrameObservation& observation)
    {
        std::lock_guard lock(m_observationMutex);
        m_observation = observation;
    }

    // Feeds whole analysis periods of frames, so `analysed` of them are measured, and lets their observations reach
    // the main thread.
    void feedAnalysedFrames(int analysed)
    {
        for (int frame = 0; frame < analysed * 8; ++frame) {
            backend->feedFrame(liveScannerFrame());
            capture->runtime().waitUntilIdle();
        }
        QCoreApplication::processEvents();
    }

    std::shared_ptr<FileFedCameraBackend> backend = std::make_shared<FileFedCameraBackend>();
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    std::shared_ptr<CameraAvailabilityMonitor> monitor;
    // Shared, as the window's root services hold it.
    std::shared_ptr<DesktopCameraCaptureService> capture;

private:
    std::mutex m_observationMutex;
    CardFrameObservation m_observation;
};

// The shared camera beside the scan-import model over a real database and scan queue.
class LiveCardScannerHarness : public LiveCameraRig {
public:
    explicit LiveCardScannerHarness(const std::filesystem::path& folder,
                                    std::shared_ptr<CardRecognitionService> recognition = nullptr)
        : scanImport(folder, std::move(recognition))
    {
    }

    ~LiveCardScannerHarness()
    {
        scanner.reset();
        capture.reset();
        QCoreApplication::processEvents();
    }

    LiveCardScannerViewModel& makeScanner(bool withSettings = true)
    {
        scanner = std::make_unique<LiveCardScannerViewModel>(
            *capture, withSettings ? scanImport.repository->settings() : nullptr,
            [this](const std::vector<std::uint8_t>& data, const std::string& name, const UUID& captureID) {
                return scanImport.model->photoIntake().enqueue(data, name, captureID);
            });
        return *scanner;
    }

    // Starts the scanner and waits until it has claimed the camera.
    bool startScanner(bool withSettings = true)
    {
        auto& model = makeScanner(withSettings);
        model.start();
        return QTest::qWaitFor(
            [&] { return capture->isRunning() && model.engine().state != LiveCardScanState::inactive; });
    }

    AppSettings storedSettings() { return scanImport.repository->settings()->load(); }

    DesktopScanImportHarness scanImport;
    std::unique_ptr<LiveCardScannerViewModel> scanner;
};

} // namespace tessavane::testing
